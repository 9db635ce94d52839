// The encoder over arbitrary data: its output must decode to the input.
#include <cstring>
#include <vector>

#include "platform/nitro/lz/lz77.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    // Larger inputs are skipped, not failed.
    if (size > 65536) return 0;
    std::vector<u8> packed(Lz77CompressBound(size));
    const u32 n = Lz77Compress(data, static_cast<u32>(size), packed.data(), packed.size());
    if (size == 0) return n == 0 ? 0 : (__builtin_trap(), 0);
    // The buffer has Lz77CompressBound bytes, which must always be enough, so a return of 0, the
    // encoder's refusal, traps here as well.
    if (n < 5) __builtin_trap();
    std::vector<u8> out(size);
    if (Lz77Uncompress(packed.data(), n, out.data(), out.size()) != 0) __builtin_trap();
    if (std::memcmp(out.data(), data, size) != 0) __builtin_trap();
    return 0;
}
