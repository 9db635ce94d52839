/*
 * Runs one state machine in two directions chosen by `m_toMist`. The way into mist loads, shows
 * the cloud and then fades; the return goes from the load straight to the fade. Both change the
 * form while the screen is white. The base's fade step is not used: here the fade-in starts on the
 * same update as the change.
 */
#include "user/battle/monster_action/boss_form_mist.h"

#include "user/battle/monster_action/boss_form_support.h"
#include "user/battle/monster_action/monster_support.h"

namespace btl {

using namespace mact;

void MABMist::babStart(BattleBehavior& playback)
{
    if (m_toMist) {
        loadPackage(playback, kCloudPackage);
        m_world.startLoadSEGroup(kSoundGroup);
    } else {
        m_world.loadSEGroup(kSoundGroup);
    }
    state = kLoading;
    frameCount = 0;
}

bool MABMist::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actor(playback);
    if (!m) return true;
    switch (state) {
    case kLoading:
        if (playback.isAnythingLoading()) return false;
        m_world.playSE(kSoundGroup, sound(), true);
        if (!m_toMist) {
            m_world.fadeOutWhite(bform::kFadeFrames);
            state = kFadingOut;
            return false;
        }
        if (const FixedVec3* home = m->getHomePosition()) {
            const s32 h = createEffect(playback, kCloudPackage, 1);
            placeEffect(playback, h, {home->x, home->y + kCloudHeight, home->z});
        }
        state = kCloud;
        frameCount = 0;
        return false;
    case kCloud:
        // The test is `<=`, so updates 1 to 10 only count and the 11th starts the fade.
        if (++frameCount <= kCloudFrames) return false;
        m_world.fadeOutWhite(bform::kFadeFrames);
        state = kFadingOut;
        return false;
    case kFadingOut:
        if (!m_world.isFadedOut()) return false;
        if (m_toMist) {
            m_world.enterMist(*m);
        } else {
            m_world.leaveMist(*m);
        }
        m_world.fadeIn(bform::kFadeFrames);
        frameCount = 0;
        state = kChanged;
        return false;
    case kChanged:
        // The fade-in is already running; two updates pass before its end is looked at.
        if (++frameCount >= kChangedFrames) state = kFadingIn;
        return false;
    default:
        // Lasts until both the fade-in and the sound are over, whichever takes longer.
        return m_world.isFadedIn() && !m_world.isSEPlaying(kSoundGroup, sound());
    }
}

}  // namespace btl
