// LZ77 stream decoding, bounded by the destination given at initialisation.
#include <cstring>

#include "platform/nitro/lz/lz77.h"

u32 Lz77ReadHeader(const void* header)
{
    const u8* p = static_cast<const u8*>(header);
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
           (static_cast<u32>(p[3]) << 24);
}

u32 Lz77UncompressedSize(const void* header) { return Lz77ReadHeader(header) >> 8; }

u32 CompressionType(const void* header) { return Lz77ReadHeader(header) & 0xF0; }

static s32 Fail(Lz77StreamState* state)
{
    state->failed = 1;
    state->remaining = LZ77_STREAM_ERROR;
    return LZ77_STREAM_ERROR;
}

s32 Lz77StreamInit(Lz77StreamState* state, void* dst, std::size_t dstSize, const void* header)
{
    *state = {};
    state->dst = static_cast<u8*>(dst);
    state->dstBegin = state->dst;
    const u32 size = Lz77UncompressedSize(header);
    if (size > dstSize || (size > 0 && dst == nullptr)) return Fail(state);
    state->remaining = static_cast<s32>(size);
    return state->remaining;
}

s32 Lz77StreamFeed(Lz77StreamState* state, const void* data, std::size_t size)
{
    if (state->failed) return LZ77_STREAM_ERROR;
    if (size == 0) return state->remaining;

    // Locals, so that byte stores into the output cannot be taken to alias the state.
    const u8* in = static_cast<const u8*>(data);
    const u8* const end = in + size;
    u8* const begin = state->dstBegin;
    u8* out = state->dst;
    s32 remaining = state->remaining;
    u32 flags = state->flags;
    u32 flagBits = state->flagBits;
    bool split = state->split != 0;
    u32 pending = state->pendingByte;
    bool failed = false;

    while (remaining > 0) {
        if (flagBits == 0) {
            flags = *in++;
            flagBits = 8;
        } else {
            --flagBits;
            if (((flags >> flagBits) & 1) == 0) {
                *out++ = *in++;
                --remaining;
            } else {
                u32 b0;
                if (split) {
                    b0 = pending;
                    split = false;
                } else if (in + 1 == end) {
                    // The second byte arrives with the next piece.
                    pending = *in++;
                    split = true;
                    ++flagBits;
                    break;
                } else {
                    b0 = *in++;
                }
                const u32 b1 = *in++;
                const s32 length = static_cast<s32>(b0 >> 4) + 3;
                const std::size_t distance = (((b0 & 0x0F) << 8) | b1) + 1;
                if (distance > static_cast<std::size_t>(out - begin) || length > remaining) {
                    failed = true;
                    break;
                }
                const u8* from = out - distance;
                if (distance >= static_cast<std::size_t>(length)) {
                    std::memcpy(out, from, static_cast<std::size_t>(length));
                    out += length;
                } else {
                    for (s32 i = 0; i < length; ++i) *out++ = *from++;
                }
                remaining -= length;
            }
        }
        if (in == end) break;
    }
    state->dst = out;
    state->flags = static_cast<u8>(flags);
    state->flagBits = static_cast<u8>(flagBits);
    state->split = split ? 1 : 0;
    state->pendingByte = static_cast<u16>(pending);
    if (failed) return Fail(state);
    state->remaining = remaining;
    return remaining;
}

s32 Lz77Uncompress(const void* src, std::size_t srcSize, void* dst, std::size_t dstSize)
{
    Lz77StreamState state;
    if (srcSize < LZ77_HEADER_SIZE) return LZ77_STREAM_ERROR;
    if (Lz77StreamInit(&state, dst, dstSize, src) < 0) return LZ77_STREAM_ERROR;
    const u8* body = static_cast<const u8*>(src) + LZ77_HEADER_SIZE;
    return Lz77StreamFeed(&state, body, srcSize - LZ77_HEADER_SIZE);
}
