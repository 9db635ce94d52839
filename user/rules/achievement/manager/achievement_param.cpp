/*
 * Gives display names for timing bits and check types, with an empty string for numbers past the
 * tables, and checks the layout of a raw parameter file without changing it.
 */
#include "user/rules/achievement/manager/achievement_param.h"

#include <cstring>

namespace {

constexpr const char* kTimingNames[kAchTimingBitCount] = {
    "EventStart", "EventFinish", "PlayNewGame", "FreeMove", "FreeVechicle",
    "BattleEnd",  "Reported",    "UseAbilityItem", "ShopSell",
};

constexpr const char* kCheckTypeNames[kAchCheckTypeCount] = {
    "Flag",           "FlagRange",        "HardModeBeat",      "BeatCoutn",        "GetItem",
    "GetDecant",      "GetDecantCnt",     "LearnSummon",       "LearnSummonCnt",   "CompletedMap",
    "OverPlayerLevel", "Murnel",          "MonsterKillCount",  "MonsterDictionary", "MonsterPartyKill",
    "NoCheck",        "Filed",            "AchievementComp",
};

}  // namespace

const char* achTimingName(u32 bit) { return bit < kAchTimingBitCount ? kTimingNames[bit] : ""; }

const char* achCheckTypeName(u32 type) { return type < kAchCheckTypeCount ? kCheckTypeNames[type] : ""; }

// Names just the lowest set bit: 0x60 has bits 5 and 6 and gives "BattleEnd". An empty mask gets
// the name of bit 0, so the two cannot be told apart by name.
const char* achTimingMaskName(u32 mask)
{
    for (u32 bit = 0; bit < 32; ++bit) {
        if (mask & (1u << bit)) return achTimingName(bit);
    }
    return achTimingName(0);
}

AchievementParamCheck achCheckParamFile(const u8* data, std::size_t size)
{
    AchievementParamCheck out;
    if (!data) return out;
    out.count = static_cast<u32>(size / kAchievementParamBytes);
    out.trailingBytes = static_cast<u32>(size % kAchievementParamBytes);
    for (u32 i = 0; i < out.count; ++i) {
        // Looks for a zero byte inside the id field alone and stops at the first record without
        // one, so unterminated holds the lowest such index.
        if (!std::memchr(data + static_cast<std::size_t>(i) * kAchievementParamBytes, 0, kAchievementParamIdBytes)) {
            out.unterminated = static_cast<s32>(i);
            break;
        }
    }
    return out;
}
