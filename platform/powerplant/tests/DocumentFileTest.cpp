// Document files: whole reads, and saves that leave the old file whole when they fail.
#include "pp/LDocument.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DocumentFile : public TestFolder {
protected:
    DocumentFile() : TestFolder("pp-file-") {}

    std::string Content(const fs::path& path)
    {
        std::string text;
        EXPECT_FALSE(LFile(path).ReadAll(&text));
        return text;
    }
    size_t FilesInFolder() { return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator())); }
    mode_t Mode(const fs::path& path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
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

// What is no document is refused with its reason, at once: a pipe without a writer, an endless
// device, a folder, a file too large to be one, a file we may not read.
TEST_F(DocumentFile, ReadRefusesWhatIsNoDocumentWithItsReason)
{
    ASSERT_EQ(::mkfifo((folder / "pipe.trmb").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero.trmb");
    fs::create_directories(folder / "folder.trmb");
    std::ofstream(folder / "huge.trmb").close();
    fs::resize_file(folder / "huge.trmb", 100 * 1024 * 1024);  // sparse: no disk space taken
    std::ofstream(folder / "secret.trmb") << "FM_MENUBAR(){}";
    ::chmod((folder / "secret.trmb").c_str(), 0);
    std::ofstream(folder / "limit.trmb") << std::string(LFile::kMaxReadSize, 'x');

    struct Case {
        const char* name;
        std::error_code error;
    };
    const Case cases[] = {
        {"pipe.trmb", LFileError::kNotARegularFile},
        {"zero.trmb", LFileError::kNotARegularFile},
        {"folder.trmb", std::make_error_code(std::errc::is_a_directory)},
        {"huge.trmb", LFileError::kTooLarge},
        {"secret.trmb", std::make_error_code(std::errc::permission_denied)},
        {"missing.trmb", std::make_error_code(std::errc::no_such_file_or_directory)},
    };
    ::alarm(20);  // a read that blocks ends the test instead of hanging it
    for (const Case& c : cases) {
        // The permission bits do not stop the superuser: that case is read by a plain user.
        const bool asUser = std::string(c.name) == "secret.trmb" && ::geteuid() == 0;
        if (asUser) {
            const pid_t child = fork();
            if (child == 0) {
                std::string text;
                _exit(::setuid(65534) == 0 && LFile(folder / c.name).ReadAll(&text) == c.error ? 0 : 1);
            }
            int status = 1;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
            continue;
        }
        std::string text = "kept";
        EXPECT_EQ(LFile(folder / c.name).ReadAll(&text), c.error) << c.name;
        EXPECT_EQ(text, "kept") << c.name;
        EXPECT_FALSE(c.error.message().empty());
    }
    std::string text;
    EXPECT_FALSE(LFile(folder / "limit.trmb").ReadAll(&text)) << "the largest size still reads";
    EXPECT_EQ(text.size(), LFile::kMaxReadSize);
    ::alarm(0);
    EXPECT_EQ(make_error_code(LFileError::kTooLarge).message(), "It is larger than any menu document (16 MB).");
}

// Saving through a symbolic link writes the file it names, beside which the temporary goes; the
// link stays a link and the file keeps its mode.
TEST_F(DocumentFile, WriteThroughLinksWritesTheirFile)
{
    fs::create_directories(folder / "real");
    const fs::path target = folder / "real" / "bar.trmb";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    fs::create_symlink("real/bar.trmb", folder / "link.trmb");  // relative
    fs::create_symlink(folder / "link.trmb", folder / "chain.trmb");
    for (const char* name : {"link.trmb", "chain.trmb"}) {
        const std::string text = std::string("through ") + name;
        ASSERT_FALSE(LFile(folder / name).WriteAll(text)) << name;
        EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
        EXPECT_EQ(Content(target), text) << name;
        EXPECT_EQ(Mode(target), 0640u) << name;
        EXPECT_EQ(FilesInFolder(), 3u) << name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), fs::directory_iterator()), 1) << name;
    }

    // A link to what is no regular file is refused and the thing it names stays as it was.
    ASSERT_EQ(::mkfifo((folder / "real" / "pipe").c_str(), 0600), 0);
    fs::create_symlink("real/pipe", folder / "to-pipe.trmb");
    EXPECT_EQ(LFile(folder / "to-pipe.trmb").WriteAll("x"), make_error_code(LFileError::kNotARegularFile));
    EXPECT_TRUE(fs::is_fifo(folder / "real" / "pipe"));
    fs::create_symlink("loop-b.trmb", folder / "loop-a.trmb");
    fs::create_symlink("loop-a.trmb", folder / "loop-b.trmb");
    EXPECT_EQ(LFile(folder / "loop-a.trmb").WriteAll("x"), std::make_error_code(std::errc::too_many_symbolic_link_levels));
}

// A file with other hard links is written in place: every link sees the new content.
TEST_F(DocumentFile, WriteKeepsHardLinks)
{
    const fs::path path = folder / "bar.trmb";
    std::ofstream(path) << "a longer old content";
    ::chmod(path.c_str(), 0604);
    fs::create_hard_link(path, folder / "other.trmb");
    for (const std::string& text : {std::string("short"), std::string(100000, 'n')}) {
        ASSERT_FALSE(LFile(path).WriteAll(text));
        EXPECT_EQ(Content(folder / "other.trmb"), text);
        EXPECT_TRUE(fs::equivalent(path, folder / "other.trmb"));
        EXPECT_EQ(fs::hard_link_count(path), 2u);
        EXPECT_EQ(Mode(path), 0604u);
        EXPECT_EQ(FilesInFolder(), 2u) << "no temporary file stays";
    }
}

// Every name the folder holds is saved, with one link or two: the save's temporary and the copy
// kept while a hard-linked file is written in place take no longer names than the folder holds.
TEST_F(DocumentFile, EveryNameTheFolderHoldsIsSaved)
{
    for (size_t length = 230; length <= 255; ++length) {
        for (const size_t links : {1u, 2u}) {
            const std::string name = std::string(length - 5, 'n') + ".trmb";
            SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(links) + " links");
            const fs::path path = folder / name;
            std::ofstream(path) << "old";
            if (links == 2)
                fs::create_hard_link(path, folder / "also.trmb");

            const std::error_code error = LFile(path).WriteAll("new");

            EXPECT_FALSE(error) << error.message();
            EXPECT_EQ(Content(path), "new");
            EXPECT_EQ(fs::hard_link_count(path), links);
            EXPECT_EQ(FilesInFolder(), links) << "a temporary or copy stays";
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
    }
}

// Temporaries of this file that saves killed half way left are removed at the next save; one a
// live writer holds, those of other files, those of other programs named as rsync names its own
// (which take no lock), the copies kept by unfinished saves, and another user's, stay.
TEST_F(DocumentFile, WriteRemovesTheTemporariesKilledSavesLeft)
{
    const fs::path path = folder / "bar.trmb";
    std::ofstream(path) << "old";
    auto make = [&](const char* name) {
        std::ofstream(folder / name) << "half";
        return folder / name;
    };
    const fs::path unlocked = make(".bar.trmb.saving-AbC123");
    // A writer killed while it held its temporary.
    const fs::path killed = folder / ".bar.trmb.saving-kIl456";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(killed.c_str(), O_CREAT | O_WRONLY, 0600);
        ::flock(fd, LOCK_EX);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(killed));
    // A live writer's: its lock is held.
    const fs::path live = make(".bar.trmb.saving-LiV789");
    const int held = ::open(live.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const fs::path others[] = {make(".other.trmb.saving-AbC123"), make("bar.trmb.saving-AbC123"),
                               make(".bar.trmb.saving-AbC12"), make(".bar.trmb.saving-AbC1234"),
                               make(".bar.trmb.AbC123"), make("bar (unfinished save AbC123).trmb")};
    const fs::path foreign = make(".bar.trmb.saving-NoB0dy");
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }

    ASSERT_FALSE(LFile(path).WriteAll("new"));
    EXPECT_EQ(Content(path), "new");
    EXPECT_FALSE(fs::exists(unlocked));
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(live));
    for (const fs::path& other : others)
        EXPECT_TRUE(fs::exists(other)) << other;
    // A plain user cannot give a file away; the clean-up's own test plays another owner.
    EXPECT_EQ(fs::exists(foreign), root) << "another user's stays";
    ::close(held);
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
