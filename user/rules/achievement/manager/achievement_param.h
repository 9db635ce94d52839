// achievement_param.bbd: one 320-byte record per achievement, naming the store identifier,
// the moments at which it is checked and the check with its values. Little-endian, read in
// place (every field is 4-byte aligned, the same on every target).
#pragma once

#include <bit>
#include <cstddef>

#include "platform/base/types.h"

static_assert(std::endian::native == std::endian::little, "the parameter file is read in place");

inline constexpr const char* kAchievementParamFile = "achievement_param.bbd";
inline constexpr u32 kAchievementParamBytes = 320;
inline constexpr u32 kAchievementParamIdBytes = 64;
inline constexpr u32 kAchievementParamValues = 62;

struct AchievementParam {
    char id[kAchievementParamIdBytes];  // NUL-terminated
    u32 timing;                         // AchievementTiming bits; 0: every pass
    u32 type;                           // enAchievementCheckFuncTypes
    s32 v[kAchievementParamValues];
};
static_assert(sizeof(AchievementParam) == kAchievementParamBytes);
static_assert(offsetof(AchievementParam, timing) == 0x40);
static_assert(offsetof(AchievementParam, type) == 0x44);
static_assert(offsetof(AchievementParam, v) == 0x48);

// The moments a check is asked for (AchievementManager::requestCheck).
enum AchievementTiming : u32 {
    kAchTimingEventStart = 1 << 0,
    kAchTimingEventFinish = 1 << 1,
    kAchTimingPlayNewGame = 1 << 2,
    kAchTimingFreeMove = 1 << 3,
    kAchTimingFreeVehicle = 1 << 4,
    kAchTimingBattleEnd = 1 << 5,
    kAchTimingReported = 1 << 6,  // the pass at start-up and after reports
    kAchTimingUseAbilityItem = 1 << 7,
    kAchTimingShopSell = 1 << 8,
};
inline constexpr u32 kAchTimingBitCount = 9;

enum enAchievementCheckFuncTypes : u32 {
    kAchCheckFlag = 0,
    kAchCheckFlagRange = 1,
    kAchCheckHardModeBeat = 2,
    kAchCheckBeatCount = 3,
    kAchCheckGetItem = 4,
    kAchCheckGetDecant = 5,
    kAchCheckGetDecantCount = 6,
    kAchCheckLearnSummon = 7,
    kAchCheckLearnSummonCount = 8,
    kAchCheckCompletedMap = 9,
    kAchCheckOverPlayerLevel = 10,
    kAchCheckMurnel = 11,
    kAchCheckMonsterKillCount = 12,
    kAchCheckMonsterDictionary = 13,
    kAchCheckMonsterPartyKill = 14,
    kAchCheckNoCheck = 15,
    kAchCheckFiled = 16,
    kAchCheckAchievementComp = 17,
    kAchCheckTypeCount = 18,
};

// The names the parameter page shows: the timing bit's (bit 0-8) and the check type's
// (0-17); "" outside those.
const char* achTimingName(u32 bit);
const char* achCheckTypeName(u32 type);
// The name of the lowest set bit of mask (bit 0's name when none is set).
const char* achTimingMaskName(u32 mask);

// Checks the file's bytes: the number of whole records, and the index of the first record
// whose identifier has no NUL within its 64 bytes (-1 when every one is terminated).
struct AchievementParamCheck {
    u32 count = 0;
    u32 trailingBytes = 0;  // a partial record at the end, not read
    s32 unterminated = -1;
};
AchievementParamCheck achCheckParamFile(const u8* data, std::size_t size);
