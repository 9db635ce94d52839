// Stage profiles are outside input: any bytes either parse into a grid whose cell codes are
// all held, or are refused; names and neighbours of any cell stay in bounds.
#include <cstddef>
#include <cstdint>

#include "system/ds/heap/ds_heap.h"
#include "user/egs/stage_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool heap = [] {
        ds::CHeap::initialize(0x10000);
        return true;
    }();
    (void)heap;
    StageProfile profile;
    if (!profile.loadBytes(data, size)) return 0;
    const stg::StageProfileHeader& h = profile.header();
    for (s32 r = -1; r <= h.rows && r < 20; ++r) {
        for (s32 c = -1; c <= h.columns && c < 20; ++c) {
            stg::ChipPlace chip, next;
            profile.chipNameAt(c, r, &chip);
            profile.neighbourName(&chip, 1, -1, &next);
            u8 column, row;
            profile.cellAt(&chip.centre, &column, &row);
        }
    }
    return 0;
}
