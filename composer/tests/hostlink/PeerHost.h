// The simulated host with the plug-in's service in a process of its own, for tests that talk to
// it through the host link.
#pragma once

#include <mac/testing/Processes.h>

#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// A process registry of the test suite's own, so that peers of other test runs are not found.
struct PrivateProcessRegistry {
    static void Begin()
    {
        char pattern[] = "/tmp/loomwright-registry-XXXXXX";
        folder = mkdtemp(pattern);
        mac::testing::SetProcessRegistryFolder(folder + "/r");
    }
    static void End()
    {
        mac::testing::SetProcessRegistryFolder("");
        std::filesystem::remove_all(folder);
    }
    static inline std::string folder;
};

// The simulated host in a second process, serving until it is destroyed; its log is read as it
// grows.
class PeerHost {
public:
    explicit PeerHost(std::initializer_list<std::string> options)
    {
        std::vector<std::string> args{HOST_PEER, "--registry", mac::testing::ProcessRegistryFolder()};
        args.insert(args.end(), options);
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            return;
        mPid = fork();
        if (mPid == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            close(input[1]);
            close(output[0]);
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        mInput = input[1];
        mOutput = output[0];
        while (!mReady && ReadOutput(-1))
            for (; !mReady && !mLines.empty(); mLines.erase(mLines.begin()))
                mReady = mLines.front() == "ready";
    }
    ~PeerHost()
    {
        if (mInput >= 0)
            close(mInput);
        if (mPid > 0)
            waitpid(mPid, nullptr, 0);
        if (mOutput >= 0)
            close(mOutput);
    }
    bool Ready() const { return mReady; }
    // The host's log lines written since the last call. A handler logs before it answers, so
    // an event's effects are there once its send returned.
    std::vector<std::string> NewLogLines()
    {
        while (ReadOutput(0)) {
        }
        return std::exchange(mLines, {});
    }

private:
    // Reads what the host wrote within the wait (-1: until it writes); false when nothing came.
    bool ReadOutput(int waitMilliseconds)
    {
        pollfd output{mOutput, POLLIN, 0};
        char chunk[4096];
        if (mOutput < 0 || poll(&output, 1, waitMilliseconds) <= 0)
            return false;
        const ssize_t got = read(mOutput, chunk, sizeof chunk);
        if (got <= 0)
            return false;
        mPending.append(chunk, size_t(got));
        for (size_t end; (end = mPending.find('\n')) != std::string::npos; mPending.erase(0, end + 1))
            mLines.push_back(mPending.substr(0, end));
        return true;
    }

    pid_t mPid = -1;
    int mInput = -1;
    int mOutput = -1;
    bool mReady = false;
    std::string mPending;
    std::vector<std::string> mLines;
};
