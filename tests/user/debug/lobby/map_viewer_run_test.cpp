// Test parts reached through the lobby on the sample tree: the VIEWER page's MAP VIEWER page
// names the field f01, the viewer shows it with the field camera, and a map the tree does not
// hold sends it straight back to the lobby; then the cell animation test from TEST PARTS,
// its sprite moved with the arrows, and A back to the lobby; the party status layout; and the
// navigation-map test; the display test's set-up. The lobby, the map viewer's title and
// the cell animation's plate are compared with pictures drawn here.
#include "tests/support/game_run.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "user/debug/lobby/debug_menu_part.h"
#include "user/debug/lobby/lobby_system.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/ds/vram/ds_vram.h"
#include "user/debug/test_parts/info_parts.h"
#include "user/egs/character_mng.h"
#include "user/debug/test_parts/cell_animation_test_part.h"
#include "user/debug/test_parts/party_status_test_part.h"
#include "user/debug/test_parts/map_viewer_part.h"
#include "user/debug/test_parts/test_part_a.h"
#include "user/main/game_main.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace {

using part::DebugMenuPart;

// The lobby's list as the debug text layer draws it: 12-point cells, every colour white.
std::vector<u8> expectedLobby(s32 cursor)
{
    GlTestContext::Shared().BeginFrame();
    const auto row = [](u32 column, u32 line, const std::string& text) {
        OS_DrawText(text.c_str(), static_cast<s32>(column * 12), static_cast<s32>(line * 12), 0xFFFFFFFF, 12);
    };
    const std::string rule(32, '-');
    row(0, 0, std::string("DEBUG LOBBY - ") + DebugMenuPart::kLabel + " -");
    row(0, 1, rule);
    const char* names[] = {"GAME START", "VIEWER", "BATTLE TEST", "GAME TITLE", "TEST PARTS", "EVENT JUMP",
                           "MAP JUMP", "CONTE EVENT", "LOAD DISP", "NAME ENTRY", "COMPANIY LOGO"};
    for (u32 i = 0; i < 11; ++i)
        row(1, 2 + i, std::string(static_cast<s32>(i) == cursor ? ">" : " ") + ":" + names[i]);
    row(0, 21, rule);
    row(0, 22, std::string(" BUILD : ") + kgs::dg::lobbyBuildDate() + "/" + kgs::dg::lobbyBuildTime());
    return GlTestContext::Shared().Read();
}

u32 litPixels(const std::vector<u8>& image)
{
    u32 n = 0;
    for (std::size_t i = 0; i < image.size(); i += 4) n += image[i] != 0;
    return n;
}

class MapViewerRunTest : public orvtest::GameRunTest {
protected:
    static void tap(u32 pad)
    {
        step(pad);
        step(0);
    }
    static constexpr u32 kDown = 0x0080, kRight = 0x0010, kDecide = 0x0002;
};

TEST_F(MapViewerRunTest, FieldThroughTheLobbyAndAMissingMapBack)
{
    gmSetStartAtLobby(true);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
    for (int i = 0; i < 20; ++i) step();
    // Faded in: the list alone on black, the cursor on its first line, then on the second.
    const std::vector<u8> lobby = GlTestContext::Shared().Read();
    EXPECT_GT(litPixels(lobby), 1000u);
    EXPECT_TRUE(lobby == expectedLobby(0)) << litPixels(lobby) << " lit";
    tap(kDown);  // VIEWER
    EXPECT_TRUE(GlTestContext::Shared().Read() == expectedLobby(1));
    tap(kDecide);
    tap(kDecide);  // into MAP VIEWER (the page's one entry)
    tap(kRight);   // Field 01
    tap(kDecide);
    EXPECT_STREQ(debug::mapViewerMapName(), "f01");
    ASSERT_TRUE(runUntilPart(debug::MapViewerPart::kPartId, 60));
    for (int i = 0; i < 20; ++i) step();
    // Faded in: the title on the top line every frame, the field's chips below the middle
    // (the camera looks down at a point 17 units above the ground), nothing above them.
    {
        const std::vector<u8> shown = GlTestContext::Shared().Read();
        GlTestContext::Shared().BeginFrame();
        OS_DrawText("Map Viewer", 0, 0, 0xFFFFFFFF, 12);
        const std::vector<u8> title = GlTestContext::Shared().Read();
        const std::size_t band = 480 * 12 * 4;
        EXPECT_GT(litPixels(std::vector<u8>(title.begin(), title.begin() + band)), 50u);
        EXPECT_TRUE(std::equal(title.begin(), title.begin() + band, shown.begin())) << "the title line";
        EXPECT_NE(GlTestContext::At(shown, 480, 240, 280), (std::array<u8, 4>{0, 0, 0, 255}));
        EXPECT_EQ(GlTestContext::At(shown, 480, 240, 100), (std::array<u8, 4>{0, 0, 0, 255}));
    }
    const debug::MapViewerCamera& cam = debug::MapViewerPart::instance().viewCamera();
    EXPECT_EQ(cam.target.y, 17 * 4096);
    EXPECT_EQ(cam.position.z, 85 * 4096);
    step(kRight);  // holding Right moves 2.0 a frame
    EXPECT_EQ(cam.target.x, 2 * 4096);
    EXPECT_EQ(gmGetCurrentPartId(), debug::MapViewerPart::kPartId);

    // A map without a stage: back in the lobby at once.
    std::snprintf(debug::mapViewerMapName(), debug::kMapViewerNameBytes, "%s", "t09_09");
    gmRequestPart(debug::MapViewerPart::kPartId);
    debug::MapViewerPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::MapViewerPart::kPartId, 5));
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));
    for (int i = 0; i < 20; ++i) step();

    for (int i = 0; i < 4; ++i) tap(kDown);  // TEST PARTS
    tap(kDecide);
    tap(kDown);
    tap(kDown);  // the cell animation test
    tap(kDecide);
    ASSERT_TRUE(runUntilPart(debug::CellAnimationTestPart::kPartId, 60));
    // Its display: BG priorities 1, 0, 2, 3, the VRAM managers and 25 characters.
    const GxEngineState& main = GxGetEngineState(0);
    EXPECT_EQ(std::vector<s32>(main.bgPriority, main.bgPriority + 4), (std::vector<s32>{1, 0, 2, 3}));
    EXPECT_EQ(CVram::instance().texSize(), 393216u);
    EXPECT_EQ(CVram::instance().tex4x4Size(), 73728u);
    EXPECT_EQ(CVram::instance().plttSize(), 32768u);
    EXPECT_EQ(CCharacterMng::instance().maximum(), 25);
    const sys2d::Sprite3d& sprite = debug::CellAnimationTestPart::instance().sprite();
    for (int i = 0; i < 15; ++i) step();  // faded in
    const s32 x = sprite.position[0], y = sprite.position[1];
    step(kRight);
    step(kRight | kDown);
    EXPECT_EQ(sprite.position[0], x + 2 * 4096);
    EXPECT_EQ(sprite.position[1], y + 4096);
    step(0);
    // The sample's green 48 x 32 plate centred on the sprite, moved 2 right and 1 down from
    // the middle of the screen; black everywhere else (the floor grid lies edge-on).
    {
        const std::vector<u8> shown = GlTestContext::Shared().Read();
        const std::array<u8, 4> green{0x30, 0xC0, 0x50, 255}, black{0, 0, 0, 255};
        int wrong = 0;
        for (int py = 0; py < 320; ++py)
            for (int px = 0; px < 480; ++px) {
                const bool inside = px >= 218 && px < 266 && py >= 145 && py < 177;
                wrong += GlTestContext::At(shown, 480, px, py) != (inside ? green : black);
            }
        EXPECT_EQ(wrong, 0);
    }
    tap(0x0001);  // A
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));
    EXPECT_EQ(CCharacterMng::instance().maximum(), 0);  // let go with the part's scene
    EXPECT_FALSE(CVram::instance().isTexSetUp());

    // The party status layout (no lobby line leads to it): its names on the main canvas.
    step();
    gmRequestPart(debug::PartyStatusTestPart::kPartId);
    DebugMenuPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::PartyStatusTestPart::kPartId, 5));
    step();
    std::string texts;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) texts += it->text;
    EXPECT_NE(texts.find("Arven"), std::string::npos) << texts;
    EXPECT_NE(texts.find("9999"), std::string::npos) << texts;
    tap(0x0001);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));

    // The navigation-map test (no lobby line leads to it either): its map lives while the part
    // runs and goes with it; A goes back.
    step();
    gmRequestPart(debug::TestPartA::kPartId);
    DebugMenuPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::TestPartA::kPartId, 5));
    EXPECT_NE(debug::TestPartA::instance().naviMap(), nullptr);
    EXPECT_EQ(map2d::getNaviMap(), debug::TestPartA::instance().naviMap());
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(gmGetCurrentPartId(), debug::TestPartA::kPartId);
    tap(0x0001);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 5));
    EXPECT_EQ(debug::TestPartA::instance().naviMap(), nullptr);
    EXPECT_EQ(map2d::getNaviMap(), nullptr);

    // The display test (it stays until a reset): BG priorities 2, 0, 1, 3 and the VRAM
    // managers, released when it ends.
    step();
    gmRequestPart(debug::DisplayTestPart::kPartId);
    DebugMenuPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(debug::DisplayTestPart::kPartId, 5));
    step();
    EXPECT_EQ(std::vector<s32>(main.bgPriority, main.bgPriority + 4), (std::vector<s32>{2, 0, 1, 3}));
    EXPECT_EQ(CVram::instance().texSize(), 393216u);
    EXPECT_EQ(CVram::instance().plttKeyCount(), 64u);
    debug::DisplayTestPart::instance().uninitialize();
    EXPECT_FALSE(CVram::instance().isTexSetUp());
    EXPECT_FALSE(CVram::instance().isPlttSetUp());
    gmSetStartAtLobby(false);
}

}  // namespace
