// Damaged battle parameter packs read as summon records: every record of the summon table,
// and the input itself, is read within the bytes held, whatever ids and indices it carries.
#include <cstddef>
#include <cstdint>

#include "system/ds/heap/ds_heap.h"
#include "user/battle/monster_action/boss_form_records.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {
s32 use(const btl::SummonRecord& r)
{
    s16 valid[btl::SummonRecord::kCandidates];
    const u32 n = r.validCandidates(valid);
    s32 sum = r.placement + r.package + r.soundGroup;
    for (u32 i = 0; i < n; ++i) sum += valid[i];
    return sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        ds::CHeap::initialize(0x400000);
        return true;
    }();
    (void)started;
    volatile s32 sink = 0;
    btl::SummonRecord r;
    if (btl::ReadSummonRecord(ByteSpan(data, size), &r)) sink = sink + use(r);
    btl::BattleParameter& p = btl::BattleParameter::instance();
    if (p.parse(ByteSpan(data, size))) {
        const u16 n = p.count(btl::BattleParameter::kSummonTable);
        for (u32 i = 0; i < n; ++i) {
            const u8* row = p.record(btl::BattleParameter::kSummonTable, i);
            const s32 id = static_cast<s16>(static_cast<u16>(row[0] | row[1] << 8));
            const u8* found = p.findSummon(id);
            if (found && btl::ReadSummonRecord(ByteSpan(found, btl::SummonRecord::kSize), &r)) sink = sink + use(r);
        }
    }
    p.clear();
    (void)sink;
    return 0;
}
