// A vehicle ride on the sample data tree, stepped frame by frame through the platform's game
// frame under an offscreen GL context: the second airship stands on the field f01 once its
// flag is set; the party boards it, it takes off, turns and flies under the pad, and a
// landing on the sample's floors (which carry no ground group) is refused with a pause.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/port/data_folder.h"
#include "program/game_frame.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/egs/character_mng.h"
#include "user/event/flag_manager.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/part/part_api.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/user/vehicle/riding_states.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"

namespace {

using part::WorldPart;

class VehicleRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree_ = std::make_unique<orvtest::ScratchDataTree>("orv-vehicle-run");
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
    static void step(u32 pad = 0)
    {
        frame::OS_SetPadWord(pad);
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
    // Steps until the state is current (at most limit frames), noting the states passed.
    static bool runUntilState(const std::string& name, int limit, std::vector<std::string>* seen = nullptr)
    {
        for (int i = 0; i < limit; ++i) {
            const std::string c = currentState();
            if (seen && (seen->empty() || seen->back() != c)) seen->push_back(c);
            if (c == name) return true;
            step();
        }
        return false;
    }

    static inline std::unique_ptr<orvtest::ScratchDataTree> tree_;
};

TEST_F(VehicleRunTest, BoardTakeOffSteerAndARefusedLandingOnTheSampleField)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runUntilPart(1, 600)) << "the backup check did not hand over to the logo";
    evt::FlagManager::set(0, 904);
    const FixedVec3 start = {2 * 4096, 0, 3 * 4096};
    const s32 direction[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(direction), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(WorldPart::kPartId, 5));
    ASSERT_TRUE(runUntilState("world move", 60)) << currentState();

    // The airship stands at the origin of f01 with its model from the sample tree.
    world::WorldStateContext& root = WorldPart::instance().root();
    auto* node = static_cast<world::WSCVehicle*>(root.wscFindNode("vehicle"));
    ASSERT_NE(node, nullptr);
    auto* ship = static_cast<object::VehicleObject*>(node->wscGetVehicleObject(object::kTessik));
    ASSERT_NE(ship, nullptr);
    ASSERT_GE(ship->modelIndex, 0);
    EXPECT_STREQ(CCharacterMng::instance().getName(ship->modelIndex), "p20_00");
    EXPECT_TRUE(CCharacterMng::instance().isMotionRegistered(ship->modelIndex, 1001));

    // The walker as a character (the stand-in player of the field flow is none).
    auto* pc = static_cast<object::PCObject*>(
        object::asMapObjectOf(root.player, object::PCObject::classTypeId(), true));
    if (!pc) {
        pc = new object::PCObject("rider", -1);
        pc->setModelIndex(CCharacterMng::instance().setCharacterSameName("p001", 0));
        pc->moSetPosition(start);
        pc->previousPosition = start;
        root.player = pc;
    }

    // Boarding, as the walking state asks for it within the boarding reach.
    node->wscSetRidingVehicle(ship);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgSchedule, reinterpret_cast<uintptr_t>("into vehicle"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgFinishState, 0, 0);
    std::vector<std::string> seen;
    ASSERT_TRUE(runUntilState("vehicle move", 200, &seen)) << currentState();
    EXPECT_EQ(seen, (std::vector<std::string>{"world move", "into vehicle", "takeoff", "vehicle move"}));
    EXPECT_EQ(ship->moGetPosition().y, 25 * 4096);
    EXPECT_EQ(ship->airborne, 1);
    EXPECT_TRUE(node->wscIsRiding());

    // Up and left: the ship turns onto 0xA000 and flies that way.
    const FixedVec3 before = ship->moGetPosition();
    for (int i = 0; i < 8; ++i) step(0x0040 | 0x0020);
    EXPECT_EQ(world::wsTargetHeading(), 0xA000);
    EXPECT_EQ(ship->rotation[1] & 0xFFFF, 0xA000);
    EXPECT_LT(ship->moGetPosition().x, before.x);
    EXPECT_LT(ship->moGetPosition().z, before.z);

    // No ground under the ray: the landing is refused, a pause, and riding goes on.
    step(0x0001);
    step();
    EXPECT_EQ(currentState(), "common wait process");
    ASSERT_TRUE(runUntilState("vehicle move", 40)) << currentState();
    EXPECT_EQ(ship->airborne, 1);

    gmRequestPart(1);
    WorldPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(1, 5));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;
}

}  // namespace
