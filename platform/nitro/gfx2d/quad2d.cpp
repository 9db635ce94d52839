/*
 * Decodes one 14-byte quad record, collecting all seven fields in a local array first so that a
 * short read leaves out untouched.
 */
#include "platform/nitro/gfx2d/quad2d.h"

bool Quad2dRead(ByteSpan data, u64 offset, Quad2d& out)
{
    u16 f[7];
    for (int i = 0; i < 7; ++i)
        if (!data.readU16(offset + 2 * i, f[i])) return false;
    out = Quad2d{static_cast<s16>(f[0]), static_cast<s16>(f[1]), static_cast<s16>(f[2]), static_cast<s16>(f[3]),
                 static_cast<s16>(f[4]), static_cast<s16>(f[5]), f[6]};
    return true;
}
