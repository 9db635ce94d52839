// The field menu opened by the pad on the sample tree: the party walks into f01, X opens
// "world menu" from walking, and cancel on the menu's root page closes it back to walking.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/playthrough/play_session.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/world_state_context.h"

namespace {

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

std::string worldState()
{
    if (gmGetCurrentPartId() != WorldPart::kPartId) return "";
    world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
    return s && !s->wsIsFinished() ? s->wsGetString() : "";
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

}  // namespace
