// Document files: whole reads, and saves that leave the old file whole when they fail.
#include "pp/LDocument.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DocumentFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("pp-file-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Content(const fs::path& path)
    {
        std::string text;
        EXPECT_FALSE(LFile(path).ReadAll(&text));
        return text;
    }
    size_t FilesInFolder() { return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator())); }

    fs::path folder;
};

TEST_F(DocumentFile, WriteReplacesTheWholeContentAndKeepsPermissions)
{
    const fs::path path = folder / "bar.trmb";
    std::ofstream(path) << "a much longer old content than the new one";
    ::chmod(path.c_str(), 0640);
    const std::string text("FM_MENUBAR ()\r{\r\t\0}\r", 20);
    ASSERT_FALSE(LFile(path).WriteAll(text));
    EXPECT_EQ(Content(path), text);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file stays

    const fs::path fresh = folder / "new.trmn";
    ASSERT_FALSE(LFile(fresh).WriteAll("x"));
    EXPECT_EQ(Content(fresh), "x");
}

TEST_F(DocumentFile, FailedWritesLeaveTheOldFileWhole)
{
    const fs::path path = folder / "bar.trmb";
    std::ofstream(path) << "old";
    // The file cannot grow past 10 bytes in a child process: the write fails half way.
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {10, 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(LFile(path).WriteAll(std::string(100, 'n')) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(FilesInFolder(), 1u);

    const fs::path folderInTheWay = folder / "taken";
    fs::create_directories(folderInTheWay / "inside");
    EXPECT_TRUE(LFile(folderInTheWay).WriteAll("x"));
    EXPECT_TRUE(fs::is_directory(folderInTheWay / "inside"));
    EXPECT_TRUE(LFile(folder / "missing" / "x.trmb").WriteAll("x"));
    std::string text = "kept";
    EXPECT_TRUE(LFile(folder / "missing.trmb").ReadAll(&text));
    EXPECT_EQ(text, "kept");
}

struct Doc : LSingleDoc {
    using LSingleDoc::LSingleDoc;
    int saves = 0, asks = 0;
    void DoSave() override { ++saves; }
    bool AskSaveAs() override { return ++asks, false; }
};

TEST_F(DocumentFile, SaveGoesToTheFileOrAsksWhereFirst)
{
    Doc doc(nullptr);
    LCommander::SwitchTarget(&doc);
    EXPECT_TRUE(LCommander::ProcessCommandStatus(cmd_Save).enabled);  // never saved
    LCommander::ProcessCommand(cmd_Save);
    EXPECT_EQ(doc.asks, 1);
    doc.SetSpecified(true);
    EXPECT_FALSE(LCommander::ProcessCommandStatus(cmd_Save).enabled);
    doc.SetModified(true);
    EXPECT_TRUE(LCommander::ProcessCommandStatus(cmd_Save).enabled);
    LCommander::ProcessCommand(cmd_Save);
    EXPECT_EQ(doc.saves, 1);
    LCommander::SwitchTarget(nullptr);
}

}  // namespace
