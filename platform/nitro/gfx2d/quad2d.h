// The textured quad of which every 2D screen and cell is made on the PC.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

// In loaded data: 14 bytes, little-endian, in this order.
struct Quad2d {
    s16 x, y;           // source pixels (drawn at half size)
    s16 width, height;  // source pixels
    s16 u, v;           // texel position of the top-left corner in the image
    u16 flags;
};
static_assert(sizeof(Quad2d) == 14, "Quad2d is a file record of 14 bytes");

enum : u16 {
    QUAD2D_MIRROR_H = 0x0001,
    QUAD2D_MIRROR_V = 0x0002,
    QUAD2D_WIDE_LAYOUT = 0x0008,  // laid out for an 800x480 frame
};

// Reads the quad at offset; false when it does not fit.
bool Quad2dRead(ByteSpan data, u64 offset, Quad2d& out);
