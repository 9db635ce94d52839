// Damaged leg layout records: the reader refuses short input and reads within the bytes held.
#include <cstddef>
#include <cstdint>

#include "user/battle/monster_action/leg_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + btl::LegLayout::kSize <= size || at == 0; at += btl::LegLayout::kSize) {
        btl::LegLayout l;
        if (!btl::readLegLayout(data + at, size - at, &l)) break;
    }
    return 0;
}
