/*
 * Each call looks up one record in the condition or ability table and returns a single value from
 * it, with 0 standing for a missing record. Condition values are copied out of the raw record
 * bytes at fixed offsets.
 */
#include "user/rules/battle/fighter/fighter_tables.h"

#include <cstring>

#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"

namespace btl {

namespace {
constexpr std::size_t kDurationOffset = 2;
constexpr std::size_t kRemovalOffset = 8;
}  // namespace

s32 ConditionDuration(s32 condition)
{
    const common::ConditionRecord* r = common::ConditionParameter::instance().find(condition);
    if (!r) return 0;
    s16 duration;
    std::memcpy(&duration, reinterpret_cast<const u8*>(r) + kDurationOffset, sizeof duration);
    return duration;
}

u64 ConditionRemovalMask(s32 condition)
{
    const common::ConditionRecord* r = common::ConditionParameter::instance().find(condition);
    if (!r) return 0;
    u64 mask;
    std::memcpy(&mask, reinterpret_cast<const u8*>(r) + kRemovalOffset, sizeof mask);
    return mask;
}

Fixed32 AbilityWait(u32 ability)
{
    const AbilityRecord* r = common::AbilityData::instance().findAbility(ability);
    // The shift turns whole units into fixed point: a wait of 3 becomes 12288.
    return r ? static_cast<Fixed32>(r->actionWait << 12) : 0;
}

}  // namespace btl
