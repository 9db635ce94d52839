// The battle's effects in the sample tree's effect archive: the packages every battle loads
// by archive entry, the packages actions load by number ("e%03d.efp"), and the resident ID
// table's entries for them. The effects part writes them into "EFFECT.dat".
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

struct BattleEffectPackage {
    int entry;         // archive index, or -1 for a package loaded by name
    std::string name;  // the entry's name ("e813.efp.lz")
    std::vector<u8> data;  // compressed
};
struct BattleEffectId {
    u32 effectId;
    std::vector<u32> records;  // one per variant
};

// Battle entries 154, 503 and 504 (hit sparks; 504 also the condition marks, effect 670 with
// its twelve variants), and by number: 600 the opening's mark, 11 the reflect, 202 a weapon's
// hit, 286 the other attack commands' common look, 240 a guarded hit, 262 the jump's dust,
// 680 the eight infliction marks, 813 a defeat's rising smoke, 300 a potion's rising green
// sparkle, 301 the sample spell (1 its burst on a target, 2 its area), 265 and 266 the glow
// about a member casting white and black magic, 277 the steal's glint, 725 the dust of a
// monster's approach, 701 the flash of a member leaving its temporary form.
std::vector<BattleEffectPackage> BattleEffectPackages();
std::vector<BattleEffectId> BattleEffectIds();

inline constexpr u32 kSampleBattleHitEffect = 150;  // variants: 0 red, 1 white, 2 blue sparks
inline constexpr u32 kSampleDefeatEffect = 813;
inline constexpr u32 kSampleHealEffect = 300;
inline constexpr u32 kSampleSpellEffect = 301;
inline constexpr u32 kSampleWhiteCastingEffect = 265, kSampleBlackCastingEffect = 266;
inline constexpr u32 kSampleConditionMarks = 12;          // effect 670's variants 0-11
inline constexpr u32 kSampleConditionMarkRecord = 660;    // their records 660-671

}  // namespace orvtool
