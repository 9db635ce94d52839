/*
 * Covers the 2D drawing layer from single quads up to whole-module release. Quad emission is
 * checked as plain vertex arrays without GL; draw callbacks, release and projection need a test
 * context. The callback test registers a recorder, runs one priority pass at a time and inspects
 * what each call saw. Skip flag, clip band, windows and screen flip are global, so tests set what
 * they need first and restore it afterwards.
 */
#include "platform/nitro/gfx2d/draw2d.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "tests/support/gl_test_context.h"

namespace {

// Room for one quad's output: nine sub-quads of six vertices make 54, each an x, y pair in v and a
// u, v pair in t. Vertex i is therefore at 2 * i.
struct Emitted {
    float v[kEmu2dVerticesPerQuad * 2];
    float t[kEmu2dVerticesPerQuad * 2];
};

TEST(EmitQuadTest, NineQuadsWithInsetTexelCentres)
{
    OS_SetSkipDraw(0);
    Emitted e;
    // Both axes are cut half a texel in from each edge. Here 16 texels span 8 units, so the
    // columns are 10, 10.25, 17.75 and 18; eight texels over 4 units give rows 20, 20.25, 23.75
    // and 24. The outer strips repeat the edge texel centre, which keeps filtering from reaching
    // neighbouring texels.
    ASSERT_EQ(Emu2dEmitQuad(e.v, e.t, 10, 20, 8, 4, 32, 0, 16, 8, 1.0f / 64, 1.0f / 8), 54);
    // First triangle of the first quad: (c, r), (c, r + 1), (c + 1, r + 1).
    EXPECT_FLOAT_EQ(e.v[0], 10);
    EXPECT_FLOAT_EQ(e.v[1], 20);
    EXPECT_FLOAT_EQ(e.v[2], 10);
    EXPECT_FLOAT_EQ(e.v[3], 20 + 0.5f * 4 / 8);
    EXPECT_FLOAT_EQ(e.v[4], 10 + 0.5f * 8 / 16);
    // The outer ring repeats the edge texel centres.
    EXPECT_FLOAT_EQ(e.t[0], 32.5f / 64);
    EXPECT_FLOAT_EQ(e.t[4], 32.5f / 64);
    EXPECT_FLOAT_EQ(e.t[1], 0.5f / 8);
    // The last vertex of the last quad is (c + 0, r + 0) of quad (2, 2): grid (2, 2).
    EXPECT_FLOAT_EQ(e.v[53 * 2], 10 + 15.5f * 8 / 16);
    EXPECT_FLOAT_EQ(e.t[53 * 2], 47.5f / 64);
    // The far corner (grid 3, 3) is the quad's corner with the last texel centre.
    EXPECT_FLOAT_EQ(e.v[(6 * 8 + 2) * 2], 18);
    EXPECT_FLOAT_EQ(e.v[(6 * 8 + 2) * 2 + 1], 24);
    EXPECT_FLOAT_EQ(e.t[(6 * 8 + 2) * 2], 47.5f / 64);
}

TEST(EmitQuadTest, MirroredAndZeroWidthQuads)
{
    OS_SetSkipDraw(0);
    Emitted e;
    // Mirrored: width 16 at u = 32 starts at 48 and runs back: 47.5 down to 32.5.
    Emu2dEmitQuad(e.v, e.t, 0, 0, 16, 16, 48, 0, -16, 16, 1.0f, 1.0f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 54; ++i) {
        lo = std::min(lo, e.t[i * 2]);
        hi = std::max(hi, e.t[i * 2]);
    }
    EXPECT_FLOAT_EQ(hi, 47.5f);
    EXPECT_FLOAT_EQ(lo, 32.5f);
    EXPECT_FLOAT_EQ(e.t[0], 47.5f) << "the left edge shows the mirrored start";
    // du = 0: one texel column, grid positions collapse to the edges.
    Emu2dEmitQuad(e.v, e.t, 5, 0, 10, 10, 7, 0, 0, 4, 1.0f, 1.0f);
    for (int i = 0; i < 54; ++i) {
        EXPECT_TRUE(e.v[i * 2] == 5 || e.v[i * 2] == 15);
        EXPECT_FLOAT_EQ(e.t[i * 2], 7);
    }
    OS_SetSkipDraw(1);
    EXPECT_EQ(Emu2dEmitQuad(e.v, e.t, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1), 0);
    OS_SetSkipDraw(0);
}

struct Call {
    s32 x, y;
    std::uintptr_t user;
    bool scissor;
    u32 windows;
};
std::vector<Call> g_calls;
// Removed by the next Record call, then cleared so that it is removed once only.
Emu2dDrawCallback* g_toRemove = nullptr;

// Takes its snapshot while the callback runs, since scissor and window mask may differ before and
// after the pass. Removing a record from in here changes the list in the middle of the walk.
void Record(s32 x, s32 y, s32, s32, std::uintptr_t user)
{
    g_calls.push_back({x, y, user, glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, GX_GetMainVisibleWindows()});
    if (g_toRemove) {
        Emu2dRemoveDrawCallback(g_toRemove);
        g_toRemove = nullptr;
    }
}

TEST(DrawCallbackTest, OrderPriorityBandsAndRemoval)
{
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    GxResetAllState();
    g_calls.clear();
    auto* a = Emu2dAddDrawCallback(1, 10, 5, 5, 0, 0, 1, Record);
    Emu2dAddDrawCallback(2, 10, 5, 5, 1, 0, 2, Record);
    // At y = 100 this record lies outside the band of rows 0 to 49, so the first pass leaves it
    // out. The records without the band flag are not affected.
    auto* c = Emu2dAddDrawCallback(3, 100, 5, 5, 0, EMU2D_CB_CLIP_BAND_V | EMU2D_CB_GROUP, 3, Record);
    auto* d = Emu2dAddDrawCallback(4, 10, 5, 5, 0, EMU2D_CB_GROUP, 4, Record);
    Emu2dSetClipBandV(0, 50, 0);
    gl.BeginFrame();
    Emu2dDrawCallbacks(0);
    ASSERT_EQ(g_calls.size(), 2u) << "priority 1 is another pass; the banded one lies below the band";
    EXPECT_EQ(g_calls[0].user, 1u);
    EXPECT_EQ(g_calls[1].user, 4u);

    // Scrolled into the band: called with y lowered by the scroll and the scissor on.
    g_calls.clear();
    // A scroll of 70 brings the record to 100 - 70 = 30, inside the band. It is now called second,
    // in the order of adding.
    Emu2dSetClipBandV(0, 50, 70);
    GX_SetMainVisibleWindows(GX_WNDMASK_W0);
    Emu2dDrawCallbacks(0);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[1].user, 3u);
    EXPECT_EQ(g_calls[1].y, 30);
    EXPECT_TRUE(g_calls[1].scissor);
    EXPECT_EQ(g_calls[1].windows & GX_WNDMASK_W0, 0u) << "window 0 is off while a callback runs";
    EXPECT_EQ(GX_GetMainVisibleWindows(), static_cast<u32>(GX_WNDMASK_W0)) << "and restored after";
    GX_SetMainVisibleWindows(0);

    // A callback that removes the record after it: the walk goes on safely.
    g_calls.clear();
    // The first callback removes c just before its turn. The scroll still holds it inside the
    // band, so only the removal can explain its absence, and the walk must go on to d.
    g_toRemove = c;
    Emu2dDrawCallbacks(0);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].user, 4u);

    Emu2dRemoveDrawCallbacks(true);  // the group: d
    g_calls.clear();
    Emu2dDrawCallbacks(0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].user, 1u);
    Emu2dRemoveDrawCallback(a);
    Emu2dRemoveDrawCallback(nullptr);
    // The priority 1 record is the one left; it has no group flag. Running pass 1 below shows that
    // this call took it away.
    Emu2dRemoveDrawCallbacks(false);
    g_calls.clear();
    Emu2dDrawCallbacks(1);
    EXPECT_TRUE(g_calls.empty());
    Emu2dSetClipBandV(0, 0, 0);
    (void)d;
}

TEST(ReleaseAllTest, ReleasesEverything2d)
{
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    Emu2dCharCanvas canvas;
    Emu2dCharCanvasInit(&canvas, nullptr, 1, 1, 0, 0);
    Emu2dFont font;
    Emu2dFontInit(&font, 12);
    // Drawing a character creates a text item, so the release below has an entry to drop from that
    // list. The lines after it move blend, brightness, 3D and background state away from their
    // defaults.
    Emu2dCharCanvasDrawChar(&canvas, &font, 0, 0, 1, 0, u'A');
    Main2dSetBlendAlpha(1, 2, 16, 0);
    Sub2dSetBlendBrightness(1, 4);
    Set3dDrawEnabled(false);
    SetDrawSceneFirst(true);
    CellBank bank;
    Emu2dLoadBgScreen(3, &bank, 3);
    Emu2dReleaseAll();
    EXPECT_EQ(Emu2dFirstTextItem(), nullptr);
    EXPECT_EQ(GxGetEngineState(0).blendAlpha, 0);
    EXPECT_EQ(GxGetEngineState(1).brightnessLevel, 0);
    EXPECT_TRUE(Get3dDrawEnabled());
    EXPECT_FALSE(GetDrawSceneFirst());
    EXPECT_EQ(Emu2dGetBgLayer(3)->quads, nullptr);
}

TEST(ProjectionTest, OrthoOverTheFrame)
{
    GlTestContext gl;
    ASSERT_TRUE(gl.ok());
    OS_SetScreenFlip(false);
    Emu2dSetupProjection(true);
    float p[16], m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // GL matrices are stored by column, so 0, 5 and 10 are the scales and 14 is the z shift. The
    // 480 by 320 frame maps onto the clip range of width 2, and depth spans 2048.
    EXPECT_FLOAT_EQ(p[0], 2.0f / 480);
    EXPECT_FLOAT_EQ(p[5], -2.0f / 320) << "y runs down";
    EXPECT_FLOAT_EQ(p[10], -2.0f / 2048);
    EXPECT_FLOAT_EQ(m[14], 1000.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Without depth the z shift and the depth test both have to be undone, as the earlier call
    // left them set.
    Emu2dSetupProjection(false);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[14], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    OS_SetScreenFlip(true);
    Emu2dSetupProjection(false);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    EXPECT_FLOAT_EQ(p[0], -2.0f / 480) << "the flipped screen turns the picture";
    OS_SetScreenFlip(false);
}

}  // namespace
