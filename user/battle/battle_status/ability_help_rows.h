// An ability's help lines from the battle tables: the battle ability row (16 bytes, table 27)
// names the effect row of each of its two lines, and the effect row (8 bytes, table 28) holds
// the line's help message and the four value kinds shown on it.
//
// Ability row: i16 ability id at 0; i32 effect id of line 0 at 4 and of line 1 at 8
// (negative: no line); bytes 2-3 and 12-15 are not read. Effect row: i32 effect id at 0,
// which is also the number of its help message; four signed kind bytes at 4-7 (-1: none).
// A kind outside 0-24 counts as none. Records come through the battle parameter's checked
// lookups, so a damaged table yields lines without a help text, never a read past it.
#pragma once

#include "platform/base/types.h"
#include "user/battle/battle_status/status_services.h"

namespace btl {

class BattleParameter;

struct AbilityHelpRow {
    static constexpr u32 kSize = 16;
    static constexpr u32 kEffectOffsets[2] = {4, 8};
};
struct EffectHelpRow {
    static constexpr u32 kSize = 8;
    static constexpr u32 kKindsOffset = 4;
    static constexpr s32 kKinds = 4;
    static constexpr s32 kLastKind = 24;
};

// The help of one ability from the tables (nothing without an ability row).
AbilityHelp readAbilityHelp(const BattleParameter& tables, s32 abilityId);

// The status display's ability rows over the loaded battle tables.
class BattleParamAbilityRows : public StatusAbilityRows {
public:
    explicit BattleParamAbilityRows(const BattleParameter& tables) : m_tables(tables) {}
    AbilityHelp help(s32 abilityId) const override { return readAbilityHelp(m_tables, abilityId); }

private:
    const BattleParameter& m_tables;
};

}  // namespace btl
