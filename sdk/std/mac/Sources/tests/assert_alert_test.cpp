/*
 * Tests the alert shown for failed assertions and raised signals: its layout, its texts, their
 * length limit and what each button does. The alerts are recorded instead of waiting for a user,
 * and a test can queue the button to be pressed. Records and queued answers are shared, so the
 * fixture clears them before and after each test.
 */
#include "kstd/mac/assert_alert.h"

#include <mac/testing/Alerts.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class AssertAlertTest : public ::testing::Test {
protected:
    void SetUp() override { mac::testing::ResetAlerts(); }
    void TearDown() override { mac::testing::ResetAlerts(); }
    // Needs at least one alert, since back() on an empty list is undefined.
    const mac::testing::AlertRecord& Last() { return mac::testing::ShownAlerts().back(); }
};

TEST_F(AssertAlertTest, StopAlertWithThreeButtons) {
    __Corvid__::__show_assert_dialog("Title", "Text");
    ASSERT_EQ(1u, mac::testing::ShownAlerts().size());
    EXPECT_EQ(kAlertStopAlert, Last().type);
    EXPECT_EQ("Title", Last().error);
    EXPECT_EQ("Text", Last().explanation);
    EXPECT_EQ((std::vector<std::string>{"Ignore", "Debugger", "Abort"}), Last().buttons);
    EXPECT_EQ(1, Last().defaultButton);
    EXPECT_TRUE(Last().movable);
    EXPECT_FALSE(Last().helpButton);
}

TEST_F(AssertAlertTest, TextsOfAssertionsAndSignals) {
    __Corvid__::__cv_assertion_failed("x > 0", "menu.cpp", "Build", 42);
    EXPECT_EQ("Assertion failed", Last().error);
    // Lines are separated by a carriage return, and "line:" has no space before its number.
    EXPECT_EQ("Condition: x > 0\rfunction: Build\rfile: menu.cpp\rline:42", Last().explanation);
    __Corvid__::__cv_signal_raised("mbar_create failed!", "entry.cpp", "mbar_create", 7);
    EXPECT_EQ("Signal raised", Last().error);
    EXPECT_EQ("Message: mbar_create failed!\rfunction: mbar_create\rfile: entry.cpp\rline:7", Last().explanation);
}

TEST_F(AssertAlertTest, LongTextIsCutTo255Characters) {
    std::string condition(300, 'c');
    __Corvid__::__cv_assertion_failed(condition.c_str(), "f.cpp", "F", 1);
    // The limit covers the whole text. "Condition: " takes 11 characters, so 244 of the 300 remain
    // and the function, file and line are cut off.
    std::string expected = ("Condition: " + condition).substr(0, 255);
    EXPECT_EQ(expected, Last().explanation);
    __Corvid__::__show_assert_dialog(std::string(300, 't').c_str(), std::string(300, 'x').c_str());
    EXPECT_EQ(255u, Last().error.size());
    EXPECT_EQ(255u, Last().explanation.size());
}

TEST_F(AssertAlertTest, IgnoreAndDebuggerReturn) {
    // Answers are button numbers counted from 1: 1 is Ignore and 2 is Debugger. Reaching the last
    // line shows that both return to the caller.
    mac::testing::QueueAlertAnswer(1);
    mac::testing::QueueAlertAnswer(2);
    __Corvid__::__show_assert_dialog("a", "b");
    __Corvid__::__show_assert_dialog("a", "b");
    EXPECT_EQ(2u, mac::testing::ShownAlerts().size());
}

TEST_F(AssertAlertTest, NullTextsShowAsEmpty) {
    __Corvid__::__cv_signal_raised(nullptr, nullptr, nullptr, 3);
    EXPECT_EQ("Message: \rfunction: \rfile: \rline:3", Last().explanation);
}

using AssertAlertDeathTest = AssertAlertTest;

// EXPECT_DEATH runs its block in a child process, so the queued answer 3, Abort, is used up there
// and not left for later tests. The empty pattern accepts any error output.
TEST_F(AssertAlertDeathTest, AbortEndsTheProcess) {
    EXPECT_DEATH(
        {
            mac::testing::QueueAlertAnswer(3);
            __Corvid__::__show_assert_dialog("a", "b");
        },
        "");
}

}  // namespace
