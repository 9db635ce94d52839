/*
 * Fills a fresh monster record with shared weak values, taking only id, hit points and agility
 * from the caller, who can then change the returned copy.
 */
#include "tools/orv-mkdata/sample_battle_monster.h"

#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {
namespace {
constexpr s32 kUnit = 4096;
constexpr u32 kSlimeName = 70001;
}  // namespace

MonsterDesc SampleBattleMonster(s16 id, s32 hp, u8 agility)
{
    MonsterDesc d;
    d.nameMessageId = kSlimeName;
    d.id = id;
    d.modelNumber = kSampleMonsterNumber;
    d.level = 3;
    d.money = 12;
    d.value2 = 6;
    d.hp = hp;
    d.stats[0] = 2;
    d.stats[1] = 2;
    d.stats[2] = agility;
    d.stats[3] = 1;
    d.stats[4] = 1;
    d.attack = 1;
    d.hitRate = 60;
    d.backRowFactor = d.targetBackRowFactor = kUnit;
    // Equal minimum and maximum leave the gauge rate no spread.
    d.gaugeRateMin = d.gaugeRateMax = kUnit;
    return d;
}

}  // namespace orvtool
