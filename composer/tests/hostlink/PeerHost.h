// The simulated host with the plug-in's service in a process of its own, for tests that talk to
// it through the host link.
#pragma once

#include <mac/testing/Processes.h>

#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

// The simulated host in a second process, serving until it is destroyed.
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
        char ready[6] = {};
        mReady = read(output[0], ready, 5) == 5 && std::string(ready) == "ready";
        close(output[0]);
    }
    ~PeerHost()
    {
        if (mInput >= 0)
            close(mInput);
        if (mPid > 0)
            waitpid(mPid, nullptr, 0);
    }
    bool Ready() const { return mReady; }

private:
    pid_t mPid = -1;
    int mInput = -1;
    bool mReady = false;
};
