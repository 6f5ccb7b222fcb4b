// Loomwright used as a person would, on a private X server: the driver makes, saves and reopens a
// menu bar; the saved file must be the golden file, and the screenshots are kept as test output.
#include "XvfbFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LoomwrightOnX, AMenuBarIsMadeSavedAndOpenedAgain)
{
#if defined(__SANITIZE_ADDRESS__)
    // Qt's file dialog first reads the system's whole MIME database, which takes minutes when
    // every byte it touches is checked; the plain build runs this test.
    GTEST_SKIP() << "too slow under the sanitizers";
#endif
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path shots = std::filesystem::path(SCREENSHOT_DIR) / "person";
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("loomwright-person-" + std::to_string(getpid()));
    std::filesystem::remove_all(shots);
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(shots);
    std::filesystem::create_directories(home / "config");
    const std::filesystem::path saved = home / "person.trmb";

    const pid_t driver = Spawn({PERSON_DRIVER, saved.string(), shots.string()},
                                      {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb",
                                       "XDG_CONFIG_HOME=" + (home / "config").string(),
                                       "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS ":print_suppressions=0"});
    ASSERT_NE(driver, 0);
    ASSERT_EQ(WaitFor(driver, 90), 0) << "the driver failed a step or hung (its output says which)";
    EXPECT_EQ(ReadFile(saved), ReadFile(GOLDEN_FILE));
    for (const char* shot : {"1-new-document.png", "2-code.png", "3-outline.png", "4-save-dialog.png", "5-reopened.png"})
        EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
    EXPECT_TRUE(std::filesystem::exists(home / "config" / "com.kestro.loomwright.plist")) << "the recent list was stored";
    std::filesystem::remove_all(home);
}

}  // namespace
