/*
 * Steps two waits that span many frames: a message hold, and a white fade that hides a change. A
 * derived behaviour calls a start function once, then the matching step on each update until that
 * step returns true. Both keep their progress in `state` and `frameCount`, so they run one after
 * the other, not side by side.
 */
#include "user/battle/monster_action/boss_behavior_base.h"

#include "user/battle/monster_action/monster_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

BaseBattleCharacter* BossBehaviorBase::actor(BattleBehavior& playback) { return mact::actorOf(playback); }

BaseBattleCharacter* BossBehaviorBase::monsterActor(BattleBehavior& playback)
{
    BaseBattleCharacter* a = mact::actorOf(playback);
    return a && a->isMonster() ? a : nullptr;
}

void BossBehaviorBase::startMessageWait(BattleBehavior& playback, s32 message)
{
    mact::showTop(playback, message);
    state = kMessageShown;
    frameCount = 0;
}

bool BossBehaviorBase::messageWaitOver(BattleBehavior& playback)
{
    ++frameCount;
    // The counter rises before the test, so the 60th update is the first that can return true; a
    // load still running holds it longer.
    return frameCount >= kMessageFrames && !playback.isAnythingLoading();
}

void BossBehaviorBase::startFadeChange(s32 frames)
{
    m_fadeFrames = frames;
    m_world.fadeOutWhite(frames);
    state = kFadingOut;
}

bool BossBehaviorBase::stepFadeChange(BattleBehavior& playback)
{
    switch (state) {
    case kFadingOut:
        if (!m_world.isFadedOut() || !readyForChange()) return false;
        fadeChange(playback);
        state = kChanged;
        frameCount = 0;
        return false;
    case kChanged:
        // The hook is asked only from the second update on. While it refuses, the next update asks
        // again.
        if (++frameCount < kChangedFrames || !readyForFadeIn()) return false;
        m_world.fadeIn(m_fadeFrames);
        onFadeIn(playback);
        state = kFadingIn;
        return false;
    case kFadingIn:
        return m_world.isFadedIn();
    default:
        return false;
    }
}

}  // namespace btl
