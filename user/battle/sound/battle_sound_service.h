// The fighters' sound interface over the battle's sound effects.
#pragma once

#include "user/battle/sound/battle_sound.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

class BattleSoundService : public BattleSounds {
public:
    explicit BattleSoundService(BattleSound& sound = BattleSound::instance()) : m_sound(sound) {}
    void playSE(s32 group, s32 id) override { m_sound.playSE(group, id, true, BattleSound::kFullVolume, 0); }

private:
    BattleSound& m_sound;
};

}  // namespace btl
