// A small battle for the target rules: fighters that hold their own conditions, MP and
// placement word, a roster of five party and six monster slots, and in-memory records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/user/battle/target/target_doubles.h"
#include "user/battle/target/target_rules.h"
#include "user/item/data/item_record.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"

namespace targettest {

using btl::BaseBattleCharacter;

// Records with only the target flags (no effect of conditions).
inline btl::TargetRecords Flags(u16 flags, u32 command = 1)
{
    btl::TargetRecords r;
    r.flags = flags;
    r.command = command;
    return r;
}

// A spell record whose kind byte and condition set are given.
inline MagicRecord Spell(u8 kind, std::initializer_list<s32> conditions)
{
    MagicRecord m;
    std::memset(&m, 0, sizeof m);
    m.battle6[14] = kind;
    u64 bits = 0;
    for (s32 c : conditions) bits |= 1ull << c;
    m.conditionLo = static_cast<u32>(bits);
    m.conditionHi = static_cast<u32>(bits >> 32);
    return m;
}

inline ConsumableRecord Consumable(u32 kind, std::initializer_list<s32> conditions)
{
    ConsumableRecord c;
    std::memset(&c, 0, sizeof c);
    c.consumableFlags = kind;
    u64 bits = 0;
    for (s32 n : conditions) bits |= 1ull << n;
    c.conditionLo = static_cast<u32>(bits);
    c.conditionHi = static_cast<u32>(bits >> 32);
    return c;
}

// Party members 0-3 (ids 0-3), monsters 5-7 in slots 0-2 (placement words 1, 0, 2).
class TargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (s32 i = 0; i < 4; ++i) roster.party[i] = &party[i];
        for (s32 i = 0; i < 3; ++i) roster.monsters[i] = &monsters[i];
        monsters[0].placement = 1;
        monsters[1].placement = 0;
        monsters[2].placement = 2;
    }
    std::vector<s32> targetsOf(const btl::BattleAction& a) const
    {
        std::vector<s32> ids;
        for (s16 id : a.targets) {
            if (id >= 0) ids.push_back(id);
        }
        return ids;
    }

    Fighter party[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Fighter monsters[3] = {{5, 1}, {6, 1}, {7, 1}};
    Roster roster;
};

}  // namespace targettest
