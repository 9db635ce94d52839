// Little-endian field reads at a byte offset from a header. Internal to the AKB reader.
#pragma once

#include <cstring>

#include "platform/base/types.h"

namespace KOVA::akb {

inline const u8* Bytes(const void* p) { return static_cast<const u8*>(p); }

inline u8 U8(const void* h, u32 off) { return Bytes(h)[off]; }
inline u16 U16(const void* h, u32 off)
{
    const u8* b = Bytes(h) + off;
    return static_cast<u16>(b[0] | (b[1] << 8));
}
inline u32 U32(const void* h, u32 off)
{
    const u8* b = Bytes(h) + off;
    return static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
           (static_cast<u32>(b[3]) << 24);
}
inline f32 F32(const void* h, u32 off)
{
    u32 bits = U32(h, off);
    f32 v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace KOVA::akb
