/*
 * Gives a monster another monster's record by two routes. The wind change waits for loads and then
 * swaps the record behind the base's fade. The partner change takes the record at once in
 * `babStart`, and its updates only run the actor's motions. Both search a two-entry table in order
 * and stop at the first monster found.
 */
#include "user/battle/monster_action/boss_form_record.h"

#include "user/battle/monster_action/boss_form_support.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

// ---- the wind

void MABWindChange::babStart(BattleBehavior&)
{
    state = 2;
    frameCount = 0;
    m_world.startLoadSEGroup(kSoundGroup);
}

bool MABWindChange::babUpdate(BattleBehavior& playback)
{
    if (state == 2) {
        if (playback.isAnythingLoading()) return false;
        startFadeChange(bform::kFadeFrames);
        m_world.playSE(kSoundGroup, m_sound, true);
        return false;
    }
    return stepFadeChange(playback);
}

void MABWindChange::fadeChange(BattleBehavior& playback)
{
    for (const Change& c : m_changes) {
        if (BaseBattleCharacter* m = bform::monsterWithId(playback, c.from)) {
            bform::changeRecord(m_world, *m, c.to);
            // One change per play: with 175 and 200 both present, the dressed wind changes only
            // 175.
            return;
        }
    }
}

// ---- the partner's record

s32 MABPartnerRecord::nextGuardCount(s32 v)
{
    // Played repeatedly from 0, the counter runs 0, 1, 2, 1, 2; this step never brings it back to
    // 0.
    switch (v) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 1;
    default: return v;
    }
}

void MABPartnerRecord::babStart(BattleBehavior& playback)
{
    state = 2;
    if (m_kind.stepsCounter) {
        if (BaseBattleCharacter* a = actor(playback)) a->setCharacterVariable(0, nextGuardCount(a->getCharacterVariable(0)));
    }
    for (const Partner& p : m_kind.partners) {
        if (BaseBattleCharacter* m = bform::monsterWithId(playback, p.partner)) {
            m_world.takeRecord(*m, p.record);
            return;
        }
    }
}

bool MABPartnerRecord::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* a = actor(playback);
    if (!a) return true;
    if (state == 2) {
        // This update only starts the motion; its end is tested from the next one on.
        state = kMotionState;
        a->startMotion(m_kind.motion, false, 0);
        return false;
    }
    if (!a->isMotionEnd()) return false;
    a->startMotion(m_kind.loopMotion, true, 0);
    return true;
}

}  // namespace btl
