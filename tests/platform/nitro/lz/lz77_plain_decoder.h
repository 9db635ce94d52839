// A plain LZ77 decoder that takes one byte at a time, with the library decoder's bounds
// checks: the benchmark's baseline and the fuzz target's reference for the library decoder.
#pragma once

#include <cstddef>

#include "platform/nitro/lz/lz77.h"

namespace lztest {

// Same contract as Lz77Uncompress: 0 on success, the bytes still missing when the source
// ends early, LZ77_STREAM_ERROR for a malformed stream or a destination too small.
inline s32 PlainUncompress(const u8* src, std::size_t srcSize, u8* dst, std::size_t dstSize)
{
    if (srcSize < LZ77_HEADER_SIZE) return LZ77_STREAM_ERROR;
    const u32 size = Lz77UncompressedSize(src);
    if (size > dstSize || (size > 0 && dst == nullptr)) return LZ77_STREAM_ERROR;
    const u8* in = src + LZ77_HEADER_SIZE;
    const u8* const end = src + srcSize;
    u8* out = dst;
    s32 remaining = static_cast<s32>(size);
    u32 flags = 0;
    int bits = 0;
    while (remaining > 0 && in < end) {
        if (bits == 0) {
            flags = *in++;
            bits = 8;
            continue;
        }
        --bits;
        if (((flags >> bits) & 1) == 0) {
            *out++ = *in++;
            --remaining;
            continue;
        }
        if (end - in < 2) break;  // the reference's second byte is missing
        const u32 b0 = *in++;
        const u32 b1 = *in++;
        const s32 length = static_cast<s32>(b0 >> 4) + 3;
        const std::ptrdiff_t distance = static_cast<std::ptrdiff_t>(((b0 & 0x0F) << 8) | b1) + 1;
        if (distance > out - dst || length > remaining) return LZ77_STREAM_ERROR;
        for (s32 i = 0; i < length; ++i) {
            *out = *(out - distance);
            ++out;
        }
        remaining -= length;
    }
    return remaining;
}

}  // namespace lztest
