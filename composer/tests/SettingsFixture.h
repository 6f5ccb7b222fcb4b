// A configuration folder of the test's own for the composer's settings, forgotten between tests.
#pragma once

#include <mac/testing/CoreFoundation.h>
#include <mac/testing/Gestalt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The folder is set up before each test, so a derived fixture that overrides SetUp has to call
// this one first.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process ID and the test's name keep tests that run side by side out of each other's
        // folder.
        mConfig = std::filesystem::temp_directory_path() /
                  ("loomwright-settings-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(mConfig);
        std::filesystem::create_directories(mConfig);
        setenv("XDG_CONFIG_HOME", mConfig.c_str(), 1);
        // Has to come after the variable is set, so that the next read starts from the new folder
        // and not from cached values.
        CFTestForgetPreferences();
        mac::testing::ResetGestalt();
    }
    void TearDown() override
    {
        CFTestForgetPreferences();
        mac::testing::ResetGestalt();
        std::filesystem::remove_all(mConfig);
    }
    std::filesystem::path SettingsFile() const { return mConfig / "com.kestro.loomwright.plist"; }

    std::filesystem::path mConfig;
};
