// The play-rule block of an AKB sound header: its layout, the filter bits, the term codes and
// the action codes. The rule pass that acts on them is sound/system/play_rules.cpp.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

// Offsets within the rule block; the fixed part and group size are kAkbRuleBlockFixedSize
// and kAkbRuleGroupSize (akb.h).
enum AkbRuleBlockField : u32 {
    RULE_GROUP_ID = 0x02,
    RULE_FILTER_GROUP_ID = 0x04,
    RULE_FILTER_FLAGS = 0x06,
    RULE_GROUP_COUNT = 0x07,
    RULE_NUMBER_LOW = 0x08,
    RULE_NUMBER_HIGH = 0x0C,
    RULE_DEFAULT_ACTION = 0x10,
};

// Offsets within a condition group, and within an action (12 bytes).
enum AkbRuleGroupField : u32 {
    GROUP_TERM0_CODE = 0x00,
    GROUP_TERM1_CODE = 0x01,
    GROUP_COMBINE = 0x02,
    GROUP_TERM_COUNT = 0x03,
    GROUP_TERM0_VALUE = 0x04,
    GROUP_TERM1_VALUE = 0x08,
    GROUP_ACTION = 0x0C,
};
enum AkbRuleActionField : u32 {
    ACTION_ON_NEW = 0x00,
    ACTION_ON_TARGETS = 0x01,
    ACTION_NEW_VALUE = 0x04,
    ACTION_TARGET_VALUE = 0x08,
};

// Filter flags: every set bit must pass for a playing sound to be considered.
enum AkbRuleFilter : u8 {
    RULE_FILTER_GROUP = 0x01,
    RULE_FILTER_NUMBER_RANGE = 0x02,
    RULE_FILTER_SAME_NUMBER = 0x04,
    RULE_FILTER_SAME_THOUSAND = 0x08,
    RULE_FILTER_INSTANCE_GROUP = 0x10,
};

// A term code: the comparison in the high nibble (AkbCompareInt / AkbCompareFloat; above
// 0x50 the term is false), the kind in the low nibble.
constexpr u8 kRuleTermCompareMask = 0xF0;
constexpr u8 kRuleTermKindMask = 0x0F;
constexpr u8 kRuleTermLastCompare = 0x50;
enum AkbRuleTermKind : u8 {
    TERM_ALWAYS = 0,
    TERM_PLAYED_MS = 1,
    TERM_EFFECTIVE_VOLUME = 2,
    TERM_NEVER = 3,
    TERM_PREVIOUS_COUNT = 4,
    TERM_PRIORITY = 5,
    TERM_INSTANCE_GROUP = 6,
};

// What an action does to the sounds it targets; other codes do nothing.
enum AkbRuleTargetAction : u8 {
    TARGET_END_AT_ONCE = 1,         // unstarted ones finish, playing ones stop without a fade
    TARGET_STOP_FADING = 3,         // stop over the target value in ms
    TARGET_STOP_LOWEST_PRIORITY = 5,
    TARGET_LOWER_RULE_VOLUME = 7,   // (value & 0xFF) percent over (value >> 8) ms
    TARGET_STOP_FIRST = 8,
    TARGET_STOP_QUIETEST = 13,
};

// What an action does to the new sound; other codes do nothing.
enum AkbRuleNewAction : u8 {
    NEW_FADE_IN = 1,         // rule volume from 0 to 1 over the new-sound value in ms
    NEW_REFUSE = 7,          // the new sound does not play
    NEW_SET_RULE_VOLUME = 10,  // the new-sound value read as f32
};

// Match levels: 1 the filter pass, then one per condition group; an action is taken only
// for a level up to this.
constexpr s32 kRuleMaxLevel = 5;

}  // namespace KOVA
