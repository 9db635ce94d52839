// Footsteps on the sample field: the field's map logic starts a ground-attribute sound task,
// and walking on the field's floor plays the footstep every interval while standing still
// plays nothing. Stepped frame by frame through the game frame under an offscreen GL context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/field_run.h"
#include "platform/frame/input.h"
#include "tools/orv-mkdata/sample_tree_events.h"
#include "user/world/task/user/attr/attr_tasks.h"

namespace {

using part::WorldPart;

constexpr u32 kUp = 0x0040;

std::vector<std::vector<s32>>& Played()
{
    static std::vector<std::vector<s32>> played;
    return played;
}

class FootstepRunTest : public orvtest::FieldRunTest {
protected:
    static void TearDownTestSuite()
    {
        world::WTAttrSE::setPlayer(nullptr);
        FieldRunTest::TearDownTestSuite();
    }
};

TEST_F(FootstepRunTest, WalkingTheSampleFieldPlaysFootstepsEveryInterval)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.map = "f01", .position = {2 * 4096, 0, 3 * 4096}, .direction = {0, 0, 0}, .vehicle = -1});
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles
    ASSERT_TRUE(enterFieldFromLogo());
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
