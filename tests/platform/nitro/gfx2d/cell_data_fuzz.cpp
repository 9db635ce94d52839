// Reads arbitrary bytes as a 2D block file: block lookup, cell and animation banks, and
// steps every sequence of an accepted animation bank.
#include <cstring>
#include <memory>

#include "platform/nitro/gfx2d/cell_anim.h"
#include "platform/nitro/gfx2d/cell_data.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    auto copy = std::make_unique<u8[]>(size ? size : 1);
    if (size) std::memcpy(copy.get(), data, size);
    const ByteSpan file(copy.get(), size);
    ByteSpan out;
    Emu2dGetCharacterData(file, &out);
    Emu2dGetScreenData(file, &out);
    CellBank cells;
    const bool haveCells = Emu2dGetCellBank(file, &cells);
    if (haveCells) {
        for (u32 i = 0; i < cells.cellCount; ++i) {
            const Cell* c = Emu2dGetCell(&cells, static_cast<u16>(i));
            for (u32 q = 0; q < c->quadCount; ++q) (void)c->quads[q].flags;
        }
    }
    AnimBank anims;
    if (Emu2dGetAnimBank(file, &anims)) {
        for (u32 i = 0; i < anims.sequenceCount && i < 64; ++i) {
            CellAnimation a;
            Emu2dInitCellAnimation(&a, Emu2dGetSequence(&anims, static_cast<u16>(i)), haveCells ? &cells : nullptr);
            for (int t = 0; t < 8; ++t) Emu2dTickCellAnimation(&a, 4096 * (t + 1) + 7);
        }
    }
    return 0;
}
