// Chip packs are expanded from field archives: the reader must accept only packs whose model,
// animation and collision lie inside the data and pass their checks.
#include <cstddef>
#include <cstdint>

#include "user/egs/chip_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stg::ChipPackView view;
    stg::ParseChipPack(ByteSpan(data, size), &view);
    return 0;
}
