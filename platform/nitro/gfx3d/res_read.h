// Little-endian reads from checked spans that give 0 where the bytes run out, for the 3D
// resource readers (which check the sizes they rely on before they read).
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace gfx3d {

inline u32 Rd32(ByteSpan s, u64 at)
{
    u32 v = 0;
    s.readU32(at, v);
    return v;
}
inline u16 Rd16(ByteSpan s, u64 at)
{
    u16 v = 0;
    s.readU16(at, v);
    return v;
}
inline u8 Rd8(ByteSpan s, u64 at)
{
    u8 v = 0;
    s.readU8(at, v);
    return v;
}
// A signed 10-bit field.
inline s32 Signed10(u32 word, int shift)
{
    const s32 v = static_cast<s32>((word >> shift) & 0x3FF);
    return v >= 0x200 ? v - 0x400 : v;
}

}  // namespace gfx3d
