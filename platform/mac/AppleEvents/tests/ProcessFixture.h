// A private registry folder per test and a child process that takes Apple events.
#pragma once

#include <mac/AppleEvents.h>
#include <mac/testing/AppleEvents.h>
#include <mac/testing/Processes.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// A fresh registry folder for the test, removed afterwards.
struct RegistryFolder {
    std::string path;
    RegistryFolder()
    {
        char pattern[] = "/tmp/kst-registry-XXXXXX";
        path = mkdtemp(pattern);
        path += "/r";
        mac::testing::SetProcessRegistryFolder(path);
    }
    ~RegistryFolder()
    {
        mac::testing::SetProcessRegistryFolder("");
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
};

// A forked process that installs its handlers, listens and serves until it is told to quit
// ('test'/'quit') or ten seconds pass; it may first let `serveAfterMs` pass without accepting.
class ChildProcess {
public:
    ChildProcess(OSType type, OSType creator, const std::string& name, const std::function<void()>& install,
                 int serveAfterMs = 0)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            mac::testing::ResetAppleEvents();
            mac::testing::SetCurrentProcessIdentity(type, creator, name, "");
            install();
            AEInstallEventHandler('test', 'quit', Quit, nullptr, false);
            char ok = mac::testing::StartAppleEventListening() ? 1 : 0;
            if (write(ready[1], &ok, 1) != 1)
                _exit(2);
            usleep(static_cast<useconds_t>(serveAfterMs) * 1000);
            for (int i = 0; i < 200 && !quit; ++i)
                mac::testing::ServeAppleEvents(50);
            mac::testing::StopAppleEventListening();
            _exit(0);
        }
        close(ready[1]);
        char ok = 0;
        started_ = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
    }
    ~ChildProcess()
    {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return started_; }
    pid_t Pid() const { return pid_; }
    ProcessSerialNumber Serial() const { return {0, static_cast<UInt32>(pid_)}; }
    // Kills the process without letting it clean up its registry entry.
    void Kill()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }
    void Reap()
    {
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }

private:
    static inline bool quit = false;
    static OSErr Quit(const AppleEvent*, AppleEvent*, SRefCon)
    {
        quit = true;
        return noErr;
    }
    pid_t pid_ = -1;
    bool started_ = false;
    bool reaped_ = false;
};
