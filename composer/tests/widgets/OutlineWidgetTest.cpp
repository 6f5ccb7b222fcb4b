// The outline on screen, offscreen: keys and clicks typed at the widget reach the outline, and
// the rows are painted.
#include "FM_ComposerTreeView.h"
#include "FM_OutlineCode.h"
#include "pp/LListener.h"
#include "pp/URegistrar.h"
#include "pp/qt/UQtOutlineWidget.h"
#include "pp/qt/UQtWindowView.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Runs an outline widget against a real outline object and checks both directions: what keys and
// clicks do to the outline, and what the outline makes the widget draw. A global environment
// creates the one QApplication and registers layouts and pane classes before any test runs. The
// fixture reads a six-row menu bar into an outline, attaches a recorder for the messages it
// broadcasts, and shows a widget over it. Events go to the widget, while expectations are read
// from the outline and the recorder. The last test gets its outline from a window layout instead.
void RegisterTestLayouts();

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication keeps a reference to argc and the argv pointers for its whole life, so they
        // are static and outlive this call.
        static int argc = 1;
        static char name[] = "outline-widget-test";
        static char* argv[] = {name, nullptr};
        mApp = std::make_unique<QApplication>(argc, argv);
        RegisterTestLayouts();
        RegisterPowerPlantClasses();
        RegisterClass_<FM_ComposerTreeView>();
    }
    void TearDown() override { mApp.reset(); }

private:
    std::unique_ptr<QApplication> mApp;
};

// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

struct Heard : LListener {
    std::vector<MessageT> messages;
    void ListenToMessage(MessageT message, void*) override { messages.push_back(message); }
};

// Six rows when all is open: 1 File, 2 Open, 3 Recent, 4 One, 5 Edit, 6 Copy. The row numbers in
// the tests count on this order.
const std::string kCode =
    "FM_MENUBAR()\r{\rFM_MENU(\"File\")\r{\rFM_MENUSCRIPTITEM(\"Open\", \"o\")\rFM_MENU(\"Recent\")\r{\r"
    "FM_MENUSCRIPTITEM(\"One\", \"1\")\r}\r}\rFM_MENU(\"Edit\")\r{\rFM_MENUSCRIPTITEM(\"Copy\", \"c\")\r}\r}\r";

class OutlineWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(FM_ReadOutline(outline, FM_DocumentKind::kMenuBar, kCode.data(), kCode.size()).code, 0);
        // Attached after the read, so the recorder holds only what the test's own input causes.
        outline.AddListener(&document);
        widget = std::make_unique<UQtOutlineWidget>(outline);
        widget->resize(300, 200);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        widget->setFocus();
    }
    void TearDown() override
    {
        // The widget refers to the outline, so it goes first. The target is shared by all
        // commanders and may still be this outline, which dies with the fixture, so it is cleared
        // too.
        widget.reset();
        LCommander::SwitchTarget(nullptr);
    }

    // The centre of a disclosure triangle of an exposed row, in the widget's viewport.
    QPoint TriangleOf(TableIndexT exposedRow) const
    {
        const Rect r = outline.GetCellLook(exposedRow).triangle;
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    FM_ComposerTreeView outline;
    Heard document;
    std::unique_ptr<UQtOutlineWidget> widget;
};

TEST_F(OutlineWidget, KeysReachTheOutline)
{
    QTest::keyClick(widget.get(), Qt::Key_Up);  // nothing selected: the last row
    EXPECT_EQ(outline.GetFirstSelectedRow(), 6u);
    QTest::keyClick(widget.get(), Qt::Key_Home);
    // Home left the selection on row 6, so Up moves to 5.
    QTest::keyClick(widget.get(), Qt::Key_Up);
    EXPECT_EQ(outline.GetFirstSelectedRow(), 5u);
    outline.SelectCell(1);
    QTest::keyClick(widget.get(), Qt::Key_Left);
    EXPECT_FALSE(outline.IsExpanded(1));
    // Closing File hides Open, Recent and One: 6 - 3 = 3. Selected rows are counted among the
    // exposed ones, so Edit is now 2 instead of 5.
    EXPECT_EQ(outline.CountExposedRows(), 3u);
    QTest::keyClick(widget.get(), Qt::Key_Down);
    EXPECT_EQ(outline.GetFirstSelectedRow(), 2u);  // Edit, the row below the closed File
    QTest::keyClick(widget.get(), Qt::Key_Return);
    QTest::keyClick(widget.get(), Qt::Key_Delete);
    QTest::keyClick(widget.get(), Qt::Key_Backspace);
    EXPECT_EQ(document.messages, (std::vector<MessageT>{'prop', 'dlit', 'dlit'}));
    EXPECT_TRUE(outline.IsTarget());
}

TEST_F(OutlineWidget, ArrowKeysInAnEmptyOutlineSelectNothing)
{
    outline.RemoveAllRows();
    QTest::keyClick(widget.get(), Qt::Key_Down);
    QTest::keyClick(widget.get(), Qt::Key_Up);
    EXPECT_EQ(outline.GetFirstSelectedRow(), 0u);
}

TEST_F(OutlineWidget, ATriangleTogglesOnlyWhenReleasedInside)
{
    QWidget* area = widget->viewport();
    QTest::mouseClick(area, Qt::LeftButton, {}, TriangleOf(1));
    EXPECT_FALSE(outline.IsExpanded(1));
    EXPECT_EQ(outline.GetFirstSelectedRow(), 0u);

    QTest::mousePress(area, Qt::LeftButton, {}, TriangleOf(1));
    // The release lands far from the triangle pressed, so the closed row must stay closed.
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(250, 190));
    EXPECT_FALSE(outline.IsExpanded(1));

    QTest::mouseClick(area, Qt::LeftButton, Qt::AltModifier, TriangleOf(1));
    EXPECT_TRUE(outline.IsExpanded(1));
    // File is open again, so y = 27 hits the second exposed row, Open. The single 'prop' below
    // shows that the triangle clicks sent the document nothing.
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(150, 18 + 9));
    EXPECT_EQ(outline.GetFirstSelectedRow(), 2u);
    EXPECT_EQ(document.messages, (std::vector<MessageT>{'prop'}));
}

TEST_F(OutlineWidget, RowsArePainted)
{
    // An outline without rows, drawn at the same size, is the baseline: pixels that differ from it
    // come from the rows.
    const QImage empty = [] {
        FM_ComposerTreeView none;
        UQtOutlineWidget blank(none);
        blank.resize(300, 200);
        return blank.grab().toImage();
    }();
    const QImage painted = widget->grab().toImage();
    ASSERT_EQ(painted.size(), empty.size());
    int differing = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            differing += painted.pixel(x, y) != empty.pixel(x, y);
    EXPECT_GT(differing, 200);
}

TEST(OutlineInALayout, TheOutlinePaneIsBuiltByItsClassIdAndShown)
{
    auto window = LWindow::CreateWindow(1, nullptr);
    ASSERT_NE(window, nullptr);
    auto* outline = dynamic_cast<FM_ComposerTreeView*>(window->FindPaneByID(2));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->GetSuperCommander(), window.get());
    ASSERT_EQ(FM_ReadOutline(*outline, FM_DocumentKind::kMenuBar, kCode.data(), kCode.size()).code, 0);
    UQtWindowView view(*window);
    auto* shown = dynamic_cast<UQtOutlineWidget*>(view.WidgetOf(2));
    ASSERT_NE(shown, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::keyClick(shown, Qt::Key_Down);
    EXPECT_EQ(outline->GetFirstSelectedRow(), 1u);
    // Clears the target before the window that owns the outline is destroyed at the end of the
    // scope.
    LCommander::SwitchTarget(nullptr);
}

}  // namespace
