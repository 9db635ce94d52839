/*
 * Decides whether an ability may be used under a set of conditions, picks one of its three
 * variants, and maps a magic school to its command ability id.
 */
#include "user/common/ability/ability_record.h"

bool AbilityRecord::isUsableUnder(const common::ConditionSet& conditions) const
{
    if (!isUsable()) return false;
    // One disallowed condition is enough to refuse; bits 39-63 of the set are not looked at.
    for (s32 n = 0; n <= common::ConditionSet::kLastCondition; ++n) {
        if (conditions.test(n) && !isAllowedUnder(n)) return false;
    }
    return true;
}

bool AbilityRecord::isAllowedUnder(s32 n) const { return allowed().test(n); }

u8 AbilityRecord::selectVariant(bool a, bool b) const
{
    // b is tested first, so it wins when both flags are true.
    if (b) return variantC;
    return a ? variantB : variantA;
}

u32 MagicSchoolCommand(u8 school)
{
    switch (school) {
    case MagicRecord::kSchoolWhite: return 6;
    case MagicRecord::kSchoolBlack: return 5;
    case MagicRecord::kSchoolSummon: return 13;
    case MagicRecord::kSchoolSong: return 18;
    case MagicRecord::kSchoolNinjutsu: return 83;
    default: return 0;
    }
}
