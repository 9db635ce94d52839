// Numbers of the status conditions that the party's rules name (condition n is bit n of a
// common::ConditionSet).
#pragma once

#include "platform/base/types.h"
#include "user/common/condition/condition_set.h"

namespace pl::cond {

inline constexpr s32 kStone = common::ConditionSet::kStone;  // 3
inline constexpr s32 kFrog = 4;
inline constexpr s32 kDwarf = 6;
inline constexpr s32 kDeath = common::ConditionSet::kDeath;  // 9
inline constexpr s32 kPorkie = 12;

}  // namespace pl::cond
