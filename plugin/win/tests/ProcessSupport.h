// This test program's own things (its folder, its grabber window) and the programs it starts
// beside itself, their output and errors going into a pipe it reads.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace wintest {

// The file of that name in this program's folder.
inline std::string BesideThisProgram(const std::string& name)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1) + name;
}

// The class of the plug-in's grabber window, which other processes look for.
inline constexpr char kGrabberClass[] = "Kestro Trellium 2.0 Grabber6";

// This process's grabber window, or null: other test hosts may run beside this one.
inline HWND OurGrabber()
{
    for (HWND w = nullptr; (w = FindWindowExA(nullptr, w, kGrabberClass, nullptr));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == GetCurrentProcessId())
            return w;
    }
    return nullptr;
}

// Registers the grabber's class as another module of this process would, so that the plug-in
// cannot make its own; false when it is taken already.
inline bool TakeGrabberClass()
{
    WNDCLASSEXA other = {};
    other.cbSize = sizeof other;
    other.style = CS_GLOBALCLASS;
    other.lpfnWndProc = DefWindowProcA;
    other.hInstance = GetModuleHandleA(nullptr);
    other.lpszClassName = kGrabberClass;
    return RegisterClassExA(&other) != 0;
}

class ChildProcess {
public:
    // Starts the command line with a pipe of pipeSize bytes (0: the system's default) for what it
    // writes; throws, naming what was to be started, when the pipe or the process cannot be made.
    ChildProcess(std::string command, DWORD pipeSize, const std::string& what)
    {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&read_, &writeEnd, &inherit, pipeSize))
            throw std::runtime_error("no pipe");
        SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        PROCESS_INFORMATION process = {};
        const bool started =
            CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
        CloseHandle(writeEnd);
        if (!started) {
            CloseHandle(read_);
            throw std::runtime_error("cannot start " + what);
        }
        CloseHandle(process.hThread);
        process_ = process.hProcess;
        id_ = process.dwProcessId;
        thread_ = process.dwThreadId;
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        Stop();
        CloseHandle(process_);
        CloseHandle(read_);
    }

    HANDLE Process() const { return process_; }
    DWORD Id() const { return id_; }
    DWORD MainThread() const { return thread_; }

    // Ends the program with exit code 99 when it still runs.
    void Stop()
    {
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0)
            TerminateProcess(process_, 99);
    }
    // What it wrote, read until the pipe closes (at its end).
    std::string Output()
    {
        std::string out;
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(read_, chunk, sizeof chunk, &got, nullptr) && got)
            out.append(chunk, got);
        return out;
    }

private:
    HANDLE process_ = nullptr, read_ = nullptr;
    DWORD id_ = 0, thread_ = 0;
};

}  // namespace wintest
