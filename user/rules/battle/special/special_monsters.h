// The class-specific monsters by class type: the boss classes (arm parts, many legs, mist
// form, expressions) and the monsters that differ in their names or motions only.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BattleMonster;

// A new fighter of that class type, or null for the class types that are plain monsters
// (installed with `setMonsterClassMaker`).
BattleMonster* makeSpecialMonster(u32 classType);

}  // namespace btl
