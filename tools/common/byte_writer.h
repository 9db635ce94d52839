// Little-endian writers shared by the data-file writers: a value put at an offset (the buffer
// grows to hold it, new bytes zero) or appended at the end.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/types.h"

namespace orvtool::le {

inline void Put(std::vector<u8>& out, std::size_t at, u64 value, std::size_t bytes)
{
    if (out.size() < at + bytes) out.resize(at + bytes, 0);
    for (std::size_t i = 0; i < bytes; ++i) out[at + i] = static_cast<u8>(value >> (8 * i));
}

inline void PutU8(std::vector<u8>& out, std::size_t at, u8 value) { Put(out, at, value, 1); }
inline void PutU16(std::vector<u8>& out, std::size_t at, u16 value) { Put(out, at, value, 2); }
inline void PutU32(std::vector<u8>& out, std::size_t at, u32 value) { Put(out, at, value, 4); }
inline void PutU64(std::vector<u8>& out, std::size_t at, u64 value) { Put(out, at, value, 8); }

inline void AppendU16(std::vector<u8>& out, u16 value) { Put(out, out.size(), value, 2); }
inline void AppendU32(std::vector<u8>& out, u32 value) { Put(out, out.size(), value, 4); }

// Zeros appended up to the next multiple of four bytes.
inline void Align4(std::vector<u8>& out) { out.resize((out.size() + 3) & ~std::size_t{3}, 0); }

}  // namespace orvtool::le
