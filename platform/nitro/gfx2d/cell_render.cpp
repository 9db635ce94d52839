/*
 * Draws cells and animated cells with the state of a current renderer, and keeps the table of
 * images they use. A caller begins rendering, gives the renderer an image proxy and colour, sets
 * up the matrix and then draws. The cell's placement comes from the current geo3d matrix, its
 * clipping from the renderer's band flags and window 0. Loading an image stores the same serial in
 * the table entry and the proxy, and drawing or releasing through a proxy checks that the two
 * still agree.
 */
#include "platform/nitro/gfx2d/cell_render.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/draw2d_internal.h"
#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"

namespace {
// Not owned: the renderer has to stay alive until Emu2dEndRendering, because each cell draw reads
// it.
Emu2dRenderer* g_current = nullptr;
Emu2dImageEntry g_images[kEmu2dImageTableSize];
u32 g_lastSerial = 0;

u32 NextSerial()
{
    if (++g_lastSerial == 0) g_lastSerial = 1;  // 0 marks a free entry
    return g_lastSerial;
}

// The proxy's entry, when the proxy's own load still holds it.
const Emu2dImageEntry* OwnEntry(const Emu2dImageProxy* proxy)
{
    if (!proxy || !proxy->entry || !proxy->entry->slot) return nullptr;
    // Entries are reused. If a proxy holds serial 5 and its entry now carries 9, the image belongs
    // to another load, so the old proxy may neither draw nor release it.
    if (proxy->entry->serial != proxy->reserved[kEmu2dProxySerialWord]) return nullptr;
    return proxy->entry;
}
std::vector<float> g_vertex;
std::vector<float> g_texcoord;
}  // namespace

void Emu2dBeginRendering(Emu2dRenderer* renderer)
{
    g_current = renderer;
    // Resets the current matrix, so transforms for the cells must be set after this call.
    Matrix43Identity(Geo3dCurrentMatrix());
}

void Emu2dEndRendering() { g_current = nullptr; }
Emu2dRenderer* Emu2dGetCurrentRenderer() { return g_current; }

void Emu2dSetRendererImageProxy(Emu2dRenderer* renderer, Emu2dImageProxy* image, Emu2dPaletteProxy* palette)
{
    renderer->image = image;
    renderer->palette = palette;
}

void Emu2dSetRendererColor(Emu2dRenderer* renderer, u8 r, u8 g, u8 b, u8 a)
{
    renderer->r = r;
    renderer->g = g;
    renderer->b = b;
    renderer->a = a;
}

// Kept as the game's callers expect: the names are crossed with the bands they switch.
void Emu2dSetRendererFlipH(Emu2dRenderer* renderer, bool on) { renderer->bandV = on ? 1 : 0; }
void Emu2dSetRendererFlipV(Emu2dRenderer* renderer, bool on) { renderer->bandH = on ? 1 : 0; }

void Emu2dPushMtx() { Geo3dPushMatrix(); }
void Emu2dPopMtx() { Geo3dPopMatrix(1); }
void Emu2dTranslate(s32 x, s32 y, s32 z) { Geo3dTranslate(x, y, z); }
void Emu2dScale(s32 x, s32 y, s32 z) { Geo3dScale(x, y, z); }

void Emu2dRotZ(s32 sin, s32 cos)
{
    FixedMatrix43 r;
    // Narrowing to Fixed16 restores the sign of values that Emu2dDrawCellAnimation passes through
    // u16: -4096 arrives as 61440 and becomes -4096 again.
    Matrix43RotZ(&r, static_cast<Fixed16>(sin), static_cast<Fixed16>(cos));
    FixedMatrix43* current = Geo3dCurrentMatrix();
    // The current matrix is both the second operand and the result, so the rotation adds to the
    // transforms already set.
    Matrix43Concat(&r, current, current);
}

void Emu2dInitImageProxy(Emu2dImageProxy* proxy) { *proxy = Emu2dImageProxy{}; }
void Emu2dInitPaletteProxy(Emu2dPaletteProxy* proxy) { *proxy = Emu2dPaletteProxy{}; }

// The two unnamed size arguments are ignored; the size comes from the decoded PNG. Release a proxy
// that still holds an image before loading into it, since its entry pointer is overwritten here.
void Emu2dLoadImageToProxy(ByteSpan png, u32, u32, Emu2dImageProxy* proxy, bool nearest)
{
    ORV_ASSERT_PTR("emu2d_cell", proxy);
    // Data that is not a PNG returns before the proxy is touched, so it keeps whatever it had.
    if (!Emu2dIsPng(png)) return;
    proxy->kind = kEmu2dImageKindPng;
    proxy->entry = nullptr;
    std::memset(proxy->reserved, 0, sizeof(proxy->reserved));
    u32 w = 0, h = 0;
    const u32 slot = TexCacheLoadPng(png.data, png.size, &w, &h, nearest);
    // After a failed load the proxy has the PNG kind but no entry, and so counts as not loaded.
    if (!slot) return;
    for (auto& e : g_images) {
        if (e.slot) continue;
        e = Emu2dImageEntry{slot, 1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h), NextSerial()};
        proxy->entry = &e;
        proxy->reserved[kEmu2dProxySerialWord] = e.serial;
        proxy->width = static_cast<u16>(w);
        proxy->height = static_cast<u16>(h);
        Emu2dCountTexture(1);
        return;
    }
    // No entry refers to this texture, so it is removed before the panic.
    TexCacheRemove(slot);
    ORV_PANIC("emu2d_cell", "image table full (%d images)", kEmu2dImageTableSize);
}

void Emu2dSetImageProxyPalette(Emu2dImageProxy* proxy, Emu2dPaletteProxy* palette)
{
    ORV_ASSERT_PTR("emu2d_cell", proxy);
    proxy->palette = palette;
}

bool Emu2dIsImageProxyLoaded(const Emu2dImageProxy* proxy) { return OwnEntry(proxy) != nullptr; }

void Emu2dReleaseImageProxy(Emu2dImageProxy* proxy)
{
    if (!proxy || !proxy->entry) return;
    // Only the proxy whose serial matches gives the texture back; a stale one is just cleared. The
    // entry's slot becomes 0, which frees it for the next load.
    if (OwnEntry(proxy)) {
        TexCacheRemove(proxy->entry->slot);
        *proxy->entry = Emu2dImageEntry{};
        Emu2dCountTexture(-1);
    }
    *proxy = Emu2dImageProxy{};
}

// Proxies are not visited. They keep their entry pointers, but the zeroed slot, or a new serial
// once the entry is reused, makes OwnEntry refuse them.
void Emu2dReleaseImageTable()
{
    for (auto& e : g_images) {
        if (!e.slot) continue;
        TexCacheRemove(e.slot);
        Emu2dCountTexture(-1);
        e = Emu2dImageEntry{};
    }
}

const Emu2dImageEntry* Emu2dGetImageEntry(int index)
{
    ORV_ASSERT_INDEX("emu2d_cell", index >= 0 && index < kEmu2dImageTableSize);
    return &g_images[index];
}

int Emu2dImageTableCount()
{
    int n = 0;
    for (const auto& e : g_images)
        if (e.slot) ++n;
    return n;
}

void Emu2dDrawCell(const Cell* cell)
{
    if (OS_GetSkipDraw() || !cell || cell->quadCount == 0 || !cell->quads || !g_current) return;
    const Emu2dImageProxy* image = g_current->image;
    if (!image || image->kind != kEmu2dImageKindPng || !OwnEntry(image)) return;
    const Emu2dImageEntry& entry = *image->entry;

    // The cell's matrix is multiplied onto the modelview matrix already in place; the pop at the
    // end restores that one for the next draw.
    float m[16];
    Matrix43ToGl(Geo3dCurrentMatrix(), m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(m);

    // The offsets become part of the vertices, so the current matrix rotates and scales them along
    // with the cell.
    float ox = static_cast<float>(-Emu2dGetGlobalOffsetX());
    float oy = static_cast<float>(-Emu2dGetGlobalOffsetY());
    Emu2dScissor scissor = Emu2dFrameScissor();
    // The two bands shift in opposite senses: the V scroll is subtracted from y, the H scroll is
    // added to x. All the clips work on one scissor, which is applied once after the last of them.
    if (g_current->bandV) {
        oy -= Emu2dGetClipBandV().scroll;
        Emu2dClipToBandV(scissor);
    }
    if (g_current->bandH) {
        ox += Emu2dGetClipBandH().scroll;
        Emu2dClipToBandH(scissor);
    }
    Emu2dClipToWindow0(scissor);
    Emu2dApplyScissor(scissor);

    // Two floats per vertex. The buffers only grow, so later cells of the same size or smaller
    // need no allocation.
    const std::size_t need = static_cast<std::size_t>(cell->quadCount) * kEmu2dVerticesPerQuad * 2;
    if (g_vertex.size() < need) {
        g_vertex.resize(need);
        g_texcoord.resize(need);
    }
    int n = 0;
    for (u32 i = 0; i < cell->quadCount; ++i) {
        const Quad2d& q = cell->quads[i];
        const bool mh = (q.flags & QUAD2D_MIRROR_H) != 0, mv = (q.flags & QUAD2D_MIRROR_V) != 0;
        // Positions and sizes are halved while texture coordinates stay whole: a quad 64 wide
        // covers 32 units but spans 64 texels. Mirroring starts at the far texture edge with a
        // negative size.
        n += Emu2dEmitQuad(&g_vertex[n * 2], &g_texcoord[n * 2], ox + q.x * 0.5f, oy + q.y * 0.5f, q.width * 0.5f,
                           q.height * 0.5f, mh ? q.u + q.width : q.u, mv ? q.v + q.height : q.v,
                           mh ? -q.width : q.width, mv ? -q.height : q.height, entry.invWidth, entry.invHeight);
    }
    const u8 rgba[4] = {g_current->r, g_current->g, g_current->b, g_current->a};
    Emu2dDrawTriangles(entry.slot, rgba, g_vertex.data(), g_texcoord.data(), n);
    if (scissor.enabled) glDisable(GL_SCISSOR_TEST);
    glPopMatrix();
}

void Emu2dDrawCellAnimation(const CellAnimation* anim)
{
    if (!anim || !anim->cell) return;
    // The push and pop keep the frame's transform from reaching whatever is drawn next.
    Emu2dPushMtx();
    const AnimFrame* f = anim->frame;
    // Without a sequence the cell is drawn with no transform of its own.
    const u16 kind = anim->sequence ? anim->sequence->kind : static_cast<u16>(ANIM_FRAME_CELL);
    // Only this kind carries a scale. The other kinds are decoded with scale 0, which would
    // collapse the cell if it were applied. The order of the three calls matters, since each
    // builds on the matrix left by the one before.
    if (f && kind == ANIM_FRAME_SRT) {
        Emu2dTranslate(IntToFixed(f->x), IntToFixed(f->y), 0);
        Emu2dRotZ(static_cast<u16>(AngleSin(f->rotation)), static_cast<u16>(AngleCos(f->rotation)));
        Emu2dScale(f->scaleX, f->scaleY, kFixedOne);
    } else if (f && kind == ANIM_FRAME_T) {
        Emu2dTranslate(IntToFixed(f->x), IntToFixed(f->y), 0);
    }
    Emu2dDrawCell(anim->cell);
    Emu2dPopMtx();
}
