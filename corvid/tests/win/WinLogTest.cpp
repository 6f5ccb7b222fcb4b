// The log shared by several host processes on Windows (hosts of one installation, a terminal
// server): each process writes through its own open log, all at once. The writers are this
// program started again with KST_LOG_WRITER set.
#include "corvid/Log.h"
#include "corvid/LogStream.h"
#include "../SharedLogRecords.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Several copies of this executable write numbered records to one log at the same time, and the
// parent then checks the resulting text. The environment carries the instructions: the log's and
// the event's names are set once, the writer's number only around each start. In a copy the test
// body becomes RunWriter, which ends the process without returning to gtest. The parent sets the
// event after the last start, waits for the processes and only then reads the file. The second
// test runs the lock check on a small file of its own.
constexpr int kProcesses = 6;
const char kWriterVariable[] = "KST_LOG_WRITER";  // the writer's number
const char kFileVariable[] = "KST_LOG_FILE";
const char kStartVariable[] = "KST_LOG_START";    // the event that starts every writer at once

// A writer: its records through the process-wide log, then the end. The exit code tells.
[[noreturn]] void RunWriter(int p)
{
    HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, std::getenv(kStartVariable));
    // The wait is bounded, so a writer whose parent died before setting the event still ends, with
    // code 2.
    if (!go || WaitForSingleObject(go, 60000) != WAIT_OBJECT_0)
        ExitProcess(2);
    fmx::FilePath path;
    bool ok = path.AssignSystemPath(std::getenv(kFileVariable)) &&
              __Corvid__::StartLog(path, 0, sharedlog::kLimit, false, false);
    for (int r = 1; ok && r <= sharedlog::kRecords; ++r)
        ok = __Corvid__::LogPrintf("%s", sharedlog::Record(p, r).c_str()) == 0;
    // StopLog stands before the && so that it runs even when starting or writing failed.
    ok = __Corvid__::StopLog(false) && ok;
    ExitProcess(ok ? 0 : 1);
}

std::string ReadAll(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

HANDLE StartWriter(const std::string& program, int p)
{
    SetEnvironmentVariableA(kWriterVariable, std::to_string(p).c_str());
    // The filter must match the test's name below, or the copy would never reach RunWriter.
    std::string command = "\"" + program + "\" --gtest_filter=WinLog.RecordsOfSeveralProcessesLandWholeOneAfterAnother";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    // The null environment argument gives the child the parent's variables as they are now, so the
    // number must be set before this call.
    const BOOL made = CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &started);
    SetEnvironmentVariableA(kWriterVariable, nullptr);
    if (!made)
        return nullptr;
    // Only the process handle goes back; the caller closes it.
    CloseHandle(started.hThread);
    return started.hProcess;
}

TEST(WinLog, RecordsOfSeveralProcessesLandWholeOneAfterAnother)
{
    if (const char* writer = std::getenv(kWriterVariable))
        RunWriter(std::atoi(writer));

    char temporary[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(sizeof temporary, temporary));
    const std::string id = std::to_string(GetCurrentProcessId());
    const std::string folder = std::string(temporary) + "corvid-log-" + id;
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string log = folder + "\\Trellium.log";
    DeleteFileA(log.c_str());
    const std::string startName = "corvid-log-start-" + id;
    // Manual reset: one SetEvent releases every writer, also one that starts waiting later. It
    // must exist before the first start, because writers only open it.
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, startName.c_str());
    ASSERT_NE(nullptr, go);
    SetEnvironmentVariableA(kFileVariable, log.c_str());
    SetEnvironmentVariableA(kStartVariable, startName.c_str());
    char program[MAX_PATH];
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, program, sizeof program));

    std::vector<HANDLE> writers;
    for (int p = 0; p < kProcesses; ++p) {
        HANDLE writer = StartWriter(program, p);
        EXPECT_NE(nullptr, writer);
        if (writer)
            writers.push_back(writer);
    }
    SetEvent(go);
    for (HANDLE writer : writers) {
        if (WaitForSingleObject(writer, 120000) != WAIT_OBJECT_0) {
            TerminateProcess(writer, 3);
            ADD_FAILURE() << "a writer did not end in time";
        }
        // No writer exits with 99, so a failed query cannot pass as success.
        DWORD code = 99;
        GetExitCodeProcess(writer, &code);
        EXPECT_EQ(0u, code) << "a writer failed";
        CloseHandle(writer);
    }
    CloseHandle(go);
    sharedlog::ExpectWholeRunsOfRecords(ReadAll(log));
    DeleteFileA(log.c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST(WinLog, OneLockHolderAtATime)
{
    if (std::getenv(kWriterVariable))
        return;  // a writer of the test above
    char temporary[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(sizeof temporary, temporary));
    const std::string name = std::string(temporary) + "corvid-log-lock-" + std::to_string(GetCurrentProcessId());
    // The temporary stream closes at the end of this statement, before the lock check opens the
    // file by name.
    std::ofstream(name, std::ios::binary) << "x";
    sharedlog::ExpectOneLockHolderAtATime(name.c_str());
    DeleteFileA(name.c_str());
}

}  // namespace
