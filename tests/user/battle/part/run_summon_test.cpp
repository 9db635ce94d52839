// A party member's summon in the running battle on the sample tree: the battle goes black at
// once and is set aside (the party's models released, the monsters hidden, the summon's state
// flag set), the summon's cut-scene (the battle scene its summon record names) plays with the
// face archive open at 30 frames a second, then the battle is rebuilt, fades in over 15 frames
// at 15 frames a second, and the summon's damage lands on its target.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/system/ds_system.h"
#include "tests/user/battle/part/battle_run_fixture.h"
#include "tests/user/battle/part/summon_command.h"
#include "tests/user/script/script_rig.h"
#include "user/battle/battle_cast.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;

struct Seen {
    int black = -1;       // both screens black
    int castFrom = -1;    // first frame with the face archive open
    int castTo = -1;      // last frame with it open
    int fadedIn = -1;     // both screens faded in again after the cut-scene
    bool setAside = true;  // while the cut-scene ran: party models gone, monsters hidden, flag set
    bool castRate = true;  // 30 frames a second while it ran
};

TEST_F(BattleRunTest, TheSummonSetsTheBattleAsidePlaysItsSceneAndRebuildsIt)
{
    evtest::ScriptRig rig;
    btl::BattleCastManager& casts = btl::BattleCastManager::instance();
    casts.reset();
    btl::BattleRun run;
    run.start();
    btl::BattlePlayer* caster = battletest::FirstPresentMember(run);
    ASSERT_NE(caster, nullptr);
    btl::BaseBattleCharacter* target = run.characters.monsterSlot(0);
    ASSERT_NE(target, nullptr);
    const s32 targetHp = target->hp.current;
    const btl::BattleParameter& param = btl::BattleParameter::instance();
    bool commanded = false;
    Seen seen;
    int frame = 0;
    for (; frame < 4000 && seen.fadedIn < 0 && !run.system.isHalted(); ++frame) {
        if (!commanded) commanded = battletest::CommandSummon(*caster, *target);
        stepFrame(run);
        DGSFadeUpdate();
        const bool black = dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut();
        if (commanded && seen.black < 0 && black) seen.black = frame;
        if (casts.faceArchive()) {
            if (seen.castFrom < 0) seen.castFrom = frame;
            seen.castTo = frame;
            for (u32 slot = 0; slot < btl::PlayerPartySide::kSlotCount; ++slot) {
                if (run.party.getPlayer(slot)->modelIndex >= 0) seen.setAside = false;
            }
            if (target->pendingModelState != 0 || !param.isStateFlag(0)) seen.setAside = false;
            if (ds::CSystem::instance().getFrameRate() != 30) seen.castRate = false;
        }
        if (seen.castTo >= 0 && seen.castTo < frame && dgs::FadeRecord(0).isFadedIn() &&
            dgs::FadeRecord(1).isFadedIn()) {
            seen.fadedIn = frame;
        }
    }
    ASSERT_GE(seen.black, 0);
    ASSERT_GE(seen.castFrom, 0) << "the cut-scene never ran";
    EXPECT_GT(seen.castFrom, seen.black);
    // The sample scene's 45 frames of waiting, with its start and end around them.
    EXPECT_GT(seen.castTo - seen.castFrom, 45);
    EXPECT_LT(seen.castTo - seen.castFrom, 60);
    EXPECT_TRUE(seen.setAside);
    EXPECT_TRUE(seen.castRate);
    ASSERT_GE(seen.fadedIn, 0);
    // The fade-in starts in the frame after the cut-scene's last and takes 15 steps, that one's
    // included.
    EXPECT_EQ(seen.fadedIn - seen.castTo, 15);
    EXPECT_FALSE(param.isStateFlag(0));
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 15u);
    EXPECT_GE(caster->modelIndex, 0) << "the party's models are made again";
    const FixedVec3* home = caster->getHomePosition();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(caster->position.x, home->x);
    EXPECT_EQ(caster->position.z, home->z);
    for (int i = 0; i < 200 && target->hp.current == targetHp; ++i) {
        stepFrame(run);
        DGSFadeUpdate();
    }
    EXPECT_LT(target->hp.current, targetHp) << "the summon's damage";
    run.end();
}

}  // namespace
