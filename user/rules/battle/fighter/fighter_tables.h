// The master-table values the fighter's rules read: a condition's duration and removal mask
// (the condition table) and an ability's wait (the ability table).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

// The condition's duration in whole time units (i16 at byte 2); 0 without a record.
s32 ConditionDuration(s32 condition);
// The conditions that the condition removes (u64 at byte 8); 0 without a record.
u64 ConditionRemovalMask(s32 condition);
// The ability's wait x 4096; 0 without a record.
Fixed32 AbilityWait(u32 ability);

}  // namespace btl
