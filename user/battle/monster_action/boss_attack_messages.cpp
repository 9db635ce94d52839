/*
 * Shows boss messages in the top window for a fixed number of updates, and fells the targets of
 * the darkness. The displays put their message up when they start and count frameCount in their
 * updates until they take it down. The countdown also keeps its step in a character variable of
 * the monster, which is how it carries over from one use to the next.
 */
#include "user/battle/monster_action/boss_attack_messages.h"

#include "user/battle/monster_action/monster_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

using namespace mact;

// ---- the countdown

void MABCountDawn::babStart(BattleBehavior& playback)
{
    frameCount = 0;
    state = kShown;
    BaseBattleCharacter* m = actor(playback);
    if (!m) return;
    s32 v = m->getCharacterVariable(kStepSlot);
    // A stored 7 is read as 0: message 70121 is shown and 1 is stored.
    if (v < 0 || v >= kSteps) v = 0;
    showTop(playback, kFirstMessage + v);
    const s32 id = m->getMonsterId();
    if (v == 0 && (id == kCountingMonsters[0] || id == kCountingMonsters[1])) {
        m_world.setIdleMotion(*m, kCountingIdle);
        m_world.returnToIdle(*m, kIdleBlend);
    }
    m->setCharacterVariable(kStepSlot, v == kSteps - 1 ? 0 : v + 1);
}

bool MABCountDawn::babUpdate(BattleBehavior& playback)
{
    if (state == kDone) return true;
    if (++frameCount < kMessageFrames) return false;
    // The 24th update hides the message and the display reports its end on the one after.
    state = kDone;
    hideTop(playback);
    return false;
}

// ---- messages that stay 60 frames

bool BossMessageDisplay::babUpdate(BattleBehavior& playback)
{
    if (++frameCount < kFrames) return false;
    hideTop(playback);
    return true;
}

void MABDummyMagic::babStart(BattleBehavior& playback)
{
    // Cleared before the actor is looked up, so the 60 frames run even when no message is shown.
    frameCount = 0;
    const BaseBattleCharacter* m = actor(playback);
    if (!m) return;
    for (const Line& l : kLines) {
        if (l.monsterId == m->getMonsterId()) showTop(playback, l.message);
    }
}

void MABSearchInvader::babStart(BattleBehavior& playback)
{
    showTop(playback, kMessage);
    frameCount = 0;
}

// ---- the darkness

void MABReturnDarkness::babStart(BattleBehavior& playback)
{
    BaseBattleCharacter* a = actor(playback);
    if (!a) return;
    const BattleAction& action = a->currentAction;
    s32 k = 0;
    // For targets 3, -1, 5 this gives k = 2, so the loop below visits entries 0 and 1 and fighter
    // 5 is not reached.
    for (s16 id : action.targets) k += id >= 0 ? 1 : 0;
    for (s32 i = 0; i < k; ++i) {
        BaseBattleCharacter* t = fighterById(playback, action.targets[i]);
        if (!t) continue;
        if (common::ConditionSet* c = t->getConditionSet()) c->set(kCondFallen);
        // HP drops to 0 even for a fighter without a condition set.
        t->hp.current = 0;
    }
}

}  // namespace btl
