// LZ77 stream decoding, bounded by the destination given at initialisation.
#include <bit>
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

namespace {

// A group is one flag byte and up to eight items of at most two bytes each; it produces at
// most 8 x 18 bytes. The whole-group path runs while a group's bytes are all at hand and the
// output has room for a group plus the wide stores below, so it checks neither per item.
// The literal copies read up to 7 bytes past the group.
constexpr std::ptrdiff_t kGroupInputMax = 1 + 8 * 2 + 7;
constexpr s32 kGroupOutputMax = 8 * 18;
constexpr s32 kStoreSlack = 24;

inline u64 Load8(const u8* p)
{
    u64 v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void Store8(u8* p, u64 v) { std::memcpy(p, &v, 8); }

// Copies a reference of 3-18 bytes from `distance` back with three 8-byte stores, which
// may write up to 21 bytes past the reference's end (the caller keeps that room inside the
// bytes still to produce); the items that follow write those bytes again.
inline void CopyReference(u8* out, std::size_t distance, s32 length)
{
    const u8* from = out - distance;
    if (distance >= 8) {
        // Each 8-byte load reads bytes that are complete before the store that follows.
        Store8(out, Load8(from));
        Store8(out + 8, Load8(from + 8));
        Store8(out + 16, Load8(from + 16));
    } else if (distance != 3 && distance <= 4) {
        // Runs of one byte, one 16-bit or one 32-bit value: the pattern repeated 8 bytes wide.
        // Only the pattern's own bytes are loaded, so the load can be served from the store
        // that wrote them.
        u64 pattern;
        if (distance == 1) {
            pattern = 0x0101010101010101ull * *from;
        } else if (distance == 2) {
            u16 half;
            std::memcpy(&half, from, 2);
            pattern = 0x0001000100010001ull * half;
        } else {
            u32 word;
            std::memcpy(&word, from, 4);
            pattern = 0x0000000100000001ull * word;
        }
        Store8(out, pattern);
        Store8(out + 8, pattern);
        Store8(out + 16, pattern);
    } else {
        for (s32 i = 0; i < length; ++i) out[i] = from[i];
    }
}

}  // namespace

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
        if (flagBits == 0 && !split) {
            // Whole groups, while they fit.
            while (end - in >= kGroupInputMax && remaining >= kGroupOutputMax + kStoreSlack) {
                const u32 groupFlags = *in++;
                if (groupFlags == 0) {
                    Store8(out, Load8(in));
                    in += 8;
                    out += 8;
                    remaining -= 8;
                    continue;
                }
                // The group's flags at the top of a word with a marker bit after them, shifted
                // as items are taken: the group is done when only the marker is left, and a run
                // of literals never counts past it.
                constexpr u32 kDone = 0x80000000u;
                u32 pendingFlags = groupFlags << 24 | 0x00800000u;
                u8* const groupStart = out;
                while (pendingFlags != kDone) {
                    if ((pendingFlags & kDone) == 0) {
                        // A run of literals: one 8-byte copy covers it.
                        const u32 literals = static_cast<u32>(std::countl_zero(pendingFlags));
                        Store8(out, Load8(in));
                        in += literals;
                        out += literals;
                        pendingFlags <<= literals;
                        continue;
                    }
                    const u32 b0 = in[0];
                    const u32 b1 = in[1];
                    const s32 length = static_cast<s32>(b0 >> 4) + 3;
                    const std::size_t distance = (((b0 & 0x0F) << 8) | b1) + 1;
                    if (distance > static_cast<std::size_t>(out - begin)) {
                        // Bits left after this item: those between it (bit 31) and the marker.
                        flags = groupFlags;
                        flagBits = 30 - static_cast<u32>(std::countr_zero(pendingFlags));
                        failed = true;
                        break;
                    }
                    in += 2;
                    CopyReference(out, distance, length);
                    out += length;
                    pendingFlags <<= 1;
                }
                remaining -= static_cast<s32>(out - groupStart);
                if (failed) break;
            }
            if (failed || in == end) break;
        }
        // One item at a time near the ends of the piece and of the output.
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
                for (s32 i = 0; i < length; ++i) *out++ = *from++;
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
