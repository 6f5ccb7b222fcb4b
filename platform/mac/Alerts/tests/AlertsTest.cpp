/*
 * Drives both forms of the standard alert and checks the answer, the recorded texts and buttons,
 * and the life of the alert's window. Answers are queued before an alert runs, because it is
 * answered within the call. Records and queue outlive a single test, so the fixture clears them on
 * both sides.
 */
#include <mac/testing/Alerts.h>

#include <gtest/gtest.h>

namespace {

class AlertsTest : public ::testing::Test {
protected:
    void SetUp() override { mac::testing::ResetAlerts(); }
    void TearDown() override { mac::testing::ResetAlerts(); }
};

TEST_F(AlertsTest, SystemStringAlertRecordsItsTextsAndAnswersTheQueuedButton) {
    AlertStdCFStringAlertParamRec param;
    ASSERT_EQ(noErr, GetStandardAlertDefaultParams(&param, kStdCFStringAlertVersionOne));
    // A marker rather than a string: it is recorded as "Cancel". The defaults already hold the OK
    // marker, hence three buttons below.
    param.cancelText = reinterpret_cast<CFStringRef>(kAlertDefaultCancelText);
    param.otherText = CFSTR("Later");
    DialogRef alert = nullptr;
    ASSERT_EQ(noErr, CreateStandardAlert(kAlertCautionAlert, CFSTR("Error"), nullptr, &param, &alert));
    mac::testing::QueueAlertAnswer(kAlertStdAlertOtherButton);
    DialogItemIndex hit = 0;
    ASSERT_EQ(noErr, RunStandardAlert(alert, nullptr, &hit));
    EXPECT_EQ(kAlertStdAlertOtherButton, hit);
    const auto& shown = mac::testing::ShownAlerts().back();
    EXPECT_EQ(kAlertCautionAlert, shown.type);
    EXPECT_EQ("Error", shown.error);
    EXPECT_EQ("", shown.explanation);
    EXPECT_EQ((std::vector<std::string>{"OK", "Cancel", "Later"}), shown.buttons);
    EXPECT_TRUE(shown.movable);
}

TEST_F(AlertsTest, TheAlertsWindowCarriesTheTitleItWasGivenAndGoesWithTheAlert) {
    DialogRef alert = nullptr;
    ASSERT_EQ(noErr, CreateStandardAlert(kAlertStopAlert, CFSTR("Missing"), nullptr, nullptr, &alert));
    WindowRef window = GetDialogWindow(alert);
    ASSERT_NE(nullptr, window);
    WindowClass windowClass = 0;
    GetWindowClass(window, &windowClass);
    EXPECT_EQ(kMovableAlertWindowClass, windowClass);  // the default parameters are movable
    ASSERT_EQ(noErr, SetWindowTitleWithCFString(window, CFSTR("Solution")));
    ASSERT_EQ(noErr, RunStandardAlert(alert, nullptr, nullptr));
    EXPECT_EQ("Solution", mac::testing::ShownAlerts().back().title);
    // The pointer is only looked up here, as the window was disposed of during the run.
    EXPECT_FALSE(IsValidWindowPtr(window));
    EXPECT_EQ(nullptr, GetDialogWindow(nullptr));
    // A second, untitled alert shows that "Solution" does not carry over.
    ASSERT_EQ(noErr, CreateStandardAlert(kAlertNoteAlert, CFSTR("Plain"), nullptr, nullptr, &alert));
    ASSERT_EQ(noErr, RunStandardAlert(alert, nullptr, nullptr));
    EXPECT_EQ("", mac::testing::ShownAlerts().back().title);
}

TEST_F(AlertsTest, WithoutQueuedAnswerTheDefaultButtonIsPressed) {
    // The leading byte is the Pascal length, 5 for the five characters after it.
    Str255 error = "\x05Oops!";
    SInt16 hit = 0;
    ASSERT_EQ(noErr, StandardAlert(kAlertStopAlert, error, nullptr, nullptr, &hit));
    EXPECT_EQ(kAlertStdAlertOKButton, hit);
    // The literal is split after the length byte because D and e are hexadecimal digits and would
    // be read as part of the escape.
    AlertStdAlertParamRec param{true, false, nullptr, (ConstStringPtr) "\x06" "Delete",
                                reinterpret_cast<ConstStringPtr>(kAlertDefaultCancelText), nullptr, 2, 2, 0};
    ASSERT_EQ(noErr, StandardAlert(kAlertCautionAlert, error, error, &param, &hit));
    // Nothing is queued, so the answer is the default button, here button 2.
    EXPECT_EQ(2, hit);
    EXPECT_EQ((std::vector<std::string>{"Delete", "Cancel"}), mac::testing::ShownAlerts().back().buttons);
    EXPECT_EQ(paramErr, RunStandardAlert(nullptr, nullptr, &hit));
}

}  // namespace
