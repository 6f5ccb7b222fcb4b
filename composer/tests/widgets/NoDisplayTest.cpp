// The composer and both viewers started where no X display answers: each says so and ends with
// status 1, before the toolkit aborts.
#include "XvfbFixture.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(NoDisplay, EachProgramSaysSoAndEndsWithStatus1)
{
    const fs::path output = fs::temp_directory_path() / ("loomwright-no-display-" + std::to_string(getpid()));
    struct Case {
        const char* program;
        const char* display;
        const char* said;
    };
    const Case cases[] = {
        {COMPOSER, ":99999", "loomwright: no X display answered at DISPLAY=:99999"},
        {OUTLINE_VIEWER, ":99999", "loomwright-outline: no X display answered at DISPLAY=:99999"},
        {PREVIEW_VIEWER, ":99999", "loomwright-preview: no X display answered at DISPLAY=:99999"},
        {COMPOSER, "", "loomwright: no X display is set"},
    };
    for (const Case& c : cases) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The toolkit's default platform, as a person's session has it.
        const pid_t pid = Spawn({c.program, SAMPLE_FILE},
                                {"DISPLAY=" + std::string(c.display), "QT_QPA_PLATFORM=", "XDG_SESSION_TYPE="}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_NE(pid, 0) << c.program;
        EXPECT_EQ(WaitFor(pid, 30), 1) << c.program << " " << c.display << " (134: the toolkit aborted)";
        std::ifstream in(output);
        std::ostringstream said;
        said << in.rdbuf();
        EXPECT_EQ(said.str().rfind(c.said, 0), 0u) << c.program << " said: " << said.str();
    }
    fs::remove(output);
}

}  // namespace
