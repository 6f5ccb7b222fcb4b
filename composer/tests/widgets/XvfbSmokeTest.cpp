// The outline window on a real X server: a private Xvfb display that the server chooses itself
// (so tests running side by side never share one), the window opened on it, and a screenshot of
// the screen that must show more than a blank background.
#include "XvfbFixture.h"

namespace {

TEST(OutlineWindowOnX, ShowsTheOutline)
{
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path shot = std::filesystem::path(SCREENSHOT_DIR) / "outline-window.png";
    std::filesystem::create_directories(shot.parent_path());
    std::filesystem::remove(shot);

    const pid_t viewer = Spawn({OUTLINE_VIEWER, "--screenshot", shot.string(), SAMPLE_FILE},
                               {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb",
                                "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS ":print_suppressions=0"});
    ASSERT_NE(viewer, 0);
    ASSERT_EQ(WaitFor(viewer, 60), 0) << "the window program failed or hung";

    ExpectNotBlank(shot);
}

}  // namespace
