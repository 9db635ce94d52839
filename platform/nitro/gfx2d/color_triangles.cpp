/*
 * Submits client-side vertex arrays to GL, then sets the current colour to opaque white, because
 * GL leaves it undefined after a draw with a colour array.
 */
#include "platform/nitro/gfx2d/color_triangles.h"

#include <GL/gl.h>

#include "platform/nitro/gfx2d/draw2d.h"

void Emu2dDrawColorTriangles(const float* xy, const u8* rgba, int count)
{
    if (count <= 0) return;
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // If left enabled, this array would be read through an old pointer.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, xy);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
    glDrawArrays(GL_TRIANGLES, 0, count);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glColor4ub(255, 255, 255, 255);
    Emu2dAddVertexCount(static_cast<u32>(count));
}
