// The battle run's presentation on the sample tree, without the battle part around it: the
// services installed for the battle and taken out at its end; the opening's pan ending on the
// encounter's standard view; a party member's attack acted out by the playback (forward,
// the hit once the results show, back, then finished); the monster's defeat presentation;
// and the victory's fanfare and poses.
#include <gtest/gtest.h>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/playback/playback_flags.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/stage/battle_display.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using battletest::BattleRunTest;
using btl::MotionActionSet;
using btl::StandinSideHolder;

constexpr s32 kFanfareMusic = 9;

TEST_F(BattleRunTest, ThePresentationIsInstalledForTheBattleAndTakenOutAtItsEnd)
{
    btl::BattleRun run;
    btl::RunPresentation& shown = *run.presentation;
    run.start();
    const btl::FighterServices& services = btl::fighterServices();
    EXPECT_EQ(services.effects, &shown.effects());
    EXPECT_EQ(services.view, &shown.display());
    EXPECT_NE(services.models, nullptr);
    EXPECT_NE(services.sounds, nullptr);
    EXPECT_NE(services.players, nullptr);
    EXPECT_EQ(btl::BattleEffect::instance(), &shown.effects());
    EXPECT_EQ(run.behaviors->services().player, &shown.playback());
    EXPECT_EQ(run.behaviors->services().effects, &shown.effects());
    // Every present member stands as its battle model.
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        const btl::BattlePlayer* p = run.party.getPlayer(s);
        if (p->active) {
            EXPECT_GE(p->modelIndex, 0) << s;
        }
    }
    run.end();
    EXPECT_EQ(services.models, nullptr);
    EXPECT_EQ(services.effects, nullptr);
    EXPECT_EQ(services.view, nullptr);
    EXPECT_EQ(services.sounds, nullptr);
    EXPECT_EQ(services.players, nullptr);
    EXPECT_EQ(btl::BattleEffect::instance(), nullptr);
}

// What a battle showed, frame by frame.
struct Seen {
    int standardViewFrame = -1;
    // The first party action: its frames of start, of each holder step, of the hit, of its end.
    btl::BaseBattleCharacter* actor = nullptr;
    btl::BaseBattleCharacter* target = nullptr;
    s32 hpAtStart = 0;
    int start = -1, forward = -1, hit = -1, back = -1, finished = -1;
    bool resultsShownAtHit = false;
    bool monsterGone = false;
    bool fanfare = false;
    bool winPose = false;
};

void look(btl::BattleRun& run, int frame, Seen& s)
{
    btl::RunPresentation& shown = *run.presentation;
    const btl::BattleCamera& camera = shown.display().camera();
    if (s.standardViewFrame < 0 && camera.panFinished()) {
        const btl::CameraView v = camera.view();
        const btl::CameraView& standard = camera.standardView();
        if (v.position.x == standard.position.x && v.position.y == standard.position.y &&
            v.position.z == standard.position.z && v.target.x == standard.target.x && v.target.y == standard.target.y &&
            v.target.z == standard.target.z) {
            s.standardViewFrame = frame;
        }
    }
    btl::BattleBehavior& playback = shown.playback();
    btl::BehaviorRequest* request = playback.request();
    if (!s.actor && !playback.isFinished() && request && request->actor && request->actor->isPartyMember()) {
        s.actor = request->actor;
        s.target = run.characters.findCharacter(s.actor->currentAction.targets[0]);
        if (s.target) s.hpAtStart = s.target->hp.current;
        s.start = frame;
    }
    if (s.actor && s.finished < 0) {
        const StandinSideHolder::Step step = shown.partyHolder().step();
        if (s.forward < 0 && step == StandinSideHolder::kStepForward &&
            s.actor->asPlayer()->requestedMotionState == MotionActionSet::kAttackMoveFront) {
            s.forward = frame;
        }
        if (s.hit < 0 && s.target && s.target->hp.current < s.hpAtStart) {
            s.hit = frame;
            s.resultsShownAtHit = (playback.stateWord() & btl::play::kResultsShown) != 0;
        }
        if (s.back < 0 && step == StandinSideHolder::kStepBack) s.back = frame;
        if (playback.isFinished()) s.finished = frame;
    }
    for (u8 m = 0; m < btl::MonsterPartySide::kSlotCount; ++m) {
        btl::BattleMonster* f = run.monsters.getSlot(m);
        if (f && f->isBattleFlag(btl::play::kFlagGone)) s.monsterGone = true;
    }
    if (btl::BattleBGM::instance().current() == kFanfareMusic) s.fanfare = true;
    for (u32 p = 0; p < btl::PlayerPartySide::kSlotCount; ++p) {
        const btl::BattlePlayer* member = run.party.getPlayer(p);
        if (member->active && member->requestedMotionState == MotionActionSet::kWin) s.winPose = true;
    }
}

TEST_F(BattleRunTest, AnAttackIsActedOutAndTheBattleEndsWithTheDefeatFanfareAndPoses)
{
    btl::BattleRun run;
    run.start();
    Seen seen;
    int frame = 0;
    for (; frame < 6000 && !run.system.isHalted(); ++frame) {
        run.touch = (frame % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
        look(run, frame, seen);
    }
    ASSERT_TRUE(run.system.isHalted());
    EXPECT_EQ(LastBattleResult, 0u);

    // The pan's five frames and the one that settles it.
    EXPECT_GE(seen.standardViewFrame, 5);
    ASSERT_NE(seen.actor, nullptr);
    ASSERT_NE(seen.target, nullptr);
    // Forward first; the hit lands once its results show, after the start and before the
    // member walks back; the playback finishes after the walk back.
    EXPECT_EQ(seen.forward, seen.start);
    EXPECT_GT(seen.hit, seen.forward);
    EXPECT_TRUE(seen.resultsShownAtHit);
    EXPECT_GT(seen.back, seen.hit);
    EXPECT_GT(seen.finished, seen.back);
    EXPECT_TRUE(seen.monsterGone);
    EXPECT_TRUE(seen.fanfare);
    EXPECT_TRUE(seen.winPose);
    run.end();
}

}  // namespace
