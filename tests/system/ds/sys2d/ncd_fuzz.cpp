// Reads arbitrary bytes through every kind of 2D data holder: unpacking, the character words,
// cells, and an animation bound to the cells, played over every sequence.
#include <algorithm>
#include <cstring>
#include <memory>

#include "system/ds/sys2d/ds_sys2d_ncd.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    // The holders take a writable pointer while the fuzzer's buffer is const, hence the copy.
    // Empty input still gets one byte, so the pointer is real while the size says 0.
    auto copy = std::make_unique<u8[]>(size ? size : 1);
    if (size) std::memcpy(copy.get(), data, size);
    void* bytes = copy.get();
    const u32 n = static_cast<u32>(size);

    // Registry state is global; clearing it keeps one input's result from depending on the last.
    sys2d::NCDataRegistry::reset();
    sys2d::Ncgr character;
    character.setSized(bytes, n, false);
    if (character.tryUnpack()) (void)(character.imageWord() + character.szByte());
    sys2d::Nclr palette;
    palette.setSized(bytes, n, false);
    palette.tryUnpack();
    sys2d::Nscr screen;
    screen.setSized(bytes, n, false);
    if (screen.tryUnpack()) {
        u8 header[16] = {};
        screen.screen().read(0, header, std::min<u64>(sizeof header, screen.screen().size));
    }
    sys2d::Ncer cells;
    cells.setSized(bytes, n, false);
    cells.tryUnpack();
    // Steps of 997 end at 69790, so indices beyond 16 bits are asked for too.
    for (u32 i = 0; i < 70000; i += 997) (void)cells.cell(i);
    sys2d::Nanr anim;
    anim.setSized(bytes, n, false);
    if (anim.tryUnpack()) {
        anim.start(cells.bank());
        // Goes two numbers past the count to try rejected sequences; the cap of 64 bounds the time
        // a huge count could take.
        for (u32 s = 0; s < anim.bank()->sequenceCount + 2u && s < 64; ++s) {
            anim.Play(static_cast<u16>(s));
            for (int t = 0; t < 6; ++t) {
                anim.speed = 4096 * (t + 1) + 5;
                anim.tick();
                if (anim.controller.cell) (void)anim.controller.cell->quadCount;
            }
        }
    }
    character.release();
    palette.release();
    screen.release();
    cells.release();
    anim.release();
    return 0;
}
