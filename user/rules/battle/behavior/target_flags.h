// The target flags and target type of an ability record, and what they mean to the rules.
#pragma once

#include "platform/base/types.h"
#include "user/common/ability/ability_record.h"

namespace btl {

inline constexpr u16 kTargetFlagNoCheck = 1u << 0;   // the action needs no target check
inline constexpr u16 kTargetFlagTargetsUser = 1u << 1;
inline constexpr u16 kTargetFlagAllOther = 1u << 2;  // every fighter of the other side
inline constexpr u16 kTargetFlagActor = 1u << 5;
inline constexpr u16 kTargetFlagAllOwn = 1u << 6;    // every fighter of the own side
inline constexpr u16 kAbilityFlagWeapons = 1u << 5;  // in the flag word: weapons shown
inline constexpr u16 kAbilityFlagPair = 1u << 6;
inline constexpr u16 kAbilityFlagCounter = 1u << 8;  // bit 0 of byte 37: provokes counters

// The u16 at byte 38.
inline u16 abilityTargetFlags(const AbilityRecord& r)
{
    return static_cast<u16>(r.battle38[0] | (r.battle38[1] << 8));
}
// The byte at 40.
inline s32 abilityTargetType(const AbilityRecord& r) { return r.battle38[2]; }

}  // namespace btl
