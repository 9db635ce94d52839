// The second character viewer reached through the lobby's VIEWER page on the sample tree, its
// panel read from the frames the text layer draws: SELECT shows the panel in the frame that
// presses it, each frame prints the panel before it takes its keys, the cursor wraps from
// the number line to the blue line, START alone keeps the part running and SELECT with START
// goes back to the lobby; a second visit starts at number 0 with the panel hidden and keeps
// the cursor and the colours.
#include "tests/support/game_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "system/debug/dg_menu_system.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/system/ds_system.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/main/game_main.h"
#include "user/viewer/chara_viewer2/chara_viewer2_part.h"

namespace {

using part::DebugMenuPart;
using view_chr::CharaViewerPart2;

class CharaViewer2RunTest : public orvtest::GameRunTest {
protected:
    static constexpr u32 kB = 0x0002, kSelect = 0x0004, kStart = 0x0008, kRight = 0x0010, kLeft = 0x0020,
                         kUp = 0x0040, kDown = 0x0080;

    static void tap(u32 pad)
    {
        step(pad);
        step(0);
    }
    // The frame as it should look: the panel's four lines (none when empty) at column 1,
    // rows 2-5, in 12-point white cells on black (the empty scene draws nothing).
    static std::vector<u8> expectedFrame(const std::vector<std::string>& lines)
    {
        GlTestContext::Shared().BeginFrame();
        for (std::size_t i = 0; i < lines.size(); ++i)
            OS_DrawText(lines[i].c_str(), 12, static_cast<s32>((2 + i) * 12), 0xFFFFFFFF, 12);
        return GlTestContext::Shared().Read();
    }
    static std::vector<std::string> panel(int cursor, int number, int red, int green, int blue)
    {
        const char* names[] = {"CHARA", "R    ", "G    ", "B    "};
        const int values[] = {number, red, green, blue};
        std::vector<std::string> lines;
        for (int i = 0; i < 4; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "%c%s : [%02d]", i == cursor ? '>' : ' ', names[i], values[i]);
            lines.emplace_back(line);
        }
        return lines;
    }
    // True when the last frame shows exactly `lines` and nothing else.
    static bool shows(const std::vector<std::string>& lines)
    {
        const std::vector<u8> shown = GlTestContext::Shared().Read();
        return shown == expectedFrame(lines);
    }
    static void enterFromLobby()
    {
        ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
        for (int i = 0; i < 20; ++i) step();
        tap(kDown);  // VIEWER
        tap(kB);
        tap(kDown);  // CHARA VIEWER2, below the MAP VIEWER entry
        tap(kB);
        ASSERT_TRUE(runUntilPart(CharaViewerPart2::kPartId, 60));
        for (int i = 0; i < 20; ++i) step();
    }
};

TEST_F(CharaViewer2RunTest, PanelPrintsBeforeItsKeysAndASecondVisitKeepsCursorAndColours)
{
    gmSetStartAtLobby(true);
    enterFromLobby();
    ASSERT_EQ(gmGetCurrentPartId(), CharaViewerPart2::kPartId);
    // The main screen's backdrop: red 13, green 17, blue 14 (red in the low bits).
    EXPECT_EQ(GxGetBackdropColour(0), 13 | 17 << 5 | 14 << 10);
    EXPECT_TRUE(shows({})) << "the panel starts hidden";
    EXPECT_FALSE(dgIsEnabled()) << "the debug menu system is off while the viewer runs";
    ds::sys3d::PolarCamera& camera = CharaViewerPart2::instance().camera();

    // SELECT: the panel shows in the frame that pressed it.
    step(kSelect);
    EXPECT_TRUE(shows(panel(0, 0, 13, 17, 14)));
    step();
    // RIGHT: the frame prints the number it began with, the next frame the new one.
    step(kRight);
    EXPECT_TRUE(shows(panel(0, 0, 13, 17, 14)));
    step();
    EXPECT_TRUE(shows(panel(0, 1, 13, 17, 14)));
    // DOWN with LEFT: the cursor goes to red first, then red steps down; the backdrop follows.
    step(kDown | kLeft);
    EXPECT_TRUE(shows(panel(0, 1, 13, 17, 14)));
    step();
    EXPECT_TRUE(shows(panel(1, 1, 12, 17, 14)));
    EXPECT_EQ(GxGetBackdropColour(0), 12 | 17 << 5 | 14 << 10);
    // UP twice: to the number line, then past it to the blue line.
    tap(kUp);
    EXPECT_TRUE(shows(panel(0, 1, 12, 17, 14)));
    tap(kUp);
    EXPECT_TRUE(shows(panel(3, 1, 12, 17, 14)));
    // While the panel shows, the camera stays where it is: RIGHT on the number line changes
    // the number only.
    tap(kDown);
    const u16 angleShown = camera.angleY;
    tap(kRight);
    EXPECT_TRUE(shows(panel(0, 2, 12, 17, 14)));
    EXPECT_EQ(camera.angleY, angleShown);
    tap(kUp);
    // SELECT again hides the panel in that same frame.
    step(kSelect);
    EXPECT_TRUE(shows({}));
    step();
    // Hidden, the camera takes the pad: RIGHT turns it.
    tap(kRight);
    EXPECT_NE(camera.angleY, angleShown);

    // START alone: the camera goes back to its start every frame it is held, and the part
    // keeps running.
    camera.setDistance(50 * 4096);
    camera.setTargetXYZ(4096, 0, 4096);
    for (int i = 0; i < 3; ++i) step(kStart);
    EXPECT_EQ(camera.distance, 200 * 4096);
    EXPECT_EQ(camera.getTarget().x, 0);
    EXPECT_EQ(camera.getTarget().y, 10 * 4096);
    EXPECT_EQ(camera.getTarget().z, 0);
    EXPECT_EQ(camera.angleX, 0);
    EXPECT_EQ(camera.angleY, 32767);
    EXPECT_EQ(camera.angleZ, 0);
    step();
    EXPECT_EQ(gmGetCurrentPartId(), CharaViewerPart2::kPartId);
    // Leaving puts the game's frame rate back to 30.
    ds::CSystem::instance().setFrameRate(60);
    // SELECT with START: back to the lobby.
    step(kSelect | kStart);
    step();
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 60));
    EXPECT_EQ(GxGetBackdropColour(0), 0) << "put back on leaving";
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 30u);

    // The second visit: number 0, the panel hidden, the cursor and the colours kept.
    enterFromLobby();
    EXPECT_TRUE(shows({}));
    step(kSelect);
    EXPECT_TRUE(shows(panel(3, 0, 12, 17, 14)));
    EXPECT_EQ(GxGetBackdropColour(0), 12 | 17 << 5 | 14 << 10);
    step();
    gmSetStartAtLobby(false);
}

// Entering the viewer: the main screen fades in from black over 15 frames; the camera's near
// and far planes are 11.0 and 2048.0; the sub screen's backdrop stays black whatever the
// panel's colour.
TEST_F(CharaViewer2RunTest, FadesInOverFifteenFramesWithABlackSubBackdrop)
{
    gmSetStartAtLobby(true);
    // The game runs on from the suite's last test, which may have left the viewer running.
    if (gmGetCurrentPartId() == CharaViewerPart2::kPartId) {
        step(kSelect | kStart);
        step();
    }
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
    for (int i = 0; i < 20; ++i) step();
    tap(kDown);  // VIEWER
    tap(kB);
    tap(kDown);  // CHARA VIEWER2
    step(kB);
    int frames = 0;
    while (gmGetCurrentPartId() != CharaViewerPart2::kPartId && frames < 60) {
        step();
        ++frames;
    }
    ASSERT_EQ(gmGetCurrentPartId(), CharaViewerPart2::kPartId);
    std::vector<int> brightness;
    for (int i = 0; i < 20; ++i) {
        brightness.push_back(dgs::FadeRecord(0).current);
        step();
    }
    EXPECT_EQ(brightness.front(), -16);
    EXPECT_LT(brightness[14], 0);
    EXPECT_EQ(brightness[15], 0) << ::testing::PrintToString(brightness);
    const ds::sys3d::PolarCamera& camera = CharaViewerPart2::instance().camera();
    EXPECT_EQ(camera.near, 11 * 4096);
    EXPECT_EQ(camera.far, 2048 * 4096);
    EXPECT_NE(GxGetBackdropColour(0), 0);
    EXPECT_EQ(GxGetBackdropColour(1), 0);
    step(kSelect | kStart);
    step();
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 60));
    gmSetStartAtLobby(false);
}

}  // namespace
