// The temporaries of saves, with flock wrapped at link time (-Wl,--wrap) so that the test can act
// between the making of a temporary and its lock, and between the clean-up's open of one and its
// unlink.
#include "kstd/temporaries.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// Done once, at the next flock, then cleared.
std::function<void()> g_at_flock;
} // namespace

extern "C" {
int __real_flock(int fd, int operation);

int __wrap_flock(int fd, int operation)
{
    if (g_at_flock)
        std::exchange(g_at_flock, nullptr)();
    return __real_flock(fd, operation);
}
}

namespace {

const char kTemporary[] = "doc.tmp-AbC123";

bool IsTemporary(const std::string& name)
{
    return name == kTemporary;
}

std::string Content(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Temporaries : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kstd-temporaries-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override
    {
        g_at_flock = nullptr;
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(Temporaries, OneACleanUpTookBeforeItWasLockedIsMadeAgain)
{
    std::string pattern = (folder / "doc.tmp-XXXXXX").string();
    g_at_flock = [&] {
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove(entry.path());
    };

    const int fd = kstd::make_held_temporary(pattern);

    ASSERT_GE(fd, 0);
    EXPECT_FALSE(g_at_flock) << "the first one was taken before its lock";
    struct stat held {}, named {};
    ASSERT_EQ(::fstat(fd, &held), 0);
    ASSERT_EQ(::stat(pattern.c_str(), &named), 0) << pattern;
    EXPECT_EQ(held.st_ino, named.st_ino) << "the name given is the file held";
    EXPECT_EQ(named.st_mode & 07777, 0600u);
    const int other = ::open(pattern.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "held by its writer";
    ::close(other);
    ::close(fd);
}

TEST_F(Temporaries, OneMadeUnderTheNameAfterItWasOpenedStays)
{
    const fs::path temporary = folder / kTemporary;
    std::ofstream(temporary) << "killed save's";
    // Meanwhile another clean-up removes the old file and a new save's writer, not holding its
    // lock yet, makes its temporary under the same name.
    g_at_flock = [&] {
        fs::remove(temporary);
        std::ofstream(temporary) << "new save's";
    };

    kstd::remove_unheld_temporaries(folder.string(), IsTemporary);

    EXPECT_FALSE(g_at_flock) << "the clean-up took the lock";
    EXPECT_EQ(Content(temporary), "new save's");
}

TEST_F(Temporaries, WhatIsNoRegularFileStays)
{
    const fs::path temporary = folder / kTemporary;
    const struct {
        const char* kind;
        void (*make)(const fs::path& at);
    } rows[] = {
        {"link to an unheld file",
         [](const fs::path& at) {
             std::ofstream(at.parent_path() / "target") << "kept";
             fs::create_symlink("target", at);
         }},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        row.make(temporary);
        kstd::remove_unheld_temporaries(folder.string(), IsTemporary);
        EXPECT_TRUE(fs::exists(fs::symlink_status(temporary)));
        fs::remove(temporary);
    }
    EXPECT_EQ(Content(folder / "target"), "kept");
}

} // namespace
