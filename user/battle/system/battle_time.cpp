/*
 * Turns the speed bits of a settings byte into a step: 0x07 holds speed 3, which gives 3072, or
 * 0.75.
 */
#include "user/battle/system/battle_time.h"

#include "user/state/param/game_parameter.h"

namespace btl {

Fixed32 battleTimeStepFor(u8 settings)
{
    u32 speed = (settings >> 1) & 7u;
    if (speed > 5) speed = 5;
    return kBattleTimeSteps[speed];
}

bool isWaitMode(u8 settings) { return (settings & kBattleTypeWait) != 0; }

Fixed32 battleTimeStep() { return battleTimeStepFor(gpGetGameParameter()->getSetting(0)); }

}  // namespace btl
