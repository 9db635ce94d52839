/*
 * Builds fighters through one replaceable maker function, falls back to a plain monster, and
 * initialises each one before handing it out.
 */
#include "user/rules/battle/monster/monster_factory.h"

#include "platform/base/panic.h"
#include "user/rules/battle/monster/battle_monster.h"

namespace btl {
namespace {
MonsterClassMaker g_maker = nullptr;
}

MonsterClassMaker setMonsterClassMaker(MonsterClassMaker maker)
{
    MonsterClassMaker before = g_maker;
    g_maker = maker;
    return before;
}

BattleMonster* createBattleMonster(u32 classType)
{
    if (classType >= kClassTypeCount) ORV_PANIC("battle_monster", "invalid monster class type.");
    BattleMonster* monster = g_maker ? g_maker(classType) : nullptr;
    // Covers both no maker and a maker that answered null, so the call below has an object.
    if (!monster) monster = new BattleMonster;
    monster->mbInitialize();
    return monster;
}

BattleMonster* createBattleMonsterPlain(u32 classType) { return createBattleMonster(classType); }

}  // namespace btl
