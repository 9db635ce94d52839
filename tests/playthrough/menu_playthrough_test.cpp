// The field menu opened by the pad on the sample tree: the party walks into f01, X opens
// "world menu" from walking, and cancel on the menu's root page closes it back to walking;
// a second session enters the items page from the root list and comes back before closing;
// a third leaves the root page alone until the leader takes its idle pose.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/picture.h"

#include "tests/support/playthrough/play_session.h"
#include "user/egs/character_mng.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/state/user/menu/mss_root.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/world_state_context.h"

namespace {

using playthrough::worldState;

using part::WorldPart;
using playthrough::PlaySession;

constexpr s32 kLogoPart = 1;
constexpr u64 kMenuKey = 300, kCancel = 360;

// X for one frame at 300; the cancel button (the pad's A) for one frame at 360.
constexpr const char* kScript = R"(
0
300 X
301
360 A
361
)";

// Pixels of exactly one colour (0xRRGGBBAA) in a rectangle.
int countColour(const playthrough::Picture& p, int x, int y, int w, int h, u32 colour)
{
    int n = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            const auto c = p.at(i, j);
            const u32 v = (u32{c[0]} << 24) | (u32{c[1]} << 16) | (u32{c[2]} << 8) | c[3];
            if (v == colour) ++n;
        }
    }
    return n;
}

// Walks into f01 from the logo part as the field's first scene.
void enterField(PlaySession& session)
{
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 300));
    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 10));
}

TEST(MenuPlaythrough, TheMenuKeyOpensTheFieldMenuAndCancelReturnsToWalking)
{
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.parse(kScript, &error)) << error;
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    if (!session.start(script)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 300));

    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 10));
    for (int i = 0; i < 100 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(session.worldStateName(), "world move");
    ASSERT_LT(session.frame(), kMenuKey);

    // Walking until the key: no menu on its own.
    ASSERT_TRUE(session.step(kMenuKey - session.frame()));
    EXPECT_EQ(session.worldStateName(), "world move");
    // The key is accepted in its frame and the menu opens in the next.
    for (int i = 0; i < 4 && session.worldStateName() != "world menu"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(session.worldStateName(), "world menu");
    auto* menu = static_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    ASSERT_NE(menu, nullptr);
    auto* node = static_cast<world::WSCMenu*>(WorldPart::instance().root().wscFindNode("menu"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mode, 0u);  // the field's mode

    // The pages come up before the cancel; the cancel closes the menu back to walking.
    ASSERT_LT(session.frame(), kCancel);
    ASSERT_TRUE(session.step(kCancel - session.frame()));
    EXPECT_EQ(menu->menuPhase(), world::WSMenu::kPhasePages);
    ASSERT_TRUE(session.step(1));
    EXPECT_EQ(menu->menuPhase(), world::WSMenu::kPhaseClosing);
    for (int i = 0; i < 30 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    EXPECT_EQ(session.worldStateName(), "world move");
}

// X opens the menu (300); decide (B) on the first command at 340 opens the items page, its
// cursor on the list's first entry (the new game's tonics); cancel (A) there at 400 takes the
// cursor up to the tabs and a second at 406 returns to the root list; cancel at 460 closes the
// menu.
constexpr const char* kPageScript = R"(
0
300 X
301
340 B
341
400 A
401
406 A
407
460 A
461
)";

TEST(MenuPlaythrough, TheRootListOpensAPageAndComesBackBeforeTheMenuCloses)
{
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.parse(kPageScript, &error)) << error;
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    if (!session.start(script)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    enterField(session);
    for (int i = 0; i < 100 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_LT(session.frame(), 299u);
    ASSERT_TRUE(session.step(299 - session.frame()));
    const playthrough::Picture beforeMenu = session.shownFrame();
    ASSERT_TRUE(session.step(305 - session.frame()));
    ASSERT_EQ(session.worldStateName(), "world menu");
    auto* menu = static_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    ASSERT_NE(menu, nullptr);
    auto* root = static_cast<world::MSSRoot*>(menu->pages().root);
    ASSERT_NE(root, nullptr);

    // The root list: pages up, the root page reading input, its cursor on the first command.
    ASSERT_TRUE(session.step(338 - session.frame()));
    ASSERT_EQ(menu->menuPhase(), world::WSMenu::kPhasePages);
    EXPECT_EQ(menu->currentPage(), root);
    EXPECT_EQ(root->phase(), world::MSSRoot::kInput);
    // Checkpoint: texts in the normal text colour stand in the first two command rows, at the
    // location and at the money, where the field showed none before the menu (the location is
    // looked for left of the field's menu button, whose label is drawn in that colour too, from
    // x 368); the first row
    // is highlighted (its background differs from the second row's); the field to the left
    // of the list is as it was.
    const playthrough::Picture atRoot = session.shownFrame();
    ASSERT_EQ(atRoot.width, 480);
    ASSERT_EQ(atRoot.height, 320);
    const u32 normal = Emu2dTextColour(1);
    const struct {
        const char* what;
        int x, y, w, h;
    } texts[] = {{"Items", 298, 10, 152, 26}, {"Magic", 298, 50, 152, 26}, {"location", 306, 246, 60, 16},
                 {"money", 420, 260, 44, 18}};
    for (const auto& t : texts) {
        EXPECT_GT(countColour(atRoot, t.x, t.y, t.w, t.h, normal), 0) << t.what;
        EXPECT_EQ(countColour(beforeMenu, t.x, t.y, t.w, t.h, normal), 0) << t.what;
    }
    EXPECT_NE(atRoot.at(300, 14), atRoot.at(300, 54));
    EXPECT_EQ(atRoot.at(20, 20), beforeMenu.at(20, 20));
    if (::testing::Test::HasFailure()) playthrough::SavePng(playthrough::TestOutputDir() + "-root_list.png", atRoot);

    // Decide on the first command: the curtain, the bridge, then the items page.
    world::MenuSubState* items = menu->pages().item;
    for (int i = 0; i < 50 && menu->currentPage() != items; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(menu->currentPage(), items);
    EXPECT_LT(session.frame(), 400u);
    EXPECT_EQ(root->selectedCommand(), 65535u);  // the root page has ended
    // Cancel on the page (twice: the list, then the tabs): back through the curtain to the root
    // page, built again.
    ASSERT_TRUE(session.step(408 - session.frame()));
    for (int i = 0; i < 50 && menu->currentPage() != root; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(menu->currentPage(), root);
    EXPECT_EQ(root->target(), world::kSubMenuItem);
    ASSERT_LT(session.frame(), 455u);
    ASSERT_TRUE(session.step(462 - session.frame()));
    EXPECT_EQ(menu->menuPhase(), world::WSMenu::kPhaseClosing);
    for (int i = 0; i < 30 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    EXPECT_EQ(session.worldStateName(), "world move");
}

}  // namespace

// X opens the menu (300) and nothing more is pressed: on the 150th frame the root page reads
// input, the leader's field model takes its idle pose (motion 1003, looping), and the menu
// goes on with it.
TEST(MenuPlaythrough, TheRootPageLeftAloneTurnsTheLeaderToItsIdlePose)
{
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.parse("0\n300 X\n301\n", &error)) << error;
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    if (!session.start(script)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    enterField(session);
    for (int i = 0; i < 100 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_LT(session.frame(), 299u);
    ASSERT_TRUE(session.step(305 - session.frame()));
    ASSERT_EQ(session.worldStateName(), "world menu");
    auto* menu = static_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    ASSERT_NE(menu, nullptr);
    auto* root = static_cast<world::MSSRoot*>(menu->pages().root);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 100 && root->phase() != world::MSSRoot::kInput; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(root->phase(), world::MSSRoot::kInput);

    auto* leader = static_cast<object::PCObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
    ASSERT_NE(leader, nullptr);
    const s32 model = leader->getModelIndex();
    ASSERT_GE(model, 0);
    ASSERT_TRUE(session.step(world::kRootIdleFrames - 1));
    EXPECT_NE(CCharacterMng::instance().getMotionId(model), static_cast<s32>(world::kRootIdleMotion));
    ASSERT_TRUE(session.step(1));
    EXPECT_EQ(CCharacterMng::instance().getMotionId(model), static_cast<s32>(world::kRootIdleMotion));
    ASSERT_TRUE(session.step(60));
    EXPECT_EQ(session.worldStateName(), "world menu");
    EXPECT_EQ(root->phase(), world::MSSRoot::kInput);
}
