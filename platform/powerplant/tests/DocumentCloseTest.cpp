// Closing a document: when it asks to save first, and which window the question stands over.
#include "pp/LDocument.h"
#include "pp/UModalAlerts.h"

#include <gtest/gtest.h>

namespace {

enum { kSave = 1, kDontSave = 2, kCancel = 3 };

// A document with a shown window of its own.
LSingleDoc* OpenDocument(const std::string& name)
{
    auto* document = new LSingleDoc(nullptr);  // closing deletes it
    auto window = std::make_unique<LWindow>(SPaneInfo{});
    window->SetSuperCommander(document);
    document->SetWindow(std::move(window));
    document->SetDescriptor(name);
    document->GetWindow()->Show();
    document->GetWindow()->Select();
    return document;
}

class DocumentClose : public ::testing::Test {
protected:
    ~DocumentClose() override
    {
        while (!LDocument::GetDocumentList().empty())
            LDocument::GetDocumentList().front()->Close();
        UModalAlerts::ClearAlertsShown();
    }
};

// The window's mark of unsaved changes and the question agree: a new document that was never
// saved shows the mark before any change.
TEST_F(DocumentClose, ItAsksWhenItIsModifiedOrItsWindowShowsTheMark)
{
    struct Case {
        bool modified;
        bool marked;
        bool asks;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                         Case{true, true, true}}) {
        LSingleDoc* document = OpenDocument("doc");
        document->SetModified(c.modified);
        document->GetWindow()->SetModifiedMark(c.marked);
        UModalAlerts::ClearAlertsShown();
        UModalAlerts::QueueAnswer(kDontSave);
        EXPECT_TRUE(document->AttemptClose());
        EXPECT_EQ(UModalAlerts::AlertsShown().size(), c.asks ? 1u : 0u)
            << "modified " << c.modified << ", marked " << c.marked;
    }
}

TEST_F(DocumentClose, TheDocumentItAsksAboutComesForwardFirst)
{
    LSingleDoc* behind = OpenDocument("behind");
    LSingleDoc* front = OpenDocument("front");
    behind->SetModified(true);
    ASSERT_EQ(LWindow::FindFrontRegular(), front->GetWindow());
    UModalAlerts::QueueAnswer(kCancel);
    EXPECT_FALSE(behind->AttemptClose());
    EXPECT_EQ(LWindow::FindFrontRegular(), behind->GetWindow());
    EXPECT_EQ(LCommander::GetTarget(), behind->GetWindow());
}

}  // namespace
