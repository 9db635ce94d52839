/*
 * Builds the store's progress records and bounds their percents.
 */
#include "user/rules/achievement/store/achievement_record.h"

#include <cmath>
#include <cstring>

bool achMakeRecord(AchievementRecord& record, const char* id, f64 percent)
{
    if (!id) return false;
    const std::size_t length = std::strlen(id);
    if (length >= kAchievementIdBytes) return false;
    // Zeroing first supplies the NUL after the copied characters and keeps stale bytes out of the
    // file.
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.id, id, length);
    record.percent = percent;
    return true;
}

f64 achSanePercent(f64 percent)
{
    // NaN fails both comparisons below and would otherwise be returned unchanged.
    if (std::isnan(percent)) return 0.0;
    if (percent < 0.0) return 0.0;
    if (percent > kAchievementFullPercent) return kAchievementFullPercent;
    return percent;
}
