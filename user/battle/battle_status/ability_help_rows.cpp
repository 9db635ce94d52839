/*
 * Resolves an ability id to its help in two lookups, ability row first and then one effect row per
 * line; whatever is not found keeps AbilityHelp's defaults.
 */
#include "user/battle/battle_status/ability_help_rows.h"

#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
s32 readS32(const u8* p)
{
    return static_cast<s32>(static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
                            static_cast<u32>(p[3]) << 24);
}
}  // namespace

AbilityHelp readAbilityHelp(const BattleParameter& tables, s32 abilityId)
{
    AbilityHelp help;
    // Row ids are 16-bit, so an id such as 40000 is turned away before the lookup could shorten
    // it.
    if (abilityId < -0x8000 || abilityId > 0x7FFF) return help;
    const u8* row = tables.findHudRecord(abilityId);
    if (!row) return help;
    help.exists = true;
    for (s32 k = 0; k < 2; ++k) {
        const s32 effectId = readS32(row + AbilityHelpRow::kEffectOffsets[k]);
        const u8* effect = effectId >= 0 ? tables.findHudValue(effectId) : nullptr;
        if (!effect) continue;
        AbilityHelp::Line& line = help.lines[k];
        line.exists = true;
        line.message = static_cast<u32>(effectId);
        for (s32 i = 0; i < EffectHelpRow::kKinds; ++i) {
            // The cast to s8 makes byte 0xFF read as -1; 24 is kept, 25 becomes -1.
            const s32 kind = static_cast<s8>(effect[EffectHelpRow::kKindsOffset + static_cast<u32>(i)]);
            line.kinds[i] = kind >= 0 && kind <= EffectHelpRow::kLastKind ? kind : -1;
        }
    }
    return help;
}

}  // namespace btl
