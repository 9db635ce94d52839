// The sixteen corrections of a physical hit, applied to the target's first result right
// after the physical damage formula, in their fixed order: stances, states, commands, the
// kick's spread, mist, absorption, nullification, images and the damage limit.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

class BaseBattleCharacter;

// True when (elements & absorb bits & 0xF7F8), as 16 bits, is non-zero.
bool isAbsorbed(u16 elements, u16 absorbBits);
// The kick's factor by its number of targets (0-6; more count as 6).
Fixed32 kickFactor(s32 targets);
void applyPhysicalCorrections(BaseBattleCharacter& attacker, BaseBattleCharacter& target);

}  // namespace btl
