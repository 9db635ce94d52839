/*
 * Forwards each sound command to the shared BattleSound object, casting the unsigned group, id and
 * volume to signed values on the way. playSe() passes false as the third argument of playSE()
 * every time.
 */
#include "user/battle/cast/battle_cast_sound.h"

#include "user/battle/sound/battle_sound.h"

namespace btl {

void BattleCastSoundOutput::loadSeGroup(u32 group) { BattleSound::instance().loadSEGroup(static_cast<s32>(group)); }

void BattleCastSoundOutput::unloadLastSeGroup() { BattleSound::instance().releaseLastSEGroup(); }

void BattleCastSoundOutput::playSe(u32 group, u32 id, u32 volume, s32 pan)
{
    BattleSound::instance().playSE(static_cast<s32>(group), static_cast<s32>(id), false, static_cast<s32>(volume), pan);
}

void BattleCastSoundOutput::stopAllSe(u32 fade) { BattleSound::instance().stopAllSE(fade); }

}  // namespace btl
