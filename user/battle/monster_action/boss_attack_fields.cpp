/*
 * Plays two boss abilities that act on the field: a gas over the targets and a change of the
 * monster's barrier. Both request their packages and show their message at the start, then go
 * through loading, the message time and their own effect, one state at a time. The barrier's new
 * elements are already set at the start, so its later states only present the change. A missing
 * monster ends either at once.
 */
#include "user/battle/monster_action/boss_attack_fields.h"

#include "system/ds/utility/ds_random.h"
#include "user/battle/monster_action/boss_attack_steps.h"
#include "user/battle/monster_action/monster_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

using namespace mact;

namespace {
constexpr s32 kCommonSound = 4, kBarrierSound = 5;
constexpr s32 kAttachOnBody = 0;
}  // namespace

// ---- the gas

void MABReverseGassing::babStart(BattleBehavior& playback)
{
    loadPackage(playback, kCommonPackage);
    // Requested together with the common package, so the single wait in the loading state covers
    // both.
    loadPackage(playback, kGasPackage);
    showTop(playback, kMessage);
    state = kLoading;
    frameCount = 0;
    effect = -1;
}

bool MABReverseGassing::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actor(playback);
    if (!m) return true;
    switch (state) {
    case kLoading:
        if (playback.isAnythingLoading()) return false;
        state = kShown;
        effect = boss::effectAtHome(playback, m_world, *m, kCommonPackage, 1);
        return false;
    case kShown:
        if (++frameCount < kMessageFrames) return false;
        hideTop(playback);
        state = kCommonEffect;
        frameCount = 0;
        return false;
    case kCommonEffect:
        // The common effect has to end before its package is unloaded, and the gas is created only
        // after that.
        if (boss::isAlive(playback, effect)) return false;
        boss::unloadPackage(playback, kCommonPackage);
        state = kGas;
        effect = playback.createOnTargets(kGasPackage, 1, *m);
        playback.placeByPositionRecord(effect, kCommand, *m);
        return false;
    // The gas state: its package is likewise kept until the effect is over.
    default:
        if (boss::isAlive(playback, effect)) return false;
        boss::unloadPackage(playback, kGasPackage);
        return true;
    }
}

// ---- the barrier

void MABBarrierChange::babStart(BattleBehavior& playback)
{
    loadPackage(playback, kCommonPackage);
    loadPackage(playback, kBarrierPackage);
    m_world.startLoadSEGroup(kSoundGroup);
    if (BaseBattleCharacter* m = actor(playback)) {
        // The bestiary's weakness bits are cleared even if no new element can be chosen below.
        m_world.clearBestiaryBits(m->getMonsterId(), kBestiaryWeakness);
        const u16 weak = m_world.weakElements(*m);
        // Must have room for all of kElements, since a monster with none of them as a weakness
        // makes every one a candidate.
        u16 candidates[3];
        u16 count = 0;
        for (u16 e : kElements) {
            // Present weaknesses are left out, so the element chosen is a new one. If one of three
            // elements is weak now, two candidates remain and the draw picks between them.
            if (!(weak & e)) candidates[count++] = e;
        }
        // With no element left to choose the words stay as they are.
        if (count > 0) {
            const u16 chosen = candidates[ds::rand16(count)];
            // The subtraction removes just the chosen bit, provided that it is part of
            // kAllElements. With masks 1, 2 and 4 making 7, choosing 2 would leave 5.
            m_world.setBarrierElements(*m, chosen, static_cast<u16>(kAllElements - chosen));
        }
    }
    showTop(playback, kMessage);
    state = kLoading;
    frameCount = 0;
    effect = -1;
}

bool MABBarrierChange::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actor(playback);
    if (!m) return true;
    switch (state) {
    case kLoading:
        if (playback.isAnythingLoading()) return false;
        state = kShown;
        effect = boss::effectAtHome(playback, m_world, *m, kCommonPackage, 1);
        m_world.playSE(kSoundGroup, kCommonSound, true);
        return false;
    case kShown:
        if (++frameCount < kMessageFrames) return false;
        state = kBarrier;
        hideTop(playback);
        frameCount = 0;
        return false;
    // Lasts a single update, so the barrier appears one update after the message is hidden.
    case kBarrier:
        state = kWaiting;
        m_world.playSE(kSoundGroup, kBarrierSound, true);
        effect = createEffect(playback, kBarrierPackage, 1);
        // A negative handle means that no effect was made, so there is nothing to attach.
        if (effect >= 0) playback.attachToFighter(*m, effect, kAttachOnBody, false);
        return false;
    // The waiting state, which ends the behaviour once the barrier effect is no longer alive.
    default: return !boss::isAlive(playback, effect);
    }
}

}  // namespace btl
