#include "user/rules/battle/monster/monster_factory.h"

#include "platform/base/panic.h"
#include "user/rules/battle/monster/battle_monster.h"

namespace btl {

BattleMonster* createBattleMonster(u32 classType)
{
    if (classType >= kClassTypeCount) ORV_PANIC("battle_monster", "invalid monster class type.");
    // Every class type is a plain monster until the class-specific fighters come.
    BattleMonster* monster = new BattleMonster;
    monster->mbInitialize();
    return monster;
}

BattleMonster* createBattleMonsterPlain(u32 classType) { return createBattleMonster(classType); }

}  // namespace btl
