// The navigation map's save-time compression: two zeroed work areas and a compression run
// on the emulated worker thread (which runs at once), and the expansion after a load.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/lz/lz77.h"
#include "user/state/param/game_parameter_image.h"

class GPCompresser {
public:
    enum Type : u32 { TYPE_COPY = 0, TYPE_LZ77 = 1 };
    // The first area holds the encoder's worst case for a whole map, so a poorly
    // compressible map never runs past it before its size is checked.
    static constexpr u32 kWorkSize = static_cast<u32>(Lz77CompressBound(gp::kNaviMapBytes));
    static constexpr u32 kWorkSize2 = 9216;

    // Allocates both areas (system and application heap); the fatal check when either is
    // missing.
    static void allocWork();
    static void freeWork();
    static u8* work() { return s_work; }
    static bool hasWork() { return s_work != nullptr; }

    // Type 0 copies, type 1 LZ77-compresses; any other type stops with the fatal check. The
    // check value becomes 0. The size is kept with a done flag. dst holds dstSize bytes.
    static u32 compressAsync(const void* src, u32 size, void* dst, u32 dstSize, u32* check, u32 type);
    // Expands src (srcSize bytes) into dst (dstSize bytes): true when the stream of a type 1
    // map expands whole within dst. A stream that claims more than dst holds is refused
    // without writing past it.
    static bool expand(const void* src, u32 srcSize, void* dst, u32 dstSize, u32 type);
    // expand, and then whether the computed check value (0) equals the saved one; a
    // mismatch leaves the expanded map in dst.
    static bool uncompress(const void* src, u32 srcSize, void* dst, u32 dstSize, u32 savedCheck, u32 type);

    static bool isDone() { return s_done; }
    static u32 compressedSize() { return s_size; }
    // Back to the start state (tests).
    static void reset();

private:
    static inline u8* s_work = nullptr;
    static inline u8* s_work2 = nullptr;
    static inline u32 s_size = 0;
    static inline bool s_done = false;
};
