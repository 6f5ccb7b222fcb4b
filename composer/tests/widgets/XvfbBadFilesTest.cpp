// The composer and both viewers given what is no menu document: a pipe nobody writes to, an
// endless device through a link, a folder, a file far too large, a file they may not read. Each
// must end with its message and exit status 1, never wait for a writer or read without end. A
// program that hangs all the same is ended by the test, on every way out of it.
#include "XvfbFixture.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class BadFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFolder = fs::temp_directory_path() / ("loomwright-bad-files-" + std::to_string(getpid()));
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
        fs::permissions(mFolder, fs::perms::all);  // a plain user reaches the files too
        ASSERT_EQ(::mkfifo((mFolder / "pipe.trmb").c_str(), 0666), 0);
        fs::create_symlink("/dev/zero", mFolder / "zero.trmb");
        fs::create_directories(mFolder / "folder.trmb");
        std::ofstream(mFolder / "huge.trmb").close();
        fs::resize_file(mFolder / "huge.trmb", 100 * 1024 * 1024);
        std::ofstream(mFolder / "secret.trmb") << "FM_MENUBAR ()\r{\r}\r";
        ::chmod((mFolder / "secret.trmb").c_str(), 0);
    }
    void TearDown() override { fs::remove_all(mFolder); }

    // The program with the file; for the unreadable file as a plain user, whom the permission
    // bits stop (they do not stop the superuser). The change of user clears the tie to the test
    // process, so it is made again after it.
    std::vector<std::string> Command(const std::string& program, const std::string& file) const
    {
        if (file == "secret.trmb" && ::geteuid() == 0)
            return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--pdeathsig", "KILL",
                    program, (mFolder / file).string()};
        return {program, (mFolder / file).string()};
    }

    static constexpr const char* kFiles[] = {"pipe.trmb", "zero.trmb", "folder.trmb", "huge.trmb", "secret.trmb"};
    fs::path mFolder;
};

TEST_F(BadFiles, ViewersSayWhyAndEnd)
{
    for (const char* viewer : {OUTLINE_VIEWER, PREVIEW_VIEWER}) {
        for (const char* file : kFiles) {
            const fs::path output = mFolder / "stderr.txt";
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            StartedProgram program(Command(viewer, file), {"QT_QPA_PLATFORM=offscreen"}, &actions);
            posix_spawn_file_actions_destroy(&actions);
            ASSERT_NE(program.Pid(), 0);
            EXPECT_EQ(program.Wait(30), 1) << viewer << " " << file << " (-1: it hung)";
            EXPECT_EQ(ReadText(output).rfind("Can not open document: \"" + std::string(file) + "\": ", 0), 0u)
                << viewer << " " << file << ": " << ReadText(output);
        }
    }
}

// The composer shows its alert; once the person presses Return it ends with status 1.
TEST_F(BadFiles, TheComposerAlertsAndEnds)
{
#if defined(__SANITIZE_ADDRESS__)
    // Each start of the composer on X takes most of a minute when every byte it touches is
    // checked; the plain build runs this test, the viewers' test runs in both.
    GTEST_SKIP() << "too slow under the sanitizers";
#endif
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::string display = "DISPLAY=" + server.Display();
    const fs::path config = mFolder / "config";
    fs::create_directories(config);
    fs::permissions(config, fs::perms::all);
    for (const char* file : kFiles) {
        StartedProgram composer(Command(COMPOSER, file),
                                {display, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + config.string(),
                                 "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS ":print_suppressions=0"});
        ASSERT_NE(composer.Pid(), 0);
        // The alert's window, found by the process that shows it (setpriv becomes the program).
        std::string window;
        for (int tenth = 0; tenth < 300 && window.empty(); ++tenth) {
            usleep(100000);
            const std::string search = "DISPLAY=" + server.Display() + " xdotool search --onlyvisible --pid " +
                                       std::to_string(composer.Pid()) + " 2>/dev/null | head -n 1";
            if (FILE* found = popen(search.c_str(), "r")) {
                char line[64] = {};
                if (fgets(line, sizeof line, found) != nullptr)
                    window = std::string(line, strcspn(line, "\n"));
                pclose(found);
            }
        }
        ASSERT_FALSE(window.empty()) << file << ": no alert came";
        const std::string press = "DISPLAY=" + server.Display() + " xdotool windowfocus --sync " + window + " key Return";
        EXPECT_EQ(std::system(press.c_str()), 0) << file;
        EXPECT_EQ(composer.Wait(30), 1) << file << " (-1: it did not end)";
    }
}

}  // namespace
