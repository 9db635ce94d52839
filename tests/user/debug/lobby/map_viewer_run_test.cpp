// Test parts reached through the lobby on the sample tree: the VIEWER page's MAP VIEWER page
// names the field f01, the viewer shows it with the field camera, and a map the tree does not
// hold sends it straight back to the lobby; then the cell animation test from TEST PARTS,
// its sprite moved with the arrows, and A back to the lobby; the party status layout; and the
// navigation-map test; the display test's set-up.
#include "tests/support/game_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "user/debug/lobby/debug_menu_part.h"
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
    tap(kDown);  // VIEWER
    tap(kDecide);
    tap(kDecide);  // into MAP VIEWER (the page's one entry)
    tap(kRight);   // Field 01
    tap(kDecide);
    EXPECT_STREQ(debug::mapViewerMapName(), "f01");
    ASSERT_TRUE(runUntilPart(debug::MapViewerPart::kPartId, 60));
    for (int i = 0; i < 5; ++i) step();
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
    const s32 x = sprite.position[0], y = sprite.position[1];
    step(kRight);
    step(kRight | kDown);
    EXPECT_EQ(sprite.position[0], x + 2 * 4096);
    EXPECT_EQ(sprite.position[1], y + 4096);
    step(0);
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
