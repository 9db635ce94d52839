/*
 * Replaces the whole monster party from a formation while the screen is white. The dolls plug into
 * the base's fade step through its hooks, the docking runs a shorter fade of its own, and the
 * revelation does the rebuild itself and leaves the fade-in to the base. Monsters that need
 * setting up are looked up by id after the rebuild.
 */
#include "user/battle/monster_action/boss_form_party.h"

#include "user/battle/monster_action/boss_form_support.h"
#include "user/battle/monster_action/monster_support.h"

namespace btl {

using namespace mact;

// ---- the docking

void MABDocking::babStart(BattleBehavior&)
{
    state = 0;
    m_world.startLoadSEGroup(kSoundGroup);
}

bool MABDocking::babUpdate(BattleBehavior& playback)
{
    switch (state) {
    case 0:
        if (playback.isAnythingLoading()) return false;
        m_world.playSE(kSoundGroup, kSound, true);
        m_world.fadeOutWhite(bform::kShortFadeFrames);
        state = kFadingOut;
        [[fallthrough]];  // the same update already looks at the fade
    case kFadingOut:
        if (!m_world.isFadedOut()) return false;
        bform::rebuildParty(playback, m_world, kFormation);
        state = kChanged;
        return false;
    // The fade-in starts on the first update after the rebuild, without the base's two-update
    // wait.
    case kChanged:
        state = kFadingIn;
        m_world.fadeIn(bform::kShortFadeFrames);
        return false;
    default:
        if (!m_world.isFadedIn()) return false;
        // Reset after the fade-in, so the gauge stands at 0 when the behaviour ends.
        if (BaseBattleCharacter* m = bform::monsterWithId(playback, kDocked)) {
            m->actionState = BaseBattleCharacter::kGaugeFilling;
            m->waitProgress = 0;
            m->gauge = 0;
        }
        return true;
    }
}

// ---- the dolls

void MABDoll::babStart(BattleBehavior& playback)
{
    startMessageWait(playback, m_kind.message);
    m_world.startLoadSEGroup(kSoundGroup);
}

bool MABDoll::babUpdate(BattleBehavior& playback)
{
    if (state == kMessageShown) {
        // This wait also holds while anything loads, which covers the sound group begun in
        // `babStart` before its sound is played.
        if (!messageWaitOver(playback)) return false;
        startFadeChange(bform::kFadeFrames);
        hideTop(playback);
        m_world.playSE(kSoundGroup, m_kind.sound, true);
        m_world.stopMusic(kMusicFade);
        frameCount = 0;
        return false;
    }
    return stepFadeChange(playback);
}

// Keeps the screen white, with the old party still in place, until the music told to stop has
// stopped.
bool MABDoll::readyForChange() const { return m_world.isMusicStopped(); }

void MABDoll::fadeChange(BattleBehavior& playback)
{
    bform::rebuildParty(playback, m_world, m_kind.formation);
    bform::forEachPresentMonster(playback, [](BaseBattleCharacter& m) { m.resetAction(); });
    m_world.setPartyLayout(m_kind.layout);
}

// The old music is already silent here, because `readyForChange` held back the rebuild until then.
void MABDoll::onFadeIn(BattleBehavior&) { m_world.startMusic(m_kind.music); }

// ---- the revelation

void MABRevealOneself::babStart(BattleBehavior& playback)
{
    showTop(playback, kFirstMessage);
    state = kFirstShown;
    frameCount = 0;
    m_world.stopMusic(kMusicFade);
    m_world.startLoadSEGroup(kSoundGroup);
}

bool MABRevealOneself::babUpdate(BattleBehavior& playback)
{
    switch (state) {
    case kFirstShown:
        // Counts frames without looking at loads; the second message's wait does that, before the
        // sound is played.
        if (++frameCount < kMessageFrames) return false;
        hideTop(playback);
        startMessageWait(playback, kSecondMessage);
        return false;
    case kMessageShown:
        if (!messageWaitOver(playback)) return false;
        m_world.playSE(kSoundGroup, kSound, true);
        state = kSoundPlayed;
        hideTop(playback);
        return false;
    case kSoundPlayed:
        startFadeChange(bform::kFadeFrames);
        return false;
    // Handled here and not in `fadeChange`, which returns nothing and so could not end the
    // behaviour when the revealed monster is missing.
    case kFadingOut: {
        if (!m_world.isFadedOut()) return false;
        bform::rebuildParty(playback, m_world, kFormation);
        BaseBattleCharacter* m = bform::monsterWithId(playback, kRevealed);
        if (!m) return true;
        m->setCharacterVariable(0, 0);
        m->setCharacterVariable(1, 0);
        m->clearBattleFlag(kFlagCleared);
        m->hp.current = m->hp.maximum;
        m->resetAction();
        // Hands over to the base's step: with the counter at 0, the fade-in can start on the
        // second update from here.
        state = kChanged;
        frameCount = 0;
        return false;
    }
    default:
        return stepFadeChange(playback);
    }
}

// Unlike the dolls, the rebuild does not wait for the music; only the fade-in does.
bool MABRevealOneself::readyForFadeIn() const { return m_world.isMusicStopped(); }

void MABRevealOneself::onFadeIn(BattleBehavior&) { m_world.startMusic(kMusic); }

}  // namespace btl
