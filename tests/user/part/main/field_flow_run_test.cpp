// The field's flow on the sample data tree, stepped frame by frame in this process with the
// platform's game frame under an offscreen GL context: the town, a map jump to the field, a
// forced encounter, the battle, and the field rebuilt at the place stored before
// the battle.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/field_run.h"
#include "platform/frame/input.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/object/map_object.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"

namespace {

using part::WorldPart;

class FieldFlowRunTest : public orvtest::FieldRunTest {};

TEST_F(FieldFlowRunTest, TownMapJumpFieldEncounterBattleAndBack)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.direction = {0, 0x4000, 0}, .vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());

    // The town: its stage is up, the player stands at the start, the screens fade in.
    WorldPart& w = WorldPart::instance();
    ASSERT_TRUE(runUntilWalking("t00_00", 40)) << currentState();
    EXPECT_TRUE(CStageMng::instance().isLoaded());
    EXPECT_FALSE(CStageMng::instance().isFieldStage());
    ASSERT_NE(w.root().player, nullptr);
    EXPECT_EQ(w.root().player->moGetPosition().z, -4096);

    // A jump placed around the player (as an event command would) leads to the field f01.
    const s32 arrival[3] = {0, 0x8000, 0};
    world::MapJumpRecord record("f01", FixedVec3{2 * 4096, 0, 3 * 4096}, arrival, 0, -1, nullptr, -1, -1);
    new object::MapJumpObject(record, object::JumpArea::fromCorners({0, -4096, -8192}, {8192, 4096, 0}), "mj_f01", 1);
    ASSERT_TRUE(runUntilWalking("f01", 80)) << currentState();
    EXPECT_TRUE(CStageMng::instance().isFieldStage());
    EXPECT_EQ(w.root().position.z, 3 * 4096);
    EXPECT_EQ(w.root().direction[1], 0x8000);
    EXPECT_EQ(object::findMapObjectByName("mj_f01", object::MapJumpObject::classTypeId()), nullptr);  // the town's objects went

    // A forced encounter where the player stands now.
    auto* player = static_cast<object::PCObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
    ASSERT_NE(player, nullptr);
    // The player's place is its model's (the object follows the model through the ground pass).
    const FixedVec3 place{5 * 4096, 0, 4 * 4096};
    player->moSetPosition(place);
    CCharacterMng::instance().setPosition(player->getModelIndex(), &place);
    LastBattleResult = kBattleResultLost;
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgSchedule, reinterpret_cast<uintptr_t>("world encount2"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgSchedule, reinterpret_cast<uintptr_t>("world encount set"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgFinishState, 0, 0);
    ASSERT_TRUE(runUntilPart(8, 80)) << currentState();  // the blur-rotate takes 38 frames
    EXPECT_EQ(btl::BattleOutsideData::instance().battleMap, 5u);
    const s16 party = btl::BattleOutsideData::instance().encounterId;
    EXPECT_TRUE(party == 12 || party == 14) << party;

    // The battle is fought to its end (the decide key, pressed every other frame, chooses
    // Fight and a monster on its release and turns the result pages); the field is rebuilt at
    // the stored place.
    for (int frame = 0; frame < 4000 && gmGetCurrentPartId() != WorldPart::kPartId; ++frame) {
        step(frame % 2 == 0 ? static_cast<u32>(frame::kPadB) : 0u);
    }
    ASSERT_EQ(gmGetCurrentPartId(), WorldPart::kPartId);
    ASSERT_TRUE(runUntilWalking("f01", 80)) << currentState();
    EXPECT_EQ(LastBattleResult, kBattleResultWon);  // the battle ran to its end
    player = static_cast<object::PCObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->moGetPosition().x, 5 * 4096);
    EXPECT_EQ(player->moGetPosition().z, 4 * 4096);
    EXPECT_EQ(w.root().player, player);

    // Leaving the field drops the streamed field with the rest of the run.
    ASSERT_TRUE(leaveFieldForLogo());
    EXPECT_FALSE(CStageMng::instance().isLoaded());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;
}

}  // namespace
