/*
 * Turns a present monster into another behind the white fade. Each behaviour has its own lead-in
 * (a message, a sound load, or none) and then passes its updates to the base's fade step, which
 * calls `fadeChange` once the screen is white. The monster is looked up at that moment; if it is
 * not there, nothing changes and the fade still runs to its end.
 */
#include "user/battle/monster_action/boss_form_reform.h"

#include "system/ds/utility/ds_random.h"
#include "user/battle/monster_action/boss_form_support.h"
#include "user/battle/monster_action/monster_support.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

using namespace mact;

// ---- the door

void MABAppearMonsterFromDoor::babStart(BattleBehavior& playback) { startMessageWait(playback, kMessage); }

bool MABAppearMonsterFromDoor::babUpdate(BattleBehavior& playback)
{
    if (state == kMessageShown) {
        if (messageWaitOver(playback)) startFadeChange(bform::kFadeFrames);
        return false;
    }
    return stepFadeChange(playback);
}

void MABAppearMonsterFromDoor::fadeChange(BattleBehavior& playback)
{
    BaseBattleCharacter* door = bform::monsterWithId(playback, kDoor);
    if (!door) return;
    // A draw of 0 picks the first comer, any other the second.
    bform::reform(m_world, *door, ds::rand16(2) == 0 ? kFirstComer : kSecondComer);
}

// ---- the dark elf

void MABDarkElfTransform::babStart(BattleBehavior& playback)
{
    startMessageWait(playback, kMessage);
    m_world.startLoadSEGroup(kSoundGroup);
}

bool MABDarkElfTransform::babUpdate(BattleBehavior& playback)
{
    if (state == kMessageShown) {
        // True only when nothing loads any more, so the sound group begun in `babStart` comes
        // before `playSE`.
        if (!messageWaitOver(playback)) return false;
        hideTop(playback);
        m_world.playSE(kSoundGroup, kSound, true);
        m_world.stopMusic(kMusicFade);
        startFadeChange(bform::kFadeFrames);
        return false;
    }
    return stepFadeChange(playback);
}

void MABDarkElfTransform::fadeChange(BattleBehavior& playback)
{
    if (BaseBattleCharacter* elf = bform::monsterWithId(playback, kFrom)) bform::reform(m_world, *elf, kTo);
}

// The form changes as soon as the screen is white but stays hidden until the old music has
// stopped; `onFadeIn` then starts the new one.
bool MABDarkElfTransform::readyForFadeIn() const { return m_world.isMusicStopped(); }

void MABDarkElfTransform::onFadeIn(BattleBehavior&) { m_world.startMusic(kMusic); }

// ---- the professor

void MABProfessorTransform::babStart(BattleBehavior&)
{
    state = 0;
    frameCount = 0;
    m_world.startLoadSEGroup(kSoundGroup);
}

bool MABProfessorTransform::babUpdate(BattleBehavior& playback)
{
    // The base's fade step does nothing in state 0, so this branch has to start the fade that
    // leaves it.
    if (state == 0) {
        if (playback.isAnythingLoading()) return false;
        m_world.playSE(kSoundGroup, kSound, true);
        startFadeChange(bform::kFadeFrames);
        return false;
    }
    return stepFadeChange(playback);
}

void MABProfessorTransform::fadeChange(BattleBehavior& playback)
{
    if (BaseBattleCharacter* p = bform::monsterWithId(playback, kFrom)) bform::reform(m_world, *p, kTo);
}

// ---- the incubation

s32 MABIncubation::nextForm(s32 monsterId)
{
    for (const Hatch& h : kHatches) {
        if (h.from == monsterId) return h.to;
    }
    // Stands for no next form; `fadeChange` then leaves the monster as it is.
    return -1;
}

void MABIncubation::babStart(BattleBehavior&)
{
    frameCount = 0;
    // There is no lead-in: the state is already 6 at the first update, so `babUpdate` can go
    // straight to the fade step.
    startFadeChange(bform::kFadeFrames);
}

bool MABIncubation::babUpdate(BattleBehavior& playback) { return stepFadeChange(playback); }

void MABIncubation::fadeChange(BattleBehavior& playback)
{
    // Works on the monster that acts, not on a fixed id as the others here do.
    BaseBattleCharacter* m = monsterActor(playback);
    if (!m) return;
    const s32 next = nextForm(m->getMonsterId());
    if (next < 0) return;
    // Taken before the reform, so that the value put back is the one the old form had.
    const s32 h = m->hp.current;
    bform::reform(m_world, *m, next);
    // Keeps the HP within the new form's range: 5000 under a maximum of 3000 becomes 3000, 1200
    // stays 1200, and a negative value becomes 0.
    m->hp.current = h < 0 ? 0 : (h > m->hp.maximum ? m->hp.maximum : h);
}

}  // namespace btl
