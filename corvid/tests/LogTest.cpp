/*
 * Exercises the log at two levels: the process-wide functions StartLog, LogPrintf and StopLog, and
 * the LogStream class that holds the file, its size limit and its read position. Most expectations
 * compare exact file bytes, so the fixture fixes the time zone and the clock. Separators go in
 * front of a record instead of behind it, which is why an expected file has no newline at its end.
 * Later tests cover trimming, recovery from write errors made with a file size limit, and several
 * processes appending to one file.
 */
#include "corvid/DeferredTaskMgr.h"
#include "corvid/Log.h"
#include "corvid/LogStream.h"
#include "SharedLogRecords.h"

#include <gtest/gtest.h>
#include <mac/testing/CFTime.h>
#include <mac/testing/Files.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <kstd/auto_buffer.h>

#include "fmx/FMX.h"

namespace {

using __Corvid__::LogStream;

constexpr const char* kLog = "/Users/tester/Trellium.log";
// The stamp and kCTime below show one instant, 5 March 2007, in two forms: the stamp puts the day
// before the month, while the ctime form pads the day with a space. The stamp is 24 bytes long, a
// length the cut at 1024 bytes depends on.
constexpr const char* kStamp = "[05.03.2007 14:09:02] - ";
constexpr const char* kCTime = "Mon Mar  5 14:09:02 2007";

class LogTest : public ::testing::Test {
protected:
    // Time zone and clock are set before a log is started, so start, stop and stamp texts are the
    // same on every machine.
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        mac::testing::SetUnixTime(1173103742.0);  // 2007-03-05 14:09:02 UTC
        ASSERT_TRUE(path.AssignSystemPath(kLog));
    }
    // The log is stopped before the real clocks return and before the sandbox member is destroyed,
    // so no open log outlives its folder.
    void TearDown() override
    {
        __Corvid__::StopLog(false);
        mac::testing::UseRealClocks();
    }
    // Tests call this while the log is still open, so it also shows that a record has reached the
    // file by the time LogPrintf returns.
    std::string File() const { return sandbox.ReadFile(kLog); }
    // Takes the length from the buffer, not from a terminating zero. The result code is optional,
    // for tests that look at the text alone.
    static std::string Lines(LogStream& log, int32_t count, int32_t* result = nullptr)
    {
        kstd::auto_buffer<char, 64> out;
        int32_t r = log.ReadLines(out, count);
        if (result)
            *result = r;
        return std::string(out.data(), out.size());
    }
    // A record of n bytes: its number, padded with dots.
    static std::string Record(int i, size_t n)
    {
        std::string s = std::to_string(i);
        s.resize(n, '.');
        return s;
    }

    mac::testing::FilesSandbox sandbox;
    fmx::FilePath path;
};

// Limits are raised to at least 65536, rounded up to a multiple of 1024 and capped at 1 << 30. For
// example 65537 is one byte over 64 * 1024 and becomes 65 * 1024 = 66560.
TEST_F(LogTest, LimitsAreNormalised)
{
    const struct {
        int32_t in, out;
    } rows[] = {{1, 65536}, {65535, 65536}, {65536, 65536}, {65537, 66560},
                {1 << 30, 1 << 30}, {(1 << 30) + 1, 1 << 30}, {0x7FFFFFFF, 1 << 30}};
    for (const auto& r : rows)
        EXPECT_EQ(r.out, LogStream::NormalizeLimit(r.in)) << r.in;
    // A limit of 0 given to StartLog means the largest one, not the smallest.
    ASSERT_TRUE(__Corvid__::StartLog(path, 1, 0, false, false));
    EXPECT_EQ(1 << 30, __Corvid__::CurrentLog()->Limit());
}

TEST_F(LogTest, RecordsAreSeparatedAndEscaped)
{
    ASSERT_TRUE(__Corvid__::StartLog(path, 1, 0, false, false));
    // Line breaks inside a record are written as visible backslash sequences, so one record stays
    // one line and line counts equal record counts.
    __Corvid__::LogPrintf("%s", "a\r\nb");
    __Corvid__::LogPrintf("x%d", 1);
    EXPECT_EQ("a\\r\\nb\nx1", File());
}

TEST_F(LogTest, StampedLifeCycleBytes)
{
    ASSERT_TRUE(__Corvid__::StartLog(path, 1, 0, true, true));
    EXPECT_EQ(0, __Corvid__::LogPrintf("Initialized"));
    const char* empty = "";
    __Corvid__::LogPrintf(empty, 0);  // an empty format is never stamped
    ASSERT_TRUE(__Corvid__::StopLog(true));
    // Three newlines follow "Initialized": one separates it from the empty record, and two come
    // before the stop message, which is set off by a blank line.
    EXPECT_EQ(std::string(kStamp) + "Log started at " + kCTime + "\n" + kStamp + "Initialized\n\n\n" + kStamp +
                  "Log stopped at " + kCTime,
              File());
    // Without a log, writing is a harmless no-op that answers 0, while stopping again answers
    // false.
    EXPECT_EQ(0, __Corvid__::LogPrintf("after"));
    EXPECT_FALSE(__Corvid__::StopLog(true));
}

TEST_F(LogTest, SecondStartIsRefusedAndModeTwoStops)
{
    ASSERT_TRUE(__Corvid__::StartLog(path, 1, 0, false, false));
    __Corvid__::LogPrintf("x");
    // The refused start uses mode 1, which would have emptied the file; "x" surviving proves that
    // the refusal comes before the file is touched.
    EXPECT_FALSE(__Corvid__::StartLog(path, 1, 0, false, true));
    EXPECT_EQ("x", File());
    // Mode 2 opens nothing. It stops the running log with a stop message and reports success,
    // although no log is current afterwards.
    EXPECT_TRUE(__Corvid__::StartLog(path, 2, 0, false, false));
    EXPECT_EQ(nullptr, __Corvid__::CurrentLog());
    EXPECT_EQ(std::string("x\n\nLog stopped at ") + kCTime, File());
}

TEST_F(LogTest, AppendKeepsAndEmptyModeClears)
{
    sandbox.WriteFile(kLog, "old");
    ASSERT_TRUE(__Corvid__::StartLog(path, 0, 0, false, false));
    __Corvid__::LogPrintf("new");
    __Corvid__::StopLog(false);
    // The old text has no newline at its end, so the first new record brings the separator itself.
    // Mode 0 keeps what is there; mode 1 below clears it.
    EXPECT_EQ("old\nnew", File());
    ASSERT_TRUE(__Corvid__::StartLog(path, 1, 0, false, false));
    __Corvid__::LogPrintf("only");
    EXPECT_EQ("only", File());
}

TEST_F(LogTest, RecordsAreCutAt1024Bytes)
{
    ASSERT_TRUE(__Corvid__::StartLog(path, 1, 0, true, false));
    __Corvid__::LogPrintf("%s", std::string(2000, 'z').c_str());
    std::string file = File();
    // The cut counts the stamp: 24 bytes of stamp and 1000 of the 2000 z's make 1024.
    EXPECT_EQ(1024u, file.size());
    EXPECT_EQ(0u, file.find(kStamp));
}

TEST_F(LogTest, UnopenableFileFailsTheStart)
{
    fmx::FilePath missing;
    ASSERT_TRUE(missing.AssignSystemPath("/Users/tester/no such folder/x.log"));
    // The same failure shows in two ways: StartLog turns it into false and leaves no current log,
    // while the LogStream constructor throws.
    EXPECT_FALSE(__Corvid__::StartLog(missing, 0, 0, false, true));
    EXPECT_EQ(nullptr, __Corvid__::CurrentLog());
    EXPECT_THROW(LogStream(missing, 0, 0), std::runtime_error);
}

// A negative count reads to the end, where the result is -4; stopping earlier because the count is
// met gives 0. In the first row the empty line counts as one of the two, but since the output is
// still empty no separator is added, so the text is "a" and not a newline followed by "a".
TEST_F(LogTest, ReadingLines)
{
    const struct {
        const char* file;
        int32_t count;
        const char* lines;
        int32_t result;
    } rows[] = {
        {"\na\nb", 2, "a", 0},
        {"a\nb\nc", 2, "a\nb", 0},
        {"a\nb\nc", -1, "a\nb\nc", -4},
        {"a\nb\nc", 0, "", 0},
        {"a\n\nc", -1, "a\n\nc", -4},
        {"", 1, "", -4},
    };
    for (const auto& r : rows) {
        sandbox.WriteFile(kLog, r.file);
        LogStream log(path, 0, 0);
        // Starts at a value outside the expected results, so a result left unset would show.
        int32_t result = 99;
        EXPECT_EQ(r.lines, Lines(log, r.count, &result)) << r.file;
        EXPECT_EQ(r.result, result) << r.file;
    }
}

TEST_F(LogTest, ReadingStopsAtTheReadBoundAndGoesOnPastALongLine)
{
    const std::string longLine(LogStream::kMaxReadTotal + 5000, 'x');
    // Two such lines exceed the bound together: twice half the bound plus 1 is already too long,
    // before the separator. One alone fits.
    const std::string half(LogStream::kMaxReadTotal / 2 + 1, 'h');
    sandbox.WriteFile(kLog, half + "\n" + half + "\n" + longLine + "\nafter");
    LogStream log(path, LogStream::kMaxLimit, 0);
    int32_t result = 99;
    EXPECT_EQ(half, Lines(log, -1, &result));  // the second half line would pass the bound
    EXPECT_EQ(-5, result);
    // The line that did not fit was left unread, so this call gets it whole. The result -5 above
    // therefore means that more text can be read, unlike -4.
    EXPECT_EQ(half, Lines(log, 1, &result));
    EXPECT_EQ(0, result);
    // Alone, the long line comes cut at the bound; the next call reads on after it.
    EXPECT_EQ(longLine.substr(0, LogStream::kMaxReadTotal), Lines(log, -1, &result));
    EXPECT_EQ(-5, result);
    EXPECT_EQ("after", Lines(log, -1, &result));
    EXPECT_EQ(-4, result);
}

// Its exception must be caught by the task manager; the message "disk gone" is expected in the
// log.
void FailingTask(unsigned char, __Corvid__::DeferredTaskMgr::TaskLink&) { throw std::runtime_error("disk gone"); }

TEST_F(LogTest, FailingDeferredTaskIsNamedInTheLog)
{
    ASSERT_TRUE(__Corvid__::StartLog(path, 1, 0, false, false));
    __Corvid__::DeferredTaskMgr::Create();
    // Priority 4 and the idle mask reappear in the message as "priority 4, events 8", and Run(1)
    // as "host call 1". The task's address differs between runs, so only its beginning is checked.
    __Corvid__::DeferredTaskMgr::GetInstance().AddTask(&FailingTask, 4, __Corvid__::DeferredTaskMgr::kIdleMask, 1000000);
    __Corvid__::DeferredTaskMgr::GetInstance().Run(1);
    __Corvid__::DeferredTaskMgr::Destroy();
    const std::string file = File();
    EXPECT_NE(file.find("Deferred task 0x"), std::string::npos) << file;
    EXPECT_NE(file.find("(priority 4, events 8) failed after host call 1: disk gone; ended"), std::string::npos) << file;
}

TEST_F(LogTest, SeekingLines)
{
    sandbox.WriteFile(kLog, "a\nb\nc");
    LogStream log(path, 0, 0);
    // The first argument picks the origin: 0 is the start, 1 the current position, 2 the end. The
    // second is the number of lines to skip, so skipping 2 from the start leaves "c".
    EXPECT_EQ(0, log.SeekLines(0, 2));
    EXPECT_EQ("c", Lines(log, -1));
    EXPECT_EQ(0, log.SeekLines(0, -1));  // a negative count does nothing
    EXPECT_EQ(0, log.SeekLines(0, 1));
    EXPECT_EQ(0, log.SeekLines(1, 1));
    EXPECT_EQ("c", Lines(log, 1));
    // The file has three lines, so skipping four runs into the end and answers -4.
    EXPECT_EQ(-4, log.SeekLines(0, 4));
    EXPECT_EQ(0, log.SeekLines(2, 0));
    EXPECT_EQ("", Lines(log, 1));
}

TEST_F(LogTest, HostTextSinkTurnsLineBreaksIntoCR)
{
    sandbox.WriteFile(kLog, "a\nb");
    LogStream log(path, 0, 0);
    fmx::TextAutoPtr text;
    // Old content must be replaced, not appended to: the result has 3 units, with a carriage
    // return in place of the newline.
    text->Assign("stale");
    EXPECT_EQ(-4, log.ReadLines(*text, -1));
    ASSERT_EQ(3u, text->GetSize());
    uint16_t units[3];
    text->GetUnicode(units, 0, 3);
    EXPECT_EQ(u"a\rb", std::u16string(units, units + 3));
}

TEST_F(LogTest, SizeLimitDropsOldestLinesAndCompactsAtOneAndAHalf)
{
    const size_t kLine = 100;  // 101 bytes with its separator
    // LogStream takes the limit before the mode, the reverse of StartLog. Mode 1 starts with an
    // empty file.
    LogStream log(path, 65536, 1);
    int last = -1;
    // Stops just past 65536 + 16000 = 81536 bytes, which is over the limit but below the
    // compaction point of one and a half times the limit, 98304.
    while (log.End() <= 65536 + 16000)
        ASSERT_EQ(0, log.Write(Record(++last, kLine).data(), kLine));
    ASSERT_EQ(0, log.Flush());
    // Beyond the limit by less than half: the dropped lines are still in the file, but reading
    // starts at the oldest kept line.
    EXPECT_GT(log.Head(), 0);
    EXPECT_EQ(size_t(log.End()), File().size());
    std::string live = Lines(log, -1);
    EXPECT_LE(live.size(), 65536u);
    // Dropping lines may free at most a little more than needed, so the kept text stays within two
    // lines, 202 bytes, of the limit.
    EXPECT_GT(live.size(), 65536u - 2 * (kLine + 1));
    // The last line has no separator, so adding 1 gives a multiple of 101 when no line was cut in
    // the middle.
    EXPECT_EQ(0u, (live.size() + 1) % (kLine + 1)) << "whole lines only";
    EXPECT_EQ(Record(last, kLine), live.substr(live.size() - kLine));

    // Beyond it by half: the live part moves to the file's start.
    while (log.Head() != 0)
        ASSERT_EQ(0, log.Write(Record(++last, kLine).data(), kLine));
    ASSERT_EQ(0, log.Flush());
    std::string file = File();
    int first = std::atoi(file.c_str());
    EXPECT_EQ(Record(first, kLine) + "\n", file.substr(0, kLine + 1));
    // Counts back from End() and not from the file's size, so bytes lying behind the live part do
    // not matter here. After Close the file itself must be within the limit.
    EXPECT_EQ(Record(last, kLine), file.substr(log.End() - kLine, kLine));
    log.Close();
    EXPECT_LE(File().size(), 65536u);
    EXPECT_EQ(Record(last, kLine), File().substr(File().size() - kLine));
}

TEST_F(LogTest, AppendingToAnOversizedFileTrimsItToWholeLines)
{
    // 1000 records of 99 bytes with separators come to 99999 bytes. Every record begins at a
    // multiple of 100, which the later check uses: the first 100 bytes kept must be found at such
    // a position. At most 655 whole records, 65499 bytes, fit the limit.
    std::string big;
    for (int i = 0; i < 1000; ++i)
        big += (i ? "\n" : "") + Record(i, 99);
    sandbox.WriteFile(kLog, big);
    {
        LogStream log(path, 65536, 0);
        // The trim happens on opening, before anything is written, and leaves the kept part at the
        // start of the file.
        EXPECT_EQ(0, log.Head());
    }
    std::string file = File();
    EXPECT_LE(file.size(), 65536u);
    EXPECT_EQ(0u, big.find(file.substr(0, 100)) % 100);
    EXPECT_EQ(Record(999, 99), file.substr(file.size() - 99));
}

TEST_F(LogTest, WriteErrorReopensKeepingFlushedRecords)
{
    ASSERT_TRUE(__Corvid__::StartLog(path, 1, 0, false, false));
    __Corvid__::LogPrintf("one");
    __Corvid__::LogPrintf("two");
    ASSERT_EQ("one\ntwo", File());

    // The file may not grow: the next record cannot reach the disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Exactly the 7 bytes of "one\ntwo", so no further byte can be written. Only the soft limit is
    // lowered, which lets the process raise it again afterwards.
    small.rlim_cur = 7;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    int result = __Corvid__::LogPrintf("%s", std::string(100, 'x').c_str());
    setrlimit(RLIMIT_FSIZE, &saved);

    // The failed record is lost, but the log is open again and the two earlier records are intact;
    // the next record follows them with a normal separator.
    EXPECT_EQ(LogStream::kReopened, result);
    EXPECT_EQ("one\ntwo", File());
    __Corvid__::LogPrintf("three");
    EXPECT_EQ("one\ntwo\nthree", File());
}

TEST_F(LogTest, ErrorEmptiesTheFileOnlyWhenItCannotBeCut)
{
    ASSERT_TRUE(__Corvid__::StartLog(path, 1, 0, false, false));
    __Corvid__::LogPrintf("one");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 3;
    // With the file limited to the 3 bytes of "one" and cutting it back made to fail as well, the
    // log has no way to restore its last good length. It falls back to an empty file, so "two"
    // ends up alone.
    mac::testing::InjectFileError("FSSetForkSize", ioErr);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    int result = __Corvid__::LogPrintf("%s", std::string(100, 'x').c_str());
    setrlimit(RLIMIT_FSIZE, &saved);
    mac::testing::ClearFileErrors();
    EXPECT_EQ(LogStream::kReopened, result);
    __Corvid__::LogPrintf("two");
    EXPECT_EQ("two", File());
}

// Hosts sharing one installation write one log: each a process of its own with its own log open,
// all writing at once, together well past the bound.
TEST_F(LogTest, RecordsOfSeveralProcessesLandWholeOneAfterAnother)
{
    constexpr int kProcesses = 8;
    int start[2];
    ASSERT_EQ(0, pipe(start));
    std::vector<pid_t> writers;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        ASSERT_NE(-1, child);
        if (child == 0) {
            // Each child closes its copy of the write end. A copy left open would keep the pipe
            // from reaching its end, and the read below would block forever.
            close(start[1]);
            char go;
            (void)!read(start[0], &go, 1);  // all start when the pipe closes
            // Mode 0 is needed here: a process that started with mode 1 would empty the file under
            // the others.
            bool ok = __Corvid__::StartLog(path, 0, sharedlog::kLimit, false, false);
            for (int r = 1; ok && r <= sharedlog::kRecords; ++r)
                ok = __Corvid__::LogPrintf("%s", sharedlog::Record(p, r).c_str()) == 0;
            ok = __Corvid__::StopLog(false) && ok;
            // Ends the child at once, without running the fixture's teardown or destructors on
            // things the parent still uses. The exit status carries the result back.
            std::_Exit(ok ? 0 : 1);
        }
        writers.push_back(child);
    }
    close(start[0]);
    close(start[1]);
    // One deadline serves all the writers together. Polling with WNOHANG keeps a stuck writer from
    // hanging the test; it is killed and then waited for, so no zombie remains.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (pid_t writer : writers) {
        int status = 0;
        while (waitpid(writer, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            usleep(10000);
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(writer, SIGKILL);
            waitpid(writer, &status, 0);
            ADD_FAILURE() << "a writer did not end in time";
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
        }
    }
    sharedlog::ExpectWholeRunsOfRecords(File());
}

TEST_F(LogTest, OneLockHolderAtATime)
{
    sandbox.WriteFile(kLog, "x");
    // The helper gets the real path on disk, because it works on the file itself and not through
    // the sandbox's view.
    sharedlog::ExpectOneLockHolderAtATime(sandbox.HostPath(kLog).c_str());
}

}  // namespace
