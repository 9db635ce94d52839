// Footsteps on the sample field: the field's map logic starts a ground-attribute sound task,
// and walking on the field's floor plays the footstep every interval while standing still
// plays nothing. Stepped frame by frame through the game frame under an offscreen GL context.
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
#include "tools/orv-mkdata/sample_tree_events.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/task/user/attr/attr_tasks.h"

namespace {

using part::WorldPart;

constexpr u32 kUp = 0x0040;

std::vector<std::vector<s32>>& Played()
{
    static std::vector<std::vector<s32>> played;
    return played;
}

class FootstepRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree_ = std::make_unique<orvtest::ScratchDataTree>("orv-footstep-run");
        ASSERT_TRUE(orvtool::MakeSampleTree(tree_->root()));
        ASSERT_TRUE(OS_SetSaveFilePath((tree_->root() + "/SAVE.BIN").c_str()));
    }
    static void TearDownTestSuite()
    {
        world::WTAttrSE::setPlayer(nullptr);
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
    static bool runUntilState(const std::string& name, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (currentState() == name) return true;
            step();
        }
        return currentState() == name;
    }

    static inline std::unique_ptr<orvtest::ScratchDataTree> tree_;
};

TEST_F(FootstepRunTest, WalkingTheSampleFieldPlaysFootstepsEveryInterval)
{
    ASSERT_TRUE(runUntilPart(1, 600)) << "the backup check did not hand over to the logo";
    const FixedVec3 start = {2 * 4096, 0, 3 * 4096};
    const s32 direction[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(direction), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(runUntilPart(WorldPart::kPartId, 5));
    ASSERT_TRUE(runUntilState("world move", 60)) << currentState();
    ASSERT_EQ(world::WTAttrSE::count(), 1u);
    world::WTAttrSE::setPlayer([](s32 archive, s32 index, s8 volume, s8 pan) {
        Played().push_back({archive, index, volume, pan});
    });

    // Standing still: no footsteps.
    for (int i = 0; i < 2 * static_cast<int>(orvtool::kSampleFootstepInterval); ++i) step();
    EXPECT_TRUE(Played().empty());
    // Walking three intervals: one footstep every interval + 1 frames (the first may fall
    // a little late, as the player starts to move).
    const int frames = 3 * (static_cast<int>(orvtool::kSampleFootstepInterval) + 1);
    for (int i = 0; i < frames; ++i) step(kUp);
    ASSERT_EQ(currentState(), "world move");
    ASSERT_GE(Played().size(), 2u);
    EXPECT_LE(Played().size(), 3u);
    const std::vector<s32> footstep = {static_cast<s32>(orvtool::kSampleFootstepArchive),
                                       static_cast<s32>(orvtool::kSampleFootstepIndex), orvtool::kSampleFootstepVolume,
                                       orvtool::kSampleFootstepPan};
    for (const auto& p : Played()) EXPECT_EQ(p, footstep);
    world::WTAttrSE::setPlayer(nullptr);
}

}  // namespace
