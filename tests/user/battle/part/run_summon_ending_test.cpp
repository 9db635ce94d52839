// A summon in the game's last battle (monster party 902): once its cut-scene is over, the
// battle stops the way the battle script's end-battle command stops it, in that same frame,
// with the screens still black and the cut-scene's settings not yet given back.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/system/ds_system.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tests/user/battle/part/summon_command.h"
#include "tests/user/script/script_rig.h"
#include "user/battle/battle_cast.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"

namespace {

using battletest::BattleRunTest;

constexpr u32 kCastRunningFlag = 0;
constexpr u32 kCutSceneRate = 30;

TEST_F(BattleRunTest, ASummonInTheLastBattleEndsItWhenItsCutSceneIsOver)
{
    btl::BattleOutsideData::instance().encounterId = orvtool::kSampleEndingParty;
    evtest::ScriptRig rig;
    btl::BattleCastManager& casts = btl::BattleCastManager::instance();
    casts.reset();
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* caster = battletest::FirstPresentMember(run);
    ASSERT_NE(caster, nullptr);
    btl::BaseBattleCharacter* target = run.characters.monsterSlot(0);
    ASSERT_NE(target, nullptr);
    bool commanded = false;
    int castFrom = -1, castTo = -1, halted = -1;
    for (int frame = 0; frame < 4000 && halted < 0; ++frame) {
        if (!commanded) commanded = battletest::CommandSummon(*caster, *target);
        stepFrame(run);
        DGSFadeUpdate();
        if (casts.faceArchive()) {
            if (castFrom < 0) castFrom = frame;
            castTo = frame;
        }
        if (run.system.isHalted()) halted = frame;
    }
    ASSERT_GE(castFrom, 0) << "the cut-scene never ran";
    ASSERT_GE(halted, 0) << "the battle went on";
    EXPECT_EQ(halted, castTo + 1) << "the battle stops in the frame the cut-scene is over";
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedOut());
    EXPECT_TRUE(dgs::FadeRecord(1).isFadedOut());
    EXPECT_TRUE(btl::BattleParameter::instance().isStateFlag(kCastRunningFlag));
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), kCutSceneRate);
    run.end();
}

}  // namespace
