/*
 * Keeps a fixed table of background layers and draws them as textured quads. A layer is built in
 * steps: the screen load copies the quads and sets the defaults, the character load adds the
 * texture, and the palette call can add a cell mask. Drawing skips a layer until it has both quads
 * and texture. Each draw pass picks the BGs of one priority, reads their scroll, window and colour
 * effects from the engine state, and sends triangles through vertex buffers that all layers share.
 */
#include "platform/nitro/gfx2d/bg_layers.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/cell_render.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/draw2d_internal.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/gfx3d/geo3d.h"

namespace {

Emu2dBgLayer g_layers[kEmu2dBgLayers];
std::vector<float> g_vertex;
std::vector<float> g_texcoord;
// A whole number of quads, so a batch ends exactly on a quad boundary when it is full.
constexpr int kBatchVertices = kEmu2dVerticesPerQuad * 1024;

Emu2dBgLayer& Layer(int slot)
{
    ORV_ASSERT_INDEX("emu2d_bg", slot >= 0 && slot < kEmu2dBgLayers);
    return g_layers[slot];
}

// Leaves the texture alone, so a new screen can be bound over an image that is already loaded. The
// null quad pointer also marks the record as free for the slot -1 search.
void FreeScreen(Emu2dBgLayer& l)
{
    delete[] l.cellMask;
    l.cellMask = nullptr;
    delete[] l.quads;
    l.quads = nullptr;
    l.quadCount = 0;
}

// Counts down only when a texture is held, which balances the +1 in Emu2dLoadBgCharacter even if a
// record is released twice.
void ReleaseTexture(Emu2dBgLayer& l)
{
    if (l.textureSlot) {
        TexCacheRemove(l.textureSlot);
        Emu2dCountTexture(-1);
    }
    l.textureSlot = 0;
}

void ReleaseLayer(Emu2dBgLayer& l)
{
    ReleaseTexture(l);
    FreeScreen(l);
}

// Brightness effect on one channel: towards white for b > 0, black for b < 0.
u8 Brighten(u8 c, s32 b)
{
    // Weighted mean in sixteenths, so b must lie in -16..16; DrawLayer clamps it. For c = 100, b =
    // 8 gives (8 * 100 + 255 * 8) / 16 = 177, and b = -8 gives 50.
    const s32 m = b < 0 ? -b : b;
    const s32 k = b > 0 ? 255 : 0;
    return static_cast<u8>(((16 - m) * c + k * m) / 16);
}

void EnsureVertices(std::size_t count)
{
    if (g_vertex.size() < count * 2) {
        g_vertex.resize(count * 2);
        g_texcoord.resize(count * 2);
    }
}

void DrawLayer(const Emu2dBgLayer& l, const GxEngineState& e, u32 bg)
{
    u8 rgba[4] = {l.r, l.g, l.b, l.a};
    // blendAlpha counts in 31sts: 31 keeps the layer's alpha, 16 turns 255 into 131. A BG in both
    // plane masks gets this and the brightness change.
    if (e.blendFirstPlanes & (1u << bg)) rgba[3] = static_cast<u8>((e.blendAlpha * rgba[3]) / 31);
    if (e.brightnessPlanes & (1u << bg)) {
        const s32 b = e.brightnessLevel < -16 ? -16 : (e.brightnessLevel > 16 ? 16 : e.brightnessLevel);
        for (int i = 0; i < 3; ++i) rgba[i] = Brighten(rgba[i], b);
    }

    // Vertices go out in batches of bounded size: a masked layer of many quads would otherwise
    // need quad count x 54 x 768 vertices at once.
    EnsureVertices(kBatchVertices);
    int n = 0;
    // Must run before each quad is emitted: it sends the batch and restarts at 0 when one more
    // quad would not fit. The draw after the loop sends what remains.
    auto room = [&]() {
        if (n + kEmu2dVerticesPerQuad > kBatchVertices) {
            Emu2dDrawTriangles(l.textureSlot, rgba, g_vertex.data(), g_texcoord.data(), n);
            n = 0;
        }
    };

    // Quad positions and sizes are in half units, so a width of 512 covers 256 at scale 1. A wide
    // quad of 800 x 480 covers 240 x 160.
    const float half = l.scale * 0.5f;
    for (u32 i = 0; i < l.quadCount; ++i) {
        const Quad2d& q = l.quads[i];
        const bool wide = (q.flags & QUAD2D_WIDE_LAYOUT) != 0;
        const float sx = wide ? 0.6f : 1.0f, sy = wide ? 2.0f / 3.0f : 1.0f;
        // Scale acts on the quad's offset but not on the centre or the scroll, so a layer zooms
        // about its centre. With centre 240, scale 1 and no scroll, a normal quad at x = -480
        // starts at 0.
        const float x = q.x * sx * half + l.centreX - e.bgOffsetX[bg] - Emu2dGetGlobalOffsetX();
        const float y = q.y * sy * half + l.centreY - e.bgOffsetY[bg] - Emu2dGetGlobalOffsetY();
        if (!l.cellMask) {
            const bool mh = (q.flags & QUAD2D_MIRROR_H) != 0, mv = (q.flags & QUAD2D_MIRROR_V) != 0;
            room();
            // A mirrored quad starts at its far texture edge and runs backwards: u = 64 with width
            // 32 is passed as 96 and -32.
            n += Emu2dEmitQuad(&g_vertex[n * 2], &g_texcoord[n * 2], x, y, q.width * sx * half, q.height * sy * half,
                               mh ? q.u + q.width : q.u, mv ? q.v + q.height : q.v, mh ? -q.width : q.width,
                               mv ? -q.height : q.height, l.invWidth, l.invHeight);
            continue;
        }
        // Masked: 32 x 24 cells of the quad, each drawn when its mask byte is set; no mirrors.
        const s32 cw = q.width / 32, ch = q.height / 24;
        const float cwScreen = cw * sx * half, chScreen = ch * sy * half;
        for (int row = 0; row < 24; ++row) {
            for (int col = 0; col < 32; ++col) {
                if (!l.cellMask[row * 32 + col]) continue;
                room();
                n += Emu2dEmitQuad(&g_vertex[n * 2], &g_texcoord[n * 2], x + cwScreen * col, y + chScreen * row,
                                   cwScreen, chScreen, q.u + cw * col, q.v + ch * row, cw, ch, l.invWidth,
                                   l.invHeight);
            }
        }
    }
    Emu2dDrawTriangles(l.textureSlot, rgba, g_vertex.data(), g_texcoord.data(), n);
}

}  // namespace

int Emu2dLoadBgScreen(int slot, const CellBank* screen, u32 bg) { return Emu2dLoadBgScreenEx(slot, screen, bg, 240, 160); }

int Emu2dLoadBgScreenEx(int slot, const CellBank* screen, u32 bg, s32 centreX, s32 centreY)
{
    if (slot < 0) {
        slot = -1;
        for (int i = 8; i < kEmu2dBgLayers; ++i) {
            // An automatic slot is judged by its quad list alone. With a null screen nothing is
            // claimed, so the next search can return the same slot.
            if (!g_layers[i].quads) {
                slot = i;
                break;
            }
        }
        if (slot < 0) return -1;
    }
    ORV_ASSERT_INDEX("emu2d_bg", bg < 8);
    Emu2dBgLayer& l = Layer(slot);
    FreeScreen(l);
    if (screen) {
        const Cell* cell = Emu2dGetCell(screen, 0);
        const u32 count = cell ? cell->quadCount : 0;
        // At least one element is allocated, so an empty cell still leaves a non-null pointer and
        // the record counts as taken.
        l.quads = new Quad2d[count ? count : 1];
        if (count) std::memcpy(l.quads, cell->quads, sizeof(Quad2d) * count);
        l.quadCount = count;
        l.bg = bg;
        l.centreX = centreX;
        l.centreY = centreY;
        l.scale = 1.0f;
        l.r = l.g = l.b = l.a = 255;
    }
    return slot;
}

void Emu2dLoadBgCharacter(int slot, ByteSpan png)
{
    Emu2dBgLayer& l = Layer(slot);
    // The old texture goes first, so null data or a failed load leaves the layer without one and
    // it is not drawn.
    ReleaseTexture(l);
    if (!png.data) return;
    u32 w = 0, h = 0;
    l.textureSlot = TexCacheLoadPng(png.data, png.size, &w, &h, false);
    if (!l.textureSlot) return;
    Emu2dCountTexture(1);
    l.invWidth = 1.0f / static_cast<float>(w);
    l.invHeight = 1.0f / static_cast<float>(h);
}

// Call this after the screen load, which frees the mask. The bytes are copied, so the caller's
// array is not needed afterwards.
void Emu2dLoadBgPalette(int slot, const u32* mask)
{
    Emu2dBgLayer& l = Layer(slot);
    delete[] l.cellMask;
    l.cellMask = nullptr;
    if (!mask) return;
    l.cellMask = new u8[kEmu2dCellMaskBytes];
    std::memcpy(l.cellMask, mask, kEmu2dCellMaskBytes);
}

void Emu2dReleaseBgScreens(u32 bg)
{
    // Unused records have bg 0 and are visited for BG 0 as well; releasing them does nothing.
    for (auto& l : g_layers)
        if (l.bg == bg) ReleaseLayer(l);
}

void Emu2dReleaseAllBgScreens()
{
    for (auto& l : g_layers) ReleaseLayer(l);
}

void Emu2dDrawBgLayers(u32 priority)
{
    if (OS_GetSkipDraw()) return;
    // n = 6 is engine 1, BG 2. Counting down submits lower-numbered BGs later; layers on the same
    // BG go in table order.
    for (int n = 7; n >= 0; --n) {
        const u32 engine = static_cast<u32>(n) / 4, bg = static_cast<u32>(n) % 4;
        const GxEngineState& e = GxGetEngineState(engine);
        if (static_cast<u32>(e.bgPriority[bg]) != priority || !(e.visiblePlanes & (1u << bg))) continue;
        Emu2dScissor scissor = Emu2dFrameScissor();
        if (GxBgClippedToWindow0(engine, bg)) Emu2dClipToWindow0(scissor);
        bool applied = false;
        for (const auto& l : g_layers) {
            if (l.bg != static_cast<u32>(n) || !l.textureSlot || !l.quads) continue;
            // The scissor is set at the first layer that is really drawn, so a BG without one
            // leaves the GL state untouched.
            if (!applied) {
                Emu2dApplyScissor(scissor);
                applied = true;
            }
            DrawLayer(l, e, bg);
        }
        if (applied && scissor.enabled) glDisable(GL_SCISSOR_TEST);
    }
}

const Emu2dBgLayer* Emu2dGetBgLayer(int slot) { return &Layer(slot); }

// Set the colour and scale after the screen load, which resets them to 255 and 1.0.
void Emu2dSetBgLayerColor(int slot, u8 r, u8 g, u8 b, u8 a)
{
    Emu2dBgLayer& l = Layer(slot);
    l.r = r;
    l.g = g;
    l.b = b;
    l.a = a;
}

void Emu2dSetBgLayerScale(int slot, float scale) { Layer(slot).scale = scale; }

void Emu2dReleaseAll()
{
    Emu2dReleaseImageTable();
    Emu2dReleaseAllBgScreens();
    Emu2dFreeAllTextItems();
    Main2dResetBlend();
    Sub2dResetBlend();
    Set3dDrawEnabled(true);
    SetDrawSceneFirst(false);
}
