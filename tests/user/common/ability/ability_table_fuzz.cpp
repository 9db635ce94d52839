// The ability and magic tables over arbitrary file bytes (the first byte splits the input
// between the two files): loading, every record found by its own id, nothing read past
// the loaded blocks.
#include <cstring>

#include "tests/support/scratch_data_tree.h"
#include "user/common/ability/ability_data.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    orvtest::ProcessDataTree();
    if (size < 3 || size > (1u << 16)) return 0;
    const std::size_t split = 1 + data[0] * (size - 1) / 256;
    std::vector<u8> abilities(data + 1, data + split);
    std::vector<u8> magic(data + split, data + size);
    // Empty files stop the program by design.
    if (abilities.empty() || magic.empty()) return 0;
    orvtest::ProcessDataTree().put("ability.bbd", abilities);
    orvtest::ProcessDataTree().put("magic_parameter.bbd", magic);

    common::AbilityData& table = common::AbilityData::instance();
    table.load();
    if (table.abilityCount() != (abilities.size() + 43) / 44) __builtin_trap();
    if (table.magicCount() != (magic.size() + 35) / 36) __builtin_trap();
    for (std::size_t at = 0; at < abilities.size(); at += 44) {
        u32 id = 0;
        std::memcpy(&id, abilities.data() + at, std::min<std::size_t>(4, abilities.size() - at));
        const AbilityRecord* r = table.findAbility(id);
        if (!r) __builtin_trap();
        common::ConditionSet set(id, ~id);
        volatile bool sink = r->isUsableUnder(set) ^ r->isLearnable() ^ (r->selectVariant(id & 1, id & 2) != 0);
        (void)sink;
    }
    for (std::size_t at = 0; at < magic.size(); at += 36) {
        s16 id = 0;
        std::memcpy(&id, magic.data() + at, std::min<std::size_t>(2, magic.size() - at));
        const MagicRecord* r = table.findMagic(id);
        if ((id >= 1) != (r != nullptr)) __builtin_trap();
        if (r) {
            volatile u32 sink = r->flags + r->mpCost + r->conditions().hi();
            (void)sink;
        }
    }
    table.unload();
    return 0;
}
