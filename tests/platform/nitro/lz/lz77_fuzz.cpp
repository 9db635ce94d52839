// LZ77 decoding of arbitrary streams, whole and in pieces: both must agree with each other
// and with the plain byte-at-a-time decoder, and never touch memory outside the source
// pieces or the destination.
#include <cstring>
#include <vector>

#include "platform/nitro/lz/lz77.h"
#include "tests/platform/nitro/lz/lz77_plain_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    if (size < 5) return 0;
    // The first byte picks the destination slack and the piece size.
    const std::size_t step = 1 + data[0] % 61;
    const bool tight = data[0] & 0x80;
    const u8* src = data + 1;
    const std::size_t srcSize = size - 1;
    const u32 want = Lz77UncompressedSize(src);
    if (want > (1u << 20)) return 0;
    const std::size_t dstSize = tight ? want : want + 64;

    std::vector<u8> whole(dstSize);
    const s32 r1 = Lz77Uncompress(src, srcSize, whole.data(), whole.size());

    std::vector<u8> parts(dstSize);
    Lz77StreamState state;
    s32 r2 = Lz77StreamInit(&state, parts.data(), parts.size(), src);
    for (std::size_t at = 4; at < srcSize && r2 > 0; at += step) {
        const std::size_t n = std::min(step, srcSize - at);
        std::vector<u8> piece(src + at, src + at + n);
        r2 = Lz77StreamFeed(&state, piece.data(), piece.size());
    }
    std::vector<u8> plain(dstSize);
    const s32 r3 = lztest::PlainUncompress(src, srcSize, plain.data(), plain.size());

    if (r1 != r2 || r1 != r3) __builtin_trap();
    if (r1 == 0 && want > 0 && std::memcmp(whole.data(), parts.data(), want) != 0) __builtin_trap();
    if (r1 == 0 && want > 0 && std::memcmp(whole.data(), plain.data(), want) != 0) __builtin_trap();
    // A stream cut short leaves the same bytes produced so far.
    if (r1 > 0 && std::memcmp(whole.data(), plain.data(), want - static_cast<u32>(r1)) != 0) __builtin_trap();
    return 0;
}
