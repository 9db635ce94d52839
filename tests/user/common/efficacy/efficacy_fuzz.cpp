// The efficacy file over arbitrary expanded bytes: the header check never reads past the
// bytes; an accepted file loads and indexes every record inside the image, and each record
// is found (or a later duplicate is).
#include "tests/support/scratch_data_tree.h"
#include "user/common/efficacy/beld_format.h"
#include "user/common/efficacy/efficacy_data.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    orvtest::ProcessDataTree();
    if (size > (1u << 16)) return 0;
    std::vector<common::BeldType> types;
    // Rejected files stop the program by design; the check itself runs on every input.
    if (common::ParseBeld(ByteSpan(data, size), types) != common::BeldError::None) return 0;
    orvtest::ProcessDataTree().put("efficacy.beld.lz", orvtool::LzLiteralsOnly(std::vector<u8>(data, data + size)));
    common::EfficacyData table;
    table.enable();
    table.load();
    u64 total = 0;
    for (const common::BeldType& type : types) {
        total += type.count;
        for (u32 r = 0; r < type.count; ++r) {
            s32 id = 0;
            ByteSpan(data, size).readU32(type.firstOffset + static_cast<u64>(r) * type.recordSize,
                                         reinterpret_cast<u32&>(id));
            if (id < 0) continue;
            const common::EfficacyRecord* record = table.find(id);
            if (!record || record->id() != id) __builtin_trap();
            volatile u32 sink = record->hpValue() + record->mpValue() + record->abilityId();
            (void)sink;
        }
    }
    if (total != table.recordCount()) __builtin_trap();
    table.unload();
    return 0;
}
