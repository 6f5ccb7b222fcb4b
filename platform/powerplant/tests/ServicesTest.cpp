// Resource texts, alerts, the clipboard and the open dialog's filter.
#include "pp/UJson.h"
#include "pp/UModalAlerts.h"
#include "pp/UNavServices.h"
#include "pp/UScrap.h"

#include <gtest/gtest.h>

namespace {

// Checks four services through their public calls. The JSON cases keep everything local, while the
// alert, scrap and navigation cases work on static members whose state outlives a test. The
// presenter and the backend installed here capture locals by reference, so each test takes its own
// out again before it returns.
TEST(Json, ReadsWhatTheResourcesUse)
{
    const auto value = ParseJson(R"( {"id": 3, "class": "push", "title": "Caf\u00e9 ✓", "on": true,
                                     "frame": [1, 2.5, -3], "none": null, "nested": {"a": []}} )");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["id"].AsInt(), 3);
    EXPECT_EQ((*value)["title"].AsString(), "Café ✓");
    EXPECT_TRUE((*value)["on"].AsBool());
    EXPECT_EQ((*value)["frame"].Items().size(), 3u);
    EXPECT_EQ((*value)["frame"].Items()[2].AsInt(), -3);
    // An absent key reads as a null value, so lookups need no check beforehand.
    EXPECT_EQ((*value)["missing"].GetKind(), JsonValue::Kind::kNull);
    EXPECT_EQ(FourCharCodeOf((*value)["class"].AsString()), static_cast<unsigned long>('push'));
    // Seven characters do not make a four-character code, which gives 0.
    EXPECT_EQ(FourCharCodeOf("toolong"), 0u);
}

TEST(Json, RefusesWhatIsNoJson)
{
    const char* const bad[] = {"", "{", "[1, 2", "{\"a\" 1}", "{\"a\": }", "\"open", "nul", "[1] 2", "{1: 2}",
                               "\"\\u12\""};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ParseJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // The brackets balance, so only the depth of 100 can make the parser refuse this text.
    EXPECT_FALSE(ParseJson(std::string(100, '[') + std::string(100, ']')));  // nested too deep
}

TEST(Alerts, QueuedAnswersComeFirstAndEveryAlertIsRecorded)
{
    UModalAlerts::ClearAlertsShown();
    int presented = 0;
    UModalAlerts::SetPresenter([&](const UModalAlerts::SAlert&) { return ++presented, 2; });
    UModalAlerts::QueueAnswer(1);
    // The queued 1 is used up here without calling the presenter; the next alert finds the queue
    // empty and gets the presenter's 2.
    EXPECT_EQ(UModalAlerts::Alert({UModalAlerts::AlertKind::kCaution, "Delete?", {"Delete", "Cancel"}, "", 1}), 1);
    EXPECT_EQ(UModalAlerts::Alert({UModalAlerts::AlertKind::kCaution, "Again?", {"Delete", "Cancel"}, "", 1}), 2);
    UModalAlerts::StopAlert("Can not open document");
    ASSERT_EQ(UModalAlerts::AlertsShown().size(), 3u);
    EXPECT_EQ(UModalAlerts::AlertsShown()[2].text, "Can not open document");
    // Three alerts are recorded but only two presented: the second one and the stop alert.
    EXPECT_EQ(presented, 2);
    UModalAlerts::SetPresenter(nullptr);
    UModalAlerts::ClearAlertsShown();
}

TEST(Scrap, HoldsTextInTheProgramOrInTheBackend)
{
    UScrap::SetText("FM_MENUBAR ()\r");
    EXPECT_EQ(UScrap::GetText(), "FM_MENUBAR ()\r");
    std::string system;
    bool writable = true;
    UScrap::SetBackend({[&](const std::string& text) {
                            if (writable)
                                system = text;
                            return writable;
                        },
                        [&] { return std::optional(system); }});
    EXPECT_TRUE(UScrap::SetText("code"));
    EXPECT_EQ(system, "code");
    EXPECT_EQ(UScrap::GetText(), "code");
    writable = false;
    EXPECT_FALSE(UScrap::SetText("lost"));
    // The refused text is not kept in the program either: reading still gives what the backend
    // holds.
    EXPECT_EQ(UScrap::GetText(), "code");
    UScrap::SetBackend({});
}

TEST(NavServices, OpenDialogOffersOnlyFilesItsRequestAccepts)
{
    UNavServices::SOpenRequest request;
    request.extensions = {".trmb", ".trmn"};
    request.filter = [](const std::filesystem::path& file) { return file.stem() != "hidden"; };
    struct Case {
        const char* file;
        bool offered;
    };
    // Extensions match whatever their case, so A.TRMN is offered. hidden.trmb passes the extension
    // test but fails the filter, and trmb is a bare name without an extension.
    const Case cases[] = {{"a.trmb", true}, {"A.TRMN", true}, {"a.kstf", false}, {"hidden.trmb", false}, {"trmb", false}};
    for (const Case& c : cases)
        EXPECT_EQ(UNavServices::Offers(request, c.file), c.offered) << c.file;

    UNavServices::QueueChoice(std::filesystem::path("x.kstf"));  // refused: counts as cancelled
    EXPECT_FALSE(UNavServices::AskChooseOneFile(request));
    // The refused choice was used up by the call before, so this one is next in the queue.
    UNavServices::QueueChoice(std::filesystem::path("x.trmb"));
    EXPECT_EQ(UNavServices::AskChooseOneFile(request), std::filesystem::path("x.trmb"));
    EXPECT_FALSE(UNavServices::AskSaveFile({}));  // nobody to ask: cancelled
}

}  // namespace
