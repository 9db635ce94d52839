/*
 * Runs a summon as a small state machine. babStart looks up the summon record and begins the
 * loads; babUpdate waits for them, plays the sound and effect, holds the name for 24 updates and
 * then fades out. callMonster adds the newcomer once the screen is covered, after which the base
 * class's stepFadeChange carries the change on. The behaviour ends when the screen is back and its
 * effect is dead. An actor without a summon record halts the program.
 */
#include "user/battle/monster_action/boss_form_summon.h"

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/battle/monster_action/boss_form_support.h"
#include "user/battle/monster_action/monster_support.h"

namespace btl {

using namespace mact;

void MABEnemySummon::babStart(BattleBehavior& playback)
{
    BaseBattleCharacter* a = actor(playback);
    // A missing actor halts too, and it is tested first because the lookup needs its monster id.
    if (!a || !m_world.summonRecord(a->getMonsterId(), &summon)) {
        OS_PanicHalt(kSrc, kNoRecordLine, "the actor can not use summon...");
    }
    if (summon.package >= 0) loadPackage(playback, summon.package);
    m_world.loadSEGroup(summon.soundGroup);
    const s32 name = m_world.abilityNameMessage(a->currentAction.command);
    if (name >= 0) playback.showNameRecord(&name);
    state = kLoading;
    frameCount = 0;
    effect = -1;
    if (a->getMonsterId() != kUncounted) a->setCharacterVariable(0, 1);
}

bool MABEnemySummon::babUpdate(BattleBehavior& playback)
{
    switch (state) {
    case kLoading: {
        if (playback.isAnythingLoading()) return false;
        state = kName;
        m_world.playSE(summon.soundGroup, summon.soundNumber, true);
        BaseBattleCharacter* a = actor(playback);
        if (summon.package >= 0 && a) {
            effect = createEffect(playback, summon.package, summon.number);
            // Without a home position the effect is left where it was created, but it is still
            // scaled.
            if (const FixedVec3* home = a->getHomePosition()) placeEffect(playback, effect, *home);
            scaleEffect(playback, effect, m_world.effectScale(*a));
        }
        return false;
    }
    case kName:
        if (++frameCount < kNameFrames) return false;
        hideTop(playback);
        state = kFading;
        frameCount = 0;
        return false;
    case kFading:
        startFadeChange(bform::kFadeFrames);
        return false;
    case kFadingOut:
        if (!m_world.isFadedOut()) return false;
        state = kChanged;
        frameCount = 0;
        // Called before the state's next update, so the newcomer is in its slot while the screen
        // is still covered.
        callMonster();
        return false;
    case kChanged:
        return stepFadeChange(playback);
    default: {
        if (!m_world.isFadedIn()) return false;
        BattleEffect* fx = playback.services().effects;
        // The effect can outlast the fade, so both must be over before the behaviour ends and
        // package 267 is unloaded.
        if (effect != -1 && fx && fx->isAlive(effect)) return false;
        if (void* package = fx ? fx->findPackage(kReleasedPackage) : nullptr) fx->unload(package);
        return true;
    }
    }
}

void MABEnemySummon::callMonster()
{
    MonsterPlacement place;
    // The record's placement index is taken from the data as it stands: one outside the
    // formation row gives no place, and nobody is called.
    if (!m_world.formationEntry(summon.placement, &place)) return;
    s16 candidates[SummonRecord::kCandidates];
    const u32 n = summon.validCandidates(candidates);
    if (n == 0) return;
    // The draw runs over the n ids that validCandidates wrote, not over all kCandidates places.
    // With n = 3 the index is 0, 1 or 2; n = 0 has returned above, as there would be nothing to
    // pick.
    place.monsterId = candidates[ds::rand16(static_cast<u16>(n))];
    m_world.addMonster(place);
}

}  // namespace btl
