// The field's flow on the sample data tree, stepped frame by frame in this process with the
// platform's game frame under an offscreen GL context: the town, a map jump to the field, a
// forced encounter, the battle stand-in, and the field rebuilt at the place stored before
// the battle.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "program/game_frame.h"
#include "platform/port/data_folder.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/battle/standin/battle_part.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/object/map_object.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"

namespace {

using part::WorldPart;

class FieldFlowRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree_ = std::make_unique<orvtest::ScratchDataTree>("orv-field-flow");
        ASSERT_TRUE(orvtool::MakeSampleTree(tree_->root()));
        ASSERT_TRUE(OS_SetSaveFilePath((tree_->root() + "/SAVE.BIN").c_str()));
    }
    static void TearDownTestSuite()
    {
        SndBridgeTerminate();
        tree_.reset();
    }
    void SetUp() override
    {
        if (!GlTestContext::Shared().ok()) GTEST_SKIP() << "no GL context";
    }
    static void step()
    {
        OS_GameFrame(0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static bool runUntilPart(s32 id, int limit)
    {
        for (int i = 0; i < limit && gmGetCurrentPartId() != id; ++i) step();
        return gmGetCurrentPartId() == id;
    }
    static std::string currentState()
    {
        world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
        return s ? s->wsGetString() : "";
    }
    // Steps until the field walks on `map` (at most `limit` frames).
    static bool runUntilWalking(const char* map, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            world::WorldState* s = WorldPart::instance().scheduler().wssGetCurrentState();
            if (gmGetCurrentPartId() == WorldPart::kPartId && currentState() == "world move" && !s->wsIsFinished() &&
                std::string(WorldPart::instance().root().mapName) == map)
                return true;
            step();
        }
        return false;
    }

    static inline std::unique_ptr<orvtest::ScratchDataTree> tree_;
};

TEST_F(FieldFlowRunTest, TownMapJumpFieldEncounterBattleAndBack)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runUntilPart(1, 600)) << "the backup check did not hand over to the logo";
    const FixedVec3 start = {4096, 0, -4096};
    const s32 direction[3] = {0, 0x4000, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("t00_00"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(direction), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(WorldPart::kPartId, 5));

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
    const u32 battlesBefore = btl::BattlePart::instance().battles();
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgSchedule, reinterpret_cast<uintptr_t>("world encount2"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgSchedule, reinterpret_cast<uintptr_t>("world encount set"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgFinishState, 0, 0);
    ASSERT_TRUE(runUntilPart(8, 80)) << currentState();  // the blur-rotate takes 38 frames
    EXPECT_EQ(btl::BattleOutsideData::instance().battleMap, 5u);
    const s16 party = btl::BattleOutsideData::instance().encounterId;
    EXPECT_TRUE(party == 12 || party == 14) << party;

    // The battle stand-in hands back; the field is rebuilt at the stored place.
    ASSERT_TRUE(runUntilWalking("f01", 80)) << currentState();
    EXPECT_EQ(btl::BattlePart::instance().battles(), battlesBefore + 1);
    player = static_cast<object::PCObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->moGetPosition().x, 5 * 4096);
    EXPECT_EQ(player->moGetPosition().z, 4 * 4096);
    EXPECT_EQ(w.root().player, player);

    // Leaving the field drops the streamed field with the rest of the run.
    gmRequestPart(1);
    w.setFinished(true);
    ASSERT_TRUE(runUntilPart(1, 5));
    EXPECT_FALSE(CStageMng::instance().isLoaded());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;
}

}  // namespace
