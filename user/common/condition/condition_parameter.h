// The condition table "condition_parameter.bbd": one 24-byte record per condition with
// flag bits and a set of blocking conditions. Loaded once at start-up into the application
// heap and read-only afterwards.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace common {

#pragma pack(push, 1)
struct ConditionRecord {
    s16 number;  // condition number 0-38
    u8 unused2[2];
    u16 flags;  // flag k is bit k
    u8 unused6[10];
    u32 blockingLo;
    u32 blockingHi;
};
#pragma pack(pop)
static_assert(sizeof(ConditionRecord) == 24);

class ConditionParameter {
public:
    static constexpr const char* kFileName = "condition_parameter.bbd";
    static constexpr u32 kRecordSize = sizeof(ConditionRecord);

    static ConditionParameter& instance();

    // Frees a previous image and loads the file whole; fatal "not load file!!!" when it
    // cannot be loaded. The record count is the size / 24 rounded down.
    void load();
    // Frees the image (the table is then empty).
    void unload();

    // Linear search by number; null when none.
    const ConditionRecord* find(s32 n) const;
    // Bit k of the record's flags. A condition without a record is fatal.
    bool hasFlag(s32 n, s32 k) const;
    // True when the record's blocking set has nothing in common with {lo, hi}.
    bool isUnblocked(s32 n, u32 lo, u32 hi) const;
    // As common::ConditionSet::allHaveFlag1 and noneHasFlag3's opposite, by value.
    bool allHaveFlag1(u32 lo, u32 hi) const;
    bool anyHasFlag3(u32 lo, u32 hi) const;

    // The record of n; a missing record is fatal (the table must cover 0-38).
    const ConditionRecord& require(s32 n) const;

    u32 count() const { return m_count; }

private:
    ConditionRecord* m_records = nullptr;  // application heap
    u32 m_count = 0;
};

}  // namespace common
