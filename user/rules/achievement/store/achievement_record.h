// One achievement's progress: the record the store keeps in memory and in report_achi.bin.
// The file layout is {char id[256], NUL-terminated; f64 percent, little-endian}.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

inline constexpr std::size_t kAchievementIdBytes = 256;  // at most 255 characters
inline constexpr std::size_t kAchievementRecordBytes = 264;
inline constexpr f64 kAchievementFullPercent = 100.0;

struct AchievementRecord {
    char id[kAchievementIdBytes];
    f64 percent;
};
static_assert(sizeof(AchievementRecord) == kAchievementRecordBytes);
static_assert(offsetof(AchievementRecord, percent) == 256);

// A zero-filled record holding a copy of id; false (record untouched) when id is null or
// does not fit 255 characters.
bool achMakeRecord(AchievementRecord& record, const char* id, f64 percent);

// Percent values are 0-100: NaN becomes 0, anything else is clamped into the range.
f64 achSanePercent(f64 percent);
