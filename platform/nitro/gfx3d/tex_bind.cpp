/*
 * Keeps OpenGL's texture state and the coordinate scale in step for the vertices that follow.
 */
#include "platform/nitro/gfx3d/tex_bind.h"

#include <GL/gl.h>

#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/geo3d.h"

void Emu3dBindTexture(const TexRecord* handle, u32 sizeCodeS, u32 sizeCodeT, u32 repeat)
{
    if (!handle) {
        glDisable(GL_TEXTURE_2D);
        Geo3dSetTexScale(0.0f, 0.0f);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    // Binding comes first because glTexParameteri changes the currently bound texture.
    TexCacheBind(GL_TEXTURE_2D, handle->slot);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (repeat & 1) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (repeat & 2) ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    // Code 3 means 64 texels and a scale of 1/64, so coordinate 32 becomes 0.5.
    Geo3dSetTexScale(1.0f / static_cast<f32>(8u << (sizeCodeS & 7)), 1.0f / static_cast<f32>(8u << (sizeCodeT & 7)));
}
