// Fuzz inputs as patches over a known-good block: each patch is a 16-bit little-endian offset,
// a length byte, then that many bytes written from the offset (bytes past the block are
// dropped). Lets a fuzz target reach deep checks that a random block would fail early.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvtest {

// Applies the patches in data[pos, size) to block. With wrapOffsets the offset is taken
// modulo the block size, so every patch lands inside.
inline void ApplyFuzzPatches(const std::uint8_t* data, std::size_t size, std::size_t pos,
                             std::vector<std::uint8_t>& block, bool wrapOffsets)
{
    while (pos + 3 <= size) {
        std::size_t offset = static_cast<std::size_t>(data[pos]) | static_cast<std::size_t>(data[pos + 1]) << 8;
        if (wrapOffsets && !block.empty()) offset %= block.size();
        const std::size_t length = data[pos + 2];
        pos += 3;
        for (std::size_t i = 0; i < length && pos < size; ++i, ++pos)
            if (offset + i < block.size()) block[offset + i] = data[pos];
    }
}

}  // namespace orvtest
