// A camp on the sample town, stepped frame by frame through the game frame under an offscreen
// GL context: once the player has faded out, the world part drops the field models of the
// whole roster for the tent, and the camp goes on to show the tent.
#include <gtest/gtest.h>

#include "tests/support/field_run.h"
#include "user/character/player/player_party.h"
#include "user/world/state/user/vehicle/camp_states.h"
#include "user/world/state/wsc_menu.h"

namespace {

using part::WorldPart;

constexpr s32 kTentItem = 5020;
constexpr u32 kRosterSize = 15;

class CampRunTest : public orvtest::FieldRunTest {};

s32 ModelsHeld()
{
    s32 held = 0;
    for (u32 id = 0; id < kRosterSize; ++id) held += pl::PlayerParty::instance().getPlayer(id)->getModelId() >= 0 ? 1 : 0;
    return held;
}

TEST_F(CampRunTest, TheFieldModelsOfTheRosterGoOnceThePlayerHasFadedOut)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.position = {0, 0, 0}, .vehicle = -1});
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilWalking("t00_00", 120));
    ASSERT_GT(ModelsHeld(), 0);

    // What the field menu leaves behind when the tent is used.
    world::WorldStateScheduler& scheduler = WorldPart::instance().scheduler();
    auto* menu = static_cast<world::WSCMenu*>(WorldPart::instance().root().wscFindNode("menu"));
    ASSERT_NE(menu, nullptr);
    menu->usedItem = kTentItem;
    ASSERT_TRUE(scheduler.wssAddSchedule("camp"));
    scheduler.wssGetCurrentState()->wsSetFinished();
    ASSERT_TRUE(runUntilState("camp", 5));
    auto* camp = static_cast<world::WSEncampment*>(scheduler.wssGetCurrentState());

    // Every frame before the tent is asked for, the models stay; on that frame they all go.
    int frames = 0;
    while (camp->step() != 1 && frames < 300) {
        EXPECT_GT(ModelsHeld(), 0) << "step " << camp->step();
        step();
        ++frames;
    }
    ASSERT_EQ(camp->step(), 1);
    EXPECT_EQ(ModelsHeld(), 0);
}

}  // namespace
