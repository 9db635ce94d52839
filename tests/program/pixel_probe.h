// Pixel probes for tests that draw into the current GL context and read single pixels back.
#pragma once

#include <GL/gl.h>

#include <array>

#include "platform/base/types.h"

namespace frametest {

// RGBA of the pixel at (x, y) counted from the top-left of an H-pixel-high buffer.
inline std::array<int, 4> PixelAt(int x, int yFromTop, int height)
{
    GLubyte p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

inline std::array<int, 3> Rgb(u32 rgba)
{
    return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF), static_cast<int>((rgba >> 8) & 0xFF)};
}

}  // namespace frametest
