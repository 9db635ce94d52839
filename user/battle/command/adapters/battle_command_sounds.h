// The command selection's sounds through the battle's sound interface: system sounds and
// sound effects of group 0.
#pragma once

#include "user/battle/command/services/command_services.h"

namespace btl {

class BattleCommandSounds : public CommandSounds {
public:
    static constexpr s32 kSystemGroup = 0;
    static constexpr s32 kEffectGroup = 0;

    // Plays nothing while the battle has no sound service.
    void playSystem(s32 n) override;
    void playEffect(s32 id) override;
};

}  // namespace btl
