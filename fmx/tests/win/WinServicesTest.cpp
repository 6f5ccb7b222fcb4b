// The Windows system side of paths, folder creation, file truncation, the tick clock and the
// idle-task list's lock.
#include "fmx/FilePath.h"
#include "fmx/IdleTaskMgr.h"
#include "fmx/TickClock.h"

#include "corvid/LogStream.h"

#include "../../src/win/TickCounter.h"

#include <kstd/auto_buffer.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PathText.h"

namespace {

using fmx::FilePath;
using fmx::testing::TextOf;

// The path's system form, or an empty string when it has none. The text is taken by pointer and
// length, so it needs no terminator.
std::string SystemOf(const FilePath& path)
{
    kstd::auto_buffer<char, 64> out;
    path.GetSystemPath(out);
    return std::string(out.data(), out.size());
}

// A fresh folder under the system's temporary folder, removed with what it holds.
class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        // The process id keeps test processes that run side by side apart, and the counter keeps
        // the folders of one process apart. GetTempPathA ends its answer with a backslash, so none
        // is added.
        path_ = std::string(base) + "kst-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(counter_++);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() { Remove(path_); }
    const std::string& path() const { return path_; }

private:
    // Works depth first, because RemoveDirectoryA removes only empty folders.
    static void Remove(const std::string& path)
    {
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((path + "\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                // These two entries name the folder itself and its parent; following them would
                // never end and would reach files outside the temporary folder.
                if (name == "." || name == "..")
                    continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(path + "\\" + name);
                else
                    DeleteFileA((path + "\\" + name).c_str());
            } while (FindNextFileA(find, &found));
            // The search handle is closed before the folder is removed, since an open one can keep
            // the folder in place.
            FindClose(find);
        }
        RemoveDirectoryA(path.c_str());
    }
    static inline int counter_ = 0;
    std::string path_;
};

TEST(WinPath, SystemPathsReadAndWritten)
{
    struct Case {
        const char* system;
        const char* text;  // null: refused
        // What GetSystemPath gives back. It differs from system where that used forward slashes:
        // "c:/Data/Sub/File.txt" comes back with backslashes, its drive letter still in lower
        // case. A percent sign is written as %25 in the text form and restored here.
        const char* back;
    } cases[] = {
        {"C:\\Data\\My%File.fp5", "filewin:/C:/Data/My%25File.fp5", "C:\\Data\\My%File.fp5"},
        {"c:/Data/Sub/File.txt", "filewin:/c:/Data/Sub/File.txt", "c:\\Data\\Sub\\File.txt"},
        {"\\\\server\\share\\File.fp5", "filewin://server/share/File.fp5", "\\\\server\\share\\File.fp5"},
        {"//server/share/Dir/", "filewin://server/share/Dir/", "\\\\server\\share\\Dir\\"},
        {"C:\\Data\\..\\File", nullptr, nullptr},
        {"C:\\Data\\..", "filewin:/C:/Data/..", "C:\\Data\\.."},
        {"C:\\.\\File", nullptr, nullptr},
        {"C:\\Da*ta\\File", nullptr, nullptr},
        {"C:\\Data\\Fi?le", nullptr, nullptr},
        {"C:File", nullptr, nullptr},
        {"\\\\server", nullptr, nullptr},
        {"Data\\File", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        FilePath path;
        // The refused cases cover a dot folder in the middle, wildcards, a drive without a slash,
        // a server without a share, a relative path and an empty one. A ".." is accepted as the
        // last part, though not in the middle.
        ASSERT_EQ(path.AssignSystemPath(c.system), c.text != nullptr);
        if (!c.text) {
            // A refused assignment leaves the path without a kind.
            EXPECT_EQ(path.GetKind(), FilePath::kNone);
            continue;
        }
        EXPECT_EQ(TextOf(path), c.text);
        EXPECT_EQ(SystemOf(path), c.back);
        // Reads the text form into a second path, which must give the same system path as the
        // first.
        FilePath fromText;
        ASSERT_TRUE(fromText.AssignURL(c.text));
        EXPECT_EQ(SystemOf(fromText), c.back);
    }
}

TEST(WinPath, OnlyWindowsPathsHaveASystemForm)
{
    for (const char* url : {"filemac:/Disk/File", "file:Dir/File", "fmnet:/10.0.0.1/Sales.fp5", "fmname:Sales.fp5"}) {
        SCOPED_TRACE(url);
        FilePath path;
        ASSERT_TRUE(path.AssignURL(url));
        EXPECT_EQ(SystemOf(path), "");
        // The buffer is deliberately not set beforehand: the check below shows that a refused call
        // still writes an empty string into it.
        char buffer[FilePath::kMaxSystemPathBytes];
        EXPECT_FALSE(path.GetSystemPathCString(buffer));
        EXPECT_STREQ(buffer, "");
    }
    FilePath longPath;
    // The path itself is accepted. Its system form, "C:\" and 300 letters, is 303 characters long,
    // and only the copy into the fixed buffer is refused.
    ASSERT_TRUE(longPath.AssignURL(("filewin:/C:/" + std::string(300, 'a')).c_str()));
    char buffer[FilePath::kMaxSystemPathBytes];
    EXPECT_FALSE(longPath.GetSystemPathCString(buffer));
}

TEST(WinPath, CreateFoldersMakesEveryMissingLevel)
{
    TempFolder temp;
    FilePath path;
    // The last part names a file, so CreateFolders makes New and Deeper but not File.txt.
    ASSERT_TRUE(path.AssignSystemPath((temp.path() + "\\New\\Deeper\\File.txt").c_str()));
    EXPECT_FALSE(path.Exists());
    EXPECT_TRUE(path.CreateFolders());
    EXPECT_NE(GetFileAttributesA((temp.path() + "\\New\\Deeper").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(path.CreateFolders());  // already there

    // A file where a folder should be.
    std::FILE* file = std::fopen((temp.path() + "\\Plain").c_str(), "w");
    ASSERT_TRUE(file);
    std::fclose(file);
    FilePath blocked;
    // Plain is an ordinary file, so no folder Sub can be made below it.
    ASSERT_TRUE(blocked.AssignSystemPath((temp.path() + "\\Plain\\Sub\\x").c_str()));
    EXPECT_FALSE(blocked.CreateFolders());

    FilePath noDrive;
    // Assigning reads only the form of the path, so a missing drive shows first in CreateFolders.
    // The check relies on the machine having no drive Q.
    ASSERT_TRUE(noDrive.AssignSystemPath("Q:\\Missing\\x"));
    EXPECT_FALSE(noDrive.CreateFolders());
    FilePath mac;
    ASSERT_TRUE(mac.AssignURL("filemac:/Disk/Dir/"));
    EXPECT_FALSE(mac.CreateFolders());
}

TEST(WinPath, ExistsAndTruncate)
{
    TempFolder temp;
    const std::string name = temp.path() + "\\log.txt";
    FilePath path;
    ASSERT_TRUE(path.AssignSystemPath(name.c_str()));
    EXPECT_FALSE(path.Exists());
    EXPECT_FALSE(__Corvid__::TruncateFile(path, 0));  // missing file

    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("0123456789", file);
    // Closing writes out the buffered text, so the file holds all ten bytes before it is cut to
    // four.
    std::fclose(file);
    EXPECT_TRUE(path.Exists());
    EXPECT_TRUE(__Corvid__::TruncateFile(path, 4));
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 4u);

    // A path that was never assigned names no file, so both calls answer false.
    FilePath none;
    EXPECT_FALSE(none.Exists());
    EXPECT_FALSE(__Corvid__::TruncateFile(none, 0));
}

// A global, because the tick source is a plain function pointer that takes no context.
uint32_t gFakeTicks = 0;
uint32_t FakeTicks() { return gFakeTicks; }

TEST(WinTickClock, CountsPastTheWrapOfTheSystemCount)
{
    gFakeTicks = 0xFFFFF000u;
    fmx::UseTickSource(&FakeTicks);
    // The cast comes before the multiplication, which would otherwise overflow 32 bits.
    EXPECT_EQ(fmx::GetTickMicroseconds(), uint64_t(0xFFFFF000u) * 1000);
    gFakeTicks = 0x00001000u;  // wrapped: 0x2000 ms later
    // The count went from 0xFFFFF000 to 0x1000, which is 0x1000 up to the wrap and 0x1000 beyond
    // it. The total therefore passes 32 bits and becomes 0x100001000.
    EXPECT_EQ(fmx::TickMilliseconds(), 0x100001000ULL);
    gFakeTicks = 0x80000000u;
    EXPECT_EQ(fmx::GetTickMicroseconds(), 0x180000000ULL * 1000);
    gFakeTicks = 0x10u;  // wrapped again
    // The second wrap adds another 0x100000000, so a system count of 0x10 now stands for
    // 0x200000010.
    EXPECT_EQ(fmx::TickMilliseconds(), 0x200000010ULL);
    fmx::ReleaseTickTimer();  // as a plug-in that goes away does
    gFakeTicks = 0x20u;
    EXPECT_EQ(fmx::TickMilliseconds(), 0x200000020ULL) << "the count goes on with the next reading";

    // Back on the system's count, which moves on (Wine refreshes it only now and then, so no
    // particular step is asked for).
    fmx::UseTickSource(nullptr);
    const uint64_t a = fmx::GetTickMicroseconds();
    uint64_t b = a;
    // Waits for at most 200 sleeps of 10 ms, about two seconds, and stops at the first change.
    for (int i = 0; i < 200 && b == a; ++i) {
        Sleep(10);
        b = fmx::GetTickMicroseconds();
    }
    EXPECT_GT(b, a);
}

}  // namespace

namespace {

// Adds a follower from inside its own run (the list's lock is held then), once.
struct AddingTask : fmx::IdleTask {
    // The log is kept by reference and handed on to the follower, so it must outlive both tasks.
    explicit AddingTask(std::vector<std::string>& log) : log(log) {}
    bool Run() override
    {
        log.push_back("first");
        struct Follower : fmx::IdleTask {
            explicit Follower(std::vector<std::string>& log) : log(log) {}
            bool Run() override
            {
                log.push_back("follower");
                return true;
            }
            std::vector<std::string>& log;
        };
        // AddTask has to return while this task is still running; if it waited for the run to end,
        // the test would hang here.
        EXPECT_TRUE(fmx::IdleTaskMgr::GetInstance().AddTask(new Follower(log)));
        return true;
    }
    std::vector<std::string>& log;
};

TEST(WinIdleTasks, ATaskAddedDuringARunRunsAtTheNextIdleCall)
{
    // There is no host fixture here, so the test creates the manager itself and destroys it at the
    // end. The reference must not be used after that.
    fmx::IdleTaskMgr& tasks = fmx::IdleTaskMgr::CreateInstance();
    std::vector<std::string> log;
    EXPECT_FALSE(tasks.AddTask(nullptr));
    ASSERT_TRUE(tasks.AddTask(new AddingTask(log)));
    // The follower joined the list during the run, so it is not part of the count of 1 and is the
    // one task still waiting.
    EXPECT_EQ(1, tasks.RunTasks());
    EXPECT_EQ(std::vector<std::string>{"first"}, log);
    EXPECT_EQ(1u, tasks.TaskCount());
    tasks.RunTasks();
    EXPECT_EQ((std::vector<std::string>{"first", "follower"}), log);
    EXPECT_EQ(0u, tasks.TaskCount());
    tasks.DestroyInstance();
}

}  // namespace
