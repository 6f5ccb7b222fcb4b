// A fresh folder of the running test's own, removed after it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// Fixture base whose folder name joins prefix, process id and test name, keeping tests of
// concurrent processes apart.
class TestFolder : public ::testing::Test {
protected:
    explicit TestFolder(const std::string& prefix) : fPrefix(prefix) {}
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 (fPrefix + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that ended before TearDown may have left files under the same name.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Resolves symbolic links; the path must already exist.
        folder = std::filesystem::canonical(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;

private:
    std::string fPrefix;
};
