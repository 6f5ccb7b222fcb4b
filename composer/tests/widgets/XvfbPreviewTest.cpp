// A menu bar preview on a real X server: the preview bar in its window with its first menu open.
#include "XvfbFixture.h"

namespace {

TEST(PreviewOnX, ShowsThePreviewBarWithItsFirstMenuOpen)
{
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::filesystem::path shot = std::filesystem::path(SCREENSHOT_DIR) / "menu-bar-preview.png";
    std::filesystem::create_directories(shot.parent_path());
    std::filesystem::remove(shot);

    const pid_t viewer = Spawn({PREVIEW_VIEWER, "--screenshot", shot.string(), PREVIEW_SAMPLE},
                               {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb",
                                "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS ":print_suppressions=0"});
    ASSERT_NE(viewer, 0);
    ASSERT_EQ(WaitFor(viewer, 60), 0) << "the preview program failed or hung";
    ExpectNotBlank(shot);
}

}  // namespace
