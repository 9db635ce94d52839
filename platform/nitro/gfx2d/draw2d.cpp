/*
 * Turns textured rectangles into triangle lists and sends them to GL under an orthographic
 * projection that centres a 480x320 area in the frame. The scissor helpers edit a rectangle that
 * starts as the full frame, and GL sees it only once it is applied. The clip bands, the global
 * offset and the counters are plain globals that keep their values until the next call changes
 * them.
 */
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/draw2d_internal.h"

#include <GL/gl.h>

#include "platform/base/draw_stats.h"
#include "platform/frame/view.h"
#include "platform/glyph/glyph_atlas.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/tex_cache.h"

namespace {
Emu2dBand g_bandV;
Emu2dBand g_bandH;
s32 g_offsetX = 0;
s32 g_offsetY = 0;
u32 g_vertexCount = 0;
s32 g_liveTextures = 0;
}  // namespace

// Both arrays need room for 108 floats. A negative du or dv mirrors the image: u = 8 with du = -8
// samples from 7.5 down to 0.5.
int Emu2dEmitQuad(float* vertex, float* texcoord, float x, float y, float w, float h, s32 u, s32 v, s32 du, s32 dv,
                  float invW, float invH)
{
    // The 0 makes Emu2dDrawTriangles return before it touches GL.
    if (OS_GetSkipDraw()) return 0;
    // Texel centres half a texel inside the quad's edges; the outer ring repeats them.
    auto inset = [](s32 start, s32 d, float& t0, float& t1) {
        if (d > 0) {
            t0 = start + 0.5f;
            t1 = start + d - 0.5f;
        } else if (d < 0) {
            t0 = start - 0.5f;
            t1 = start + d + 0.5f;
        } else {
            // A zero span stretches one texture coordinate over the whole side.
            t0 = t1 = static_cast<float>(start);
        }
    };
    float u0, u1, v0, v1;
    inset(u, du, u0, u1);
    inset(v, dv, v0, v1);
    float gx[4], gy[4];
    if (du != 0) {
        gx[0] = x;
        // Grid lines sit where the inset texels fall on screen: x = 0, w = 16, u = 0, du = 8 gives
        // columns at 0, 1, 15 and 16.
        gx[1] = x + (u0 - u) * w / du;
        gx[2] = x + (u1 - u) * w / du;
        gx[3] = x + w;
    } else {
        // Without a span there is nothing to divide by, so the outer columns collapse to zero
        // width.
        gx[0] = gx[1] = x;
        gx[2] = gx[3] = x + w;
    }
    if (dv != 0) {
        gy[0] = y;
        gy[1] = y + (v0 - v) * h / dv;
        gy[2] = y + (v1 - v) * h / dv;
        gy[3] = y + h;
    } else {
        gy[0] = gy[1] = y;
        gy[2] = gy[3] = y + h;
    }
    const float ts[4] = {u0 * invW, u0 * invW, u1 * invW, u1 * invW};
    const float tt[4] = {v0 * invH, v0 * invH, v1 * invH, v1 * invH};
    // Top left, bottom left, bottom right is counter-clockwise on the y-down frame, GL's default
    // front face, so back-face culling keeps quads with positive w and h.
    static const int kOrder[6][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}};  // (dc, dr)
    int n = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            for (const auto& o : kOrder) {
                const int gc = c + o[0], gr = r + o[1];
                vertex[n * 2] = gx[gc];
                vertex[n * 2 + 1] = gy[gr];
                texcoord[n * 2] = ts[gc];
                texcoord[n * 2 + 1] = tt[gr];
                ++n;
            }
        }
    }
    return n;
}

void Emu2dSetupProjection(bool depth)
{
    const float W = static_cast<float>(OS_GetFrameWidth()), H = static_cast<float>(OS_GetFrameHeight());
    glMatrixMode(GL_PROJECTION);
    // Must come before glOrtho, which multiplies the matrix already loaded.
    OS_ApplyScreenFlip();
    // A frame 568 wide spans x from -44 to 524, so x = 0 stays the left edge of the centred area.
    glOrtho((480.0f - W) / 2, (480.0f + W) / 2, (320.0f + H) / 2, (320.0f - H) / 2, -1024.0, 1024.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (depth) {
        // The near plane lies at z = 1024, so depth-tested drawing can use z from -2024 to 24.
        glTranslatef(0.0f, 0.0f, 1000.0f);
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void Emu2dDrawTextOver3d(const char* utf8, s32 x, s32 y, u32 rgba, u32 size)
{
    // Enables, the cull face and the matrix mode the scene left come back with the attributes.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_TRANSFORM_BIT);
    // The attribute stack does not hold matrix contents, so both matrices are saved separately.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    Emu2dSetupProjection(false);
    OS_DrawText(utf8, x, y, rgba, size);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

// The scroll is only stored here; Emu2dDrawCallbacks subtracts it from a widget's y.
void Emu2dSetClipBandV(s32 top, s32 height, s32 scroll) { g_bandV = Emu2dBand{top, height, scroll}; }
void Emu2dSetClipBandH(s32 left, s32 width, s32 scroll) { g_bandH = Emu2dBand{left, width, scroll}; }
const Emu2dBand& Emu2dGetClipBandV() { return g_bandV; }
const Emu2dBand& Emu2dGetClipBandH() { return g_bandH; }

void Emu2dSetGlobalOffset(s32 x, s32 y)
{
    g_offsetX = x;
    g_offsetY = y;
}
s32 Emu2dGetGlobalOffsetX() { return g_offsetX; }
s32 Emu2dGetGlobalOffsetY() { return g_offsetY; }

u32 Emu2dGetVertexCount() { return g_vertexCount; }
void Emu2dAddVertexCount(u32 n) { g_vertexCount += n; }
void Emu2dResetVertexCount() { g_vertexCount = 0; }
s32 Emu2dGetLiveTextureCount() { return g_liveTextures; }
void Emu2dCountTexture(s32 delta) { g_liveTextures += delta; }

void Emu2dApplyScissor(const Emu2dScissor& s)
{
    if (!s.enabled) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    OS_SetScissor(s.x, s.y, s.w, s.h);
}

Emu2dScissor Emu2dFrameScissor() { return Emu2dScissor{false, 0, 0, OS_GetFrameWidth(), OS_GetFrameHeight()}; }

// Overwrites y and h instead of intersecting them, so it must run before Emu2dClipToWindow0. The
// horizontal band changes only x and w, so the two bands combine in either order.
void Emu2dClipToBandV(Emu2dScissor& s)
{
    const s32 H = OS_GetFrameHeight();
    s.enabled = true;
    // Converts a top-down start to GL's bottom-up origin: H = 360, start 40 and size 100 give 340
    // - 100 - 40 = 200.
    s.y = (H + 320) / 2 - g_bandV.size - g_bandV.start;
    s.h = g_bandV.size;
}

void Emu2dClipToBandH(Emu2dScissor& s)
{
    const s32 W = OS_GetFrameWidth();
    s.enabled = true;
    s.x = (W - 480) / 2 + g_bandH.start;
    s.w = g_bandH.size;
}

void Emu2dClipToWindow0(Emu2dScissor& s)
{
    if (!GxMainWindow0Enabled()) return;
    s.enabled = true;
    Main2dClipToWindow0(&s.x, &s.y, &s.w, &s.h);
}

void Emu2dDrawTriangles(u32 slot, const u8 rgba[4], const float* vertex, const float* texcoord, int count)
{
    if (count <= 0) return;
    glEnable(GL_TEXTURE_2D);
    TexCacheBind(GL_TEXTURE_2D, slot);
    glColor4ub(rgba[0], rgba[1], rgba[2], rgba[3]);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // An enabled colour array would override the single colour set above.
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertex);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoord);
    glDrawArrays(GL_TRIANGLES, 0, count);
    drawstats::CountDrawCall();
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    Emu2dAddVertexCount(static_cast<u32>(count));
}
