// The monster factory: the fighter object for a monster class type of the master record
// (byte 144). The class-specific monsters are plain monsters until their own classes exist.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BattleMonster;

enum MonsterClassType : u8 {
    kClassPlain = 0,
    kClassManyLegs = 1,
    kClassMistForm = 2,
    kClassEnemyPlayer = 3,
    kClassPyrellis = 4,
    kClassMainBody = 5,
    kClassArm = 6,
    kClassExpressions = 7,
    kClassSorrelind = 8,
    kClassThandrel = 9,
    kClassDuskwhorl = 10,
    kClassMirelle = 11,
    kClassWayfowl = 12,
    kClassNpc = 13,
    kClassPagewell = 14,
    kClassTypeCount = 15,
};

// A new monster of that class type, initialised (`mbInitialize`); the caller deletes it.
// A class type of 15 or more is fatal "invalid monster class type.".
BattleMonster* createBattleMonster(u32 classType);
// The maker of the class-specific fighters (installed by the battle; null: every class type
// is a plain monster). It answers null for the class types it does not make.
using MonsterClassMaker = BattleMonster* (*)(u32 classType);
MonsterClassMaker setMonsterClassMaker(MonsterClassMaker maker);
// The same operation under the name the monster reference screen uses.
BattleMonster* createBattleMonsterPlain(u32 classType);

}  // namespace btl
