/*
 * Fetches the sound service anew on each call, so one installed or removed later takes effect with
 * the next sound.
 */
#include "user/battle/command/adapters/battle_command_sounds.h"

#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

void BattleCommandSounds::playSystem(s32 n)
{
    if (BattleSounds* s = fighterServices().sounds) s->playSE(kSystemGroup, n);
}

void BattleCommandSounds::playEffect(s32 id)
{
    if (BattleSounds* s = fighterServices().sounds) s->playSE(kEffectGroup, id);
}

}  // namespace btl
