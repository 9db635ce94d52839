/*
 * Copies a monster record's packed byte blocks into the typed blocks the battle rules use. Fields
 * are read one by one at fixed offsets, so the layout of the C++ structs does not have to match
 * the record.
 */
#include "user/rules/battle/fighter/monster_blocks.h"

#include <cstring>

#include "user/character/monster/data/monster_parameter.h"

namespace btl {

namespace {
template <typename T>
T at(const u8* p, u32 offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

u64 maskAt(const u8* p, u32 offset)
{
    // Low word first: condition 37 is bit 5 of the second word.
    return static_cast<u64>(at<u32>(p, offset)) | (static_cast<u64>(at<u32>(p, offset + 4)) << 32);
}
}  // namespace

MonsterBlocks readMonsterBlocks(const MonsterParameter& record)
{
    MonsterBlocks b;
    b.stats = {record.stats[0], record.stats[1], record.stats[2], record.stats[3], record.stats[4]};
    const u8* a = record.attackBlock;
    b.attack.attack = at<s32>(a, 0);
    b.attack.hitRate = at<u16>(a, 4);
    b.attack.elements = at<u16>(a, 6);
    b.attack.backRowFactor = at<s32>(a, 8);
    b.attack.targetBackRowFactor = at<s32>(a, 12);
    // Entries are 12 bytes apart: masks at 16 and 28, chances at 24 and 36. The second chance ends
    // at 38, and the races follow at 40.
    for (u32 i = 0; i < 2; ++i) {
        b.attack.addedEffects[i].conditions = maskAt(a, 16 + 12 * i);
        b.attack.addedEffects[i].chance = at<s16>(a, 24 + 12 * i);
    }
    b.attack.races = at<u16>(a, 40);
    const u8* d = record.defenceBlock;
    b.defence.defence = at<s32>(d, 0);
    b.defence.evade = at<s32>(d, 4);
    b.defence.absorbElements = at<u16>(d, 8);
    b.defence.resistElements = at<u16>(d, 10);
    b.defence.immunities = maskAt(d, 12);
    b.defence.raceGuard = at<u16>(d, 20);
    const u8* m = record.magicBlock;
    b.magic.weakElements = at<u16>(m, 0);
    b.magic.magicDefence = at<s16>(m, 2);
    b.magic.magicEvade = at<s16>(m, 4);
    return b;
}

}  // namespace btl
