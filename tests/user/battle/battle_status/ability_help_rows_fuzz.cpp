// Damaged battle parameter packs read as ability help: every ability and effect row is read
// within the bytes held, whatever ids and kinds they carry.
#include <cstddef>
#include <cstdint>

#include "system/ds/heap/ds_heap.h"
#include "user/battle/battle_status/ability_help_rows.h"
#include "user/rules/battle/param/battle_parameter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        ds::CHeap::initialize(0x400000);
        return true;
    }();
    (void)started;
    btl::BattleParameter& p = btl::BattleParameter::instance();
    if (p.parse(ByteSpan(data, size))) {
        const u16 n = p.count(btl::BattleParameter::kHudRecordTable);
        // Summed without sign, where a wrap is defined: only the reads matter.
        volatile u32 sink = 0;
        for (u32 i = 0; i < n; ++i) {
            const u8* row = p.record(btl::BattleParameter::kHudRecordTable, i);
            const s32 id = static_cast<s16>(static_cast<u16>(row[0] | row[1] << 8));
            const btl::AbilityHelp h = btl::readAbilityHelp(p, id);
            for (const btl::AbilityHelp::Line& l : h.lines)
                sink = sink + static_cast<u32>(l.message) + static_cast<u32>(l.kinds[3]);
        }
        (void)sink;
        btl::readAbilityHelp(p, size > 0 ? data[0] : 0);
    }
    p.clear();
    return 0;
}
