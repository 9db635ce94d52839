// A member's victory pose in the running battle: the alternate pose (motion 2011) when the
// member carries battle flag 21 and its model has that motion, else the plain pose (2007).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "system/ds/vram/ds_tex_div_loader.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/staging/figure_model.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/player_model/player_model.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;

constexpr s32 kPose = 2007, kAlternatePose = 2011, kLoop = 2009;
constexpr s32 kWinPoseFlag = 21;
constexpr u16 kPoseFrames = 20;  // as long as the sample's other member motions
constexpr int kLoadFrames = 240;

// The members' common motions as the sample has them, with the victory pose and loop, and the
// alternate pose when asked for.
template <bool kWithAlternate>
class VictoryPoseTest : public BattleRunTest {
public:
    void writeData() override
    {
        std::vector<std::pair<s32, stagetool::FigurePose>> motions;
        for (s32 id : {2001, 2002, 2003, 2004, 1115, 107, 99, 98, 100, 79, 1132, 2005, 2006, 62, kPose, kLoop}) {
            motions.emplace_back(id, stagetool::FigurePose::Still);
        }
        if (kWithAlternate) motions.emplace_back(kAlternatePose, stagetool::FigurePose::Still);
        put("b_p_common.ncap.lz", orvtool::LzCompress(stagetool::FigureMotions(motions, kPoseFrames)));
    }

    // The first present member once its model has loaded, asked for the victory pose.
    void winWith(bool flag, s32 expectedPose)
    {
        btl::BattleRun run;
        run.start();
        btl::BattlePlayer* p = nullptr;
        for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount && !p; ++s) {
            if (run.party.getPlayer(s)->active) p = run.party.getPlayer(s);
        }
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < kLoadFrames && !(p->displayState == btl::PlayerModel::kReady && p->modelIndex >= 0); ++i) {
            stepFrame(run);
            TexDivideLoader::instance().tdlFlush();
        }
        ASSERT_EQ(p->displayState, btl::PlayerModel::kReady);
        if (flag) {
            p->setBattleFlag(kWinPoseFlag);
        } else {
            p->clearBattleFlag(kWinPoseFlag);
        }
        p->setMotionRequest(btl::MotionActionSet::kWin);
        run.presentation->playerModels().stepMotion(*p);
        EXPECT_EQ(p->getMotionId(), expectedPose);
        run.end();
    }
};

using WithAlternatePose = VictoryPoseTest<true>;
using WithoutAlternatePose = VictoryPoseTest<false>;

TEST_F(WithAlternatePose, TheFlaggedMemberTakesTheAlternatePoseAndTheOthersThePlainOne)
{
    {
        SCOPED_TRACE("flag 21");
        winWith(true, kAlternatePose);
    }
    {
        SCOPED_TRACE("no flag");
        winWith(false, kPose);
    }
}

TEST_F(WithoutAlternatePose, AModelWithoutTheAlternatePoseTakesThePlainOneEvenWithTheFlag)
{
    winWith(true, kPose);
}

}  // namespace
