// The condition table over arbitrary file bytes: loading, look-ups and, when every condition
// 0-38 has its record, the set queries, all inside the loaded block.
#include "tests/support/scratch_data_tree.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/condition/condition_set.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    orvtest::ProcessDataTree();
    // An empty file stops the program by design.
    if (size == 0 || size > (1u << 16)) return 0;
    orvtest::ProcessDataTree().put("condition_parameter.bbd", std::vector<u8>(data, data + size));
    common::ConditionParameter& table = common::ConditionParameter::instance();
    table.load();
    if (table.count() != size / 24) __builtin_trap();
    bool complete = true;
    for (s32 n = 0; n <= 38; ++n) complete = complete && table.find(n) != nullptr;
    if (complete) {
        u32 lo = 0, hi = 0;
        ByteSpan(data, size).readU32(0, lo);
        ByteSpan(data, size).readU32(4, hi);
        common::ConditionSet set(lo, hi);
        volatile bool sink = set.allHaveFlag1() ^ set.allHaveFlag12() ^ set.anyHasFlag5() ^ set.noneHasFlag3() ^
                             table.isUnblocked(static_cast<s32>(lo % 39), hi, lo);
        (void)sink;
        set.clearFlag7();
        for (s32 n = 0; n <= 38; ++n) {
            if (table.hasFlag(n, 7) && set.test(n)) __builtin_trap();
        }
    }
    table.unload();
    return 0;
}
