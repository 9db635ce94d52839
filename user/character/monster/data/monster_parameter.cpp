/*
 * Index-checked reads of a monster record's drop and pair arrays, and the length of a turn-action
 * list.
 */
#include "user/character/monster/data/monster_parameter.h"

#include "platform/base/panic.h"

namespace {
constexpr const char* kSrc = "user/character/monster/monster_parameter";
}  // namespace

s16 MonsterParameter::get4(u8 i) const
{
    ORV_ASSERT_INDEX(kSrc, i < kDropCount);
    return drops[i].itemId;
}

u16 MonsterParameter::getDropChance(u8 i) const
{
    ORV_ASSERT_INDEX(kSrc, i < kDropCount);
    return drops[i].chance;
}

s16 MonsterParameter::getPairA(u8 i) const
{
    ORV_ASSERT_INDEX(kSrc, i < kPairCount);
    return pairs[i].a;
}

s16 MonsterParameter::getPairB(u8 i) const
{
    ORV_ASSERT_INDEX(kSrc, i < kPairCount);
    return pairs[i].b;
}

// The bound is tested before the entry is read, so a list using all ten entries needs no end
// marker and gives 10.
u32 TurnActionList::countActions(const TurnActionList* list)
{
    u32 n = 0;
    while (n < kMaxEntries && list->entries[n].action != kEnd) ++n;
    return n;
}
