// The party summary inside every saved game block (112 bytes at block offset 36): what the
// load and save screens show without loading the slot.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "user/common/condition/condition_set.h"

#pragma pack(push, 1)
struct PartyMemberSummary {
    u8 characterId;
    u8 level;
    u8 present;  // 1, or 0 for an empty place
    u8 zero;
    u16 hp;
    u16 hpMax;
    u16 mp;
    u16 mpMax;
    common::ConditionSet conditions;
};

struct PartyInfo {
    static constexpr u32 kMemberCount = 5;
    static constexpr std::size_t kSize = 112;
    static constexpr u32 kMaxHours = 99;

    PartyMemberSummary members[kMemberCount];  // in party order
    u32 money;
    u8 hours;    // at most 99
    u8 minutes;  // at most 59; past 99 hours both read 99:59
    u8 formation;
    u8 saveCounter;
    s32 locationText;  // message number of the save's location (the save slot's location line)
};
#pragma pack(pop)

static_assert(sizeof(PartyMemberSummary) == 20);
static_assert(offsetof(PartyMemberSummary, present) == 2);
static_assert(offsetof(PartyMemberSummary, hp) == 4);
static_assert(offsetof(PartyMemberSummary, conditions) == 12);
static_assert(sizeof(PartyInfo) == PartyInfo::kSize);
static_assert(offsetof(PartyInfo, money) == 100);
static_assert(offsetof(PartyInfo, hours) == 104);
static_assert(offsetof(PartyInfo, formation) == 106);
static_assert(offsetof(PartyInfo, saveCounter) == 107);
static_assert(offsetof(PartyInfo, locationText) == 108);
