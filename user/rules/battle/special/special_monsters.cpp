/*
 * Turns a class type number into a newly allocated fighter of the matching subclass, returned
 * through the common base pointer. Nothing here keeps a reference to the object, so whoever
 * receives it is responsible for its lifetime.
 */
#include "user/rules/battle/special/special_monsters.h"

#include "user/rules/battle/monster/monster_factory.h"
#include "user/rules/battle/special/arm_parts.h"
#include "user/rules/battle/special/enemy_player.h"
#include "user/rules/battle/special/expressions.h"
#include "user/rules/battle/special/many_legs.h"
#include "user/rules/battle/special/mist_form.h"
#include "user/rules/battle/special/small_overrides.h"

namespace btl {

BattleMonster* makeSpecialMonster(u32 classType)
{
    switch (classType) {
    case kClassManyLegs: return new BattleBrumhold;
    case kClassMistForm: return new BattleVellicor;
    case kClassMainBody: return new BattleMotherHalbrick;
    case kClassArm: return new BattleMotherHalbrickArm;
    case kClassExpressions: return new BattleQuorvel;
    case kClassEnemyPlayer: return new BattleEnemyPlayer;
    case kClassNpc: return new BattleNPC;
    case kClassDuskwhorl: return new BattleDuskwhorl;
    case kClassMirelle: return new BattleMirelle;
    case kClassWayfowl: return new BattleWayfowl;
    case kClassPagewell: return new BattlePagewell;
    // Class types without a case allocate nothing, so the result has to be tested before it is
    // used.
    default: return nullptr;
    }
}

}  // namespace btl
