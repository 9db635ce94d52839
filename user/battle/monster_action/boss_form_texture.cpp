/*
 * Gives the present monsters their second texture while the screen is covered and changes the
 * music. State 0 waits for the sound group, then starts the fade; stepFadeChange runs the rest,
 * with readyForChange holding the swap back until the old music has stopped.
 */
#include "user/battle/monster_action/boss_form_texture.h"

#include <cstdio>

#include "user/battle/monster_action/boss_form_support.h"

namespace btl {

void MABBringPerson::babStart(BattleBehavior&)
{
    frameCount = 0;
    m_world.startLoadSEGroup(kSoundGroup);
    state = 0;
}

bool MABBringPerson::babUpdate(BattleBehavior& playback)
{
    if (state == 0) {
        if (playback.isAnythingLoading()) return false;
        startFadeChange(bform::kFadeFrames);
        m_world.playSE(kSoundGroup, kSound, true);
        m_world.stopMusic(kMusicFade);
        return false;
    }
    return stepFadeChange(playback);
}

bool MABBringPerson::readyForChange() const { return m_world.isMusicStopped(); }

void MABBringPerson::fadeChange(BattleBehavior& playback)
{
    bform::forEachPresentMonster(playback, [this](BaseBattleCharacter& m) {
        MasterValues v;
        if (!m_world.masterValues(m.getMonsterId(), &v)) return;
        char path[64];
        std::snprintf(path, sizeof path, kFileFormat, v.model, kVariant);
        // For model 7 the path is "/OBJ/MONSTER/m007_00_01.ntxp.lz" and the texture name
        // "m007_00_01". A size of 0 counts as no file, and that monster keeps its look.
        if (m_world.fileSize(path) == 0) return;
        char name[32];
        std::snprintf(name, sizeof name, kTextureFormat, v.model, kVariant);
        m_world.replaceTexture(m, name);
    });
    m_world.startMusic(kMusic);
}

}  // namespace btl
