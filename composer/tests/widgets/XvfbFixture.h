// Tests of the composer on a real X server: a private Xvfb display that the server chooses itself
// (so tests running side by side never share one), programs started on it, and a check that a
// screenshot shows more than a blank background.
#pragma once

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Runs a program tied to the test process: the system kills it when the test process ends,
// however that ends (a test that runs into its ctest timeout is killed without a word). Answers
// its process id (0 when it cannot start); setpriv becomes the program, so the id is the
// program's.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<std::string> tied{"setpriv", "--pdeathsig", "KILL"};
    tied.insert(tied.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (const std::string& arg : tied)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e != nullptr; ++e)
        envText.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

// Waits for a process at most `seconds`; answers its exit status, or -1 when it did not end.
inline int WaitFor(pid_t pid, int seconds)
{
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(100000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// A program a test started, killed when this goes unless it was waited for: an assertion that
// ends the test early leaves nothing running.
class StartedProgram {
public:
    StartedProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const posix_spawn_file_actions_t* actions = nullptr)
        : mPid(Spawn(args, extraEnv, actions))
    {
    }
    ~StartedProgram()
    {
        if (mPid != 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    pid_t Pid() const { return mPid; }
    // WaitFor on it; it is gone afterwards either way.
    int Wait(int seconds) { return WaitFor(std::exchange(mPid, 0), seconds); }

private:
    pid_t mPid;
};

// A private X server; it writes the display number it chose to a pipe (-displayfd).
class PrivateXServer {
public:
    PrivateXServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        mPid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                     {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (mPid != 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            mDisplay = ":" + number;
    }
    ~PrivateXServer()
    {
        if (mPid != 0) {
            kill(mPid, SIGTERM);
            WaitFor(mPid, 10);
        }
    }
    const std::string& Display() const { return mDisplay; }

private:
    pid_t mPid = 0;
    std::string mDisplay;
};

// A screenshot that shows more than the background: a window with its text.
inline void ExpectNotBlank(const std::filesystem::path& shot)
{
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull()) << "no screenshot";
    // Not blank: besides the background the screen holds a window with rows, text and icons.
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ++colours[image.pixel(x, y)];
    int background = 0;
    for (const auto& [colour, count] : colours)
        background = std::max(background, count);
    const int samples = (image.width() / 2) * (image.height() / 2);
    EXPECT_GT(colours.size(), 8u);
    EXPECT_GT(samples - background, samples / 20) << "the screen is nearly one colour";
}
