/*
 * Holds the condition table and answers questions about a condition's flags and blocking set. find
 * tolerates a missing record, while the rule queries go through require, which halts on one. The
 * table must therefore be loaded before those queries run.
 */
#include "user/common/condition/condition_parameter.h"

#include "platform/base/panic.h"
#include "system/ds/heap/ds_heap.h"
#include "user/common/condition/condition_set.h"
#include "user/common/condition/table_file.h"

namespace common {

namespace {
constexpr const char* kSrc = "user/character/condition/condition_parameter";
}  // namespace

ConditionParameter& ConditionParameter::instance()
{
    static ConditionParameter table;
    return table;
}

void ConditionParameter::load()
{
    unload();
    // Rounding down leaves a partial last record out of the count: 100 bytes give 4 records, and
    // the last 4 bytes are never searched.
    const TableFileRequest request = {kFileName, kRecordSize, false, kSrc, __LINE__, "not load file!!!"};
    m_records = static_cast<ConditionRecord*>(LoadTableFile(request, &m_count));
}

void ConditionParameter::unload()
{
    if (m_records) ds::CHeap::free_app(m_records);
    m_records = nullptr;
    m_count = 0;
}

const ConditionRecord* ConditionParameter::find(s32 n) const
{
    for (u32 i = 0; i < m_count; ++i) {
        if (m_records[i].number == n) return &m_records[i];
    }
    return nullptr;
}

const ConditionRecord& ConditionParameter::require(s32 n) const
{
    const ConditionRecord* record = find(n);
    // The table must cover every condition the rules walk.
    if (!record) OS_PanicHalt(kSrc, __LINE__, "no record of condition %d [ %s ]", n, kFileName);
    return *record;
}

bool ConditionParameter::hasFlag(s32 n, s32 k) const
{
    // The range of k is tested first, so a k outside 0-15 gives false without needing a record.
    return k >= 0 && k < 16 && (require(n).flags & (1u << k)) != 0;
}

bool ConditionParameter::isUnblocked(s32 n, u32 lo, u32 hi) const
{
    const ConditionRecord& record = require(n);
    return (record.blockingLo & lo) == 0 && (record.blockingHi & hi) == 0;
}

// The temporary set walks its conditions and asks ConditionParameter::instance(), so the answer
// comes from the shared table and not from this object's own records.
bool ConditionParameter::allHaveFlag1(u32 lo, u32 hi) const { return ConditionSet(lo, hi).allHaveFlag1(); }

bool ConditionParameter::anyHasFlag3(u32 lo, u32 hi) const { return !ConditionSet(lo, hi).noneHasFlag3(); }

}  // namespace common
