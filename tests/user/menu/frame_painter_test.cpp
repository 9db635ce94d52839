// The frame painter drawn offscreen: every style at one rectangle, sampled at its corners, sides
// and band edges against colours worked out from the window colour table and the cells of the
// menu archive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys2d/sys2d_fixture.h"
#include "tools/menu/menu_cells_writer.h"
#include "user/menu/window_system.h"

namespace {

using Rgba = std::array<u8, 4>;

constexpr s32 kX = 100, kY = 60, kW = 200, kH = 120;
constexpr s32 kR = kX + kW, kB = kY + kH;

// Colour set 1 of the table, typed from it.
constexpr u32 kSet1[12] = {0x7F334A, 0xB05873, 0xF9B3C8, 0xAE234D, 0xCD6485, 0xEA9AB3,
                           0xE698B0, 0xED82A3, 0xFA98B7, 0xFFCFDF, 0xFFCCDD, 0xFF92B4};
constexpr u32 kSet0Colour0 = 0x2A2B66, kSet0Colour1 = 0x505483;

Rgba Hex(u32 v) { return {u8(v >> 16), u8(v >> 8), u8(v), 255}; }

// An expected colour, channel by channel lo .. hi. The two differ only where the exact value
// is a half, which the rasterizer may round either way; everywhere else the match is exact.
struct Want {
    Rgba lo, hi;
    Want(Rgba c) : lo(c), hi(c) {}  // a plain colour, matched exactly
    Want(Rgba l, Rgba h) : lo(l), hi(h) {}
};

// a .. b at t along the band, as Gouraud shading gives it: the nearest value.
Want Mix(Rgba a, Rgba b, double t)
{
    Rgba lo{}, hi{};
    for (int i = 0; i < 3; ++i) {
        const double v = a[i] + (b[i] - a[i]) * t;
        lo[i] = u8(std::ceil(v - 0.5 - 1e-6));
        hi[i] = u8(std::floor(v + 0.5 + 1e-6));
    }
    lo[3] = hi[3] = 255;
    return {lo, hi};
}

Rgba Scaled(Rgba c, u32 alpha)
{
    for (int i = 0; i < 3; ++i) c[i] = u8(std::lround(c[i] * (alpha / 255.0)));
    return c;
}
Want Scaled(const Want& c, u32 alpha) { return {Scaled(c.lo, alpha), Scaled(c.hi, alpha)}; }

struct Sample {
    s32 x, y;
    Want colour;
};

class FramePainterTest : public sys2dtest::Sys2dTest {
protected:
    void SetUp() override
    {
        Sys2dTest::SetUp();
        ASSERT_TRUE(gl_.ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
        Geo3dResetState();
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        sys2d::Manager::instance().initialize(false);
        put("MENU_Common.dat", menutool::WriteMenuCommonArchive());
        mass_.open("MENU_Common.dat");
        bwSystemInitialize(0, 1, &mass_);
    }
    void TearDown() override
    {
        Emu2dRemoveDrawCallbacks(false);
        bwSystemTerminate();
        mass_.close();
        sys2d::Manager::instance().initialize(false);
        Sys2dTest::TearDown();
    }

    // The picture with the given styles painted over the rectangle, in order.
    std::vector<u8> paint(std::initializer_list<s32> styles)
    {
        for (s32 s : styles) Emu2dAddDrawCallback(kX, kY, kW, kH, 0, 0, static_cast<std::uintptr_t>(s), bwPaintFrameItem);
        gl_.BeginFrame();
        sys2d::Manager::instance().draw(0);
        Emu2dRemoveDrawCallbacks(false);
        return gl_.Read();
    }

    // The picture with one style painted over another rectangle.
    std::vector<u8> paintAt(s32 x, s32 y, s32 w, s32 h, s32 style)
    {
        Emu2dAddDrawCallback(x, y, w, h, 0, 0, static_cast<std::uintptr_t>(style), bwPaintFrameItem);
        gl_.BeginFrame();
        sys2d::Manager::instance().draw(0);
        Emu2dRemoveDrawCallbacks(false);
        return gl_.Read();
    }

    static Rgba Cell(u32 set, u32 cell, u32 colour = 1) { return menutool::CellColour(set, colour, cell); }

    void expectSamples(const std::vector<u8>& img, const std::vector<Sample>& samples, const std::string& what)
    {
        for (const Sample& s : samples) {
            const Rgba got = GlTestContext::At(img, 480, s.x, s.y);
            bool match = true;
            for (int i = 0; i < 3; ++i) match = match && got[i] >= s.colour.lo[i] && got[i] <= s.colour.hi[i];
            EXPECT_TRUE(match) << what << " at " << s.x << "," << s.y << ": got " << int(got[0]) << " " << int(got[1])
                               << " " << int(got[2]) << " want " << int(s.colour.lo[0]) << " " << int(s.colour.lo[1])
                               << " " << int(s.colour.lo[2]);
        }
    }

    // Every pixel of a line against the colour want gives it: the column x = at for rows from ..
    // to - 1, or (across) the row y = at for columns from .. to - 1.
    template <typename Want>
    void expectLine(const std::vector<u8>& img, bool across, s32 at, s32 from, s32 to, Want want,
                    const std::string& what)
    {
        std::vector<Sample> samples;
        for (s32 i = from; i < to; ++i) samples.push_back(across ? Sample{i, at, want(i)} : Sample{at, i, want(i)});
        expectSamples(img, samples, what);
    }

    // Samples of the standard border (cells base .. base + 7 of the window set).
    static std::vector<Sample> BorderSamples(u32 base)
    {
        using menutool::kSetWindow;
        return {{kX + 3, kY + 3, Cell(kSetWindow, base + 0)},      {kX + 3, kB - 4, Cell(kSetWindow, base + 2)},
                {kR - 4, kY + 3, Cell(kSetWindow, base + 4)},      {kR - 4, kB - 4, Cell(kSetWindow, base + 6)},
                {kX + 3, kY + kH / 2, Cell(kSetWindow, base + 1)}, {kR - 4, kY + kH / 2, Cell(kSetWindow, base + 5)},
                {kX + kW / 2, kY + 3, Cell(kSetWindow, base + 3)}, {kX + kW / 2, kB - 4, Cell(kSetWindow, base + 7)}};
    }

    GlTestContext& gl_ = GlTestContext::Shared();
    ds::fs::CMassFile mass_;
};

const Rgba kBlack{0, 0, 0, 255};

// Row py's centre within a band from y0 (colour a) to y1 (colour b).
Want Band(s32 py, s32 y0, s32 y1, u32 a, u32 b) { return Mix(Hex(a), Hex(b), (py + 0.5 - y0) / double(y1 - y0)); }

// Position p along bands whose stops are at pos[0] < pos[1] < ... with the given colours.
template <size_t N>
Want Bands(s32 p, const s32 (&pos)[N], const u32 (&colour)[N])
{
    size_t i = 0;
    while (i + 2 < N && p >= pos[i + 1]) ++i;
    return Band(p, pos[i], pos[i + 1], colour[i], colour[i + 1]);
}

// Every row and column of the gradient is exact: a stop moved by a point changes rows on both
// sides of it.
TEST_F(FramePainterTest, GradientBandsAreExactOverTheirWholeLength)
{
    const s32 y42 = kY + kH * 42 / 100, y65 = kY + kH * 65 / 100, mid = kX + kW / 2;
    {
        const s32 pos[] = {kY, kY + 8, kB};
        const u32 col[] = {kSet1[1], kSet1[0], kSet1[1]};
        expectLine(paint({10}), false, kX + 37, kY, kB, [&](s32 p) { return Bands(p, pos, col); }, "style 10");
    }
    for (s32 style : {7, 8}) {
        const s32 pos[] = {kY, y42, y65, kB};
        const u32 col7[] = {kSet1[7], kSet1[6], kSet1[5], kSet1[4]};
        const u32 col8[] = {kSet1[11], kSet1[10], kSet1[9], kSet1[8]};
        expectLine(paint({style}), false, kR - 1, kY, kB,
                   [&](s32 p) { return Bands(p, pos, style == 7 ? col7 : col8); }, "style " + std::to_string(style));
    }
    {
        // Inset by 2 under the border: the rows between the top and bottom border cells.
        const s32 pos[] = {kY + 2, kY + 8, kB - 2};
        const u32 col[] = {kSet1[1], kSet1[0], kSet1[1]};
        expectLine(paint({0}), false, kX + 61, kY + 8, kB - 8, [&](s32 p) { return Bands(p, pos, col); }, "style 0");
    }
    {
        const s32 pos[] = {kX, mid, kR};
        const u32 col[] = {kSet1[3], kSet1[2], kSet1[3]};
        expectLine(paint({12}), true, kY + 3, kX, kR, [&](s32 p) { return Bands(p, pos, col); }, "style 12");
    }
    {
        const s32 pos[] = {kX + 2, mid, kR - 2};
        const u32 col[] = {kSet1[3], kSet1[2], kSet1[3]};
        expectLine(paint({11}), true, kY + 47, kX + 8, kR - 8, [&](s32 p) { return Bands(p, pos, col); }, "style 11");
    }
}

TEST_F(FramePainterTest, GradientStylesFollowTheColourTable)
{
    // Style 10: colour 1 at y, colour 0 at y + 8, colour 1 at b, full rectangle.
    expectSamples(paint({10}),
                  {{kX + 1, kY, Band(kY, kY, kY + 8, kSet1[1], kSet1[0])},
                   {kR - 2, kY + 8, Band(kY + 8, kY + 8, kB, kSet1[0], kSet1[1])},
                   {kX + 50, kY + 60, Band(kY + 60, kY + 8, kB, kSet1[0], kSet1[1])},
                   {kX + 50, kB - 1, Band(kB - 1, kY + 8, kB, kSet1[0], kSet1[1])},
                   {kX - 2, kY + 60, kBlack},
                   {kX + 50, kB + 2, kBlack}},
                  "style 10");
    // Style 7: colour 7 at y, 6 at y + h*42/100 (50), 5 at y + h*65/100 (78), 4 at b.
    const s32 y42 = kY + 50, y65 = kY + 78;
    expectSamples(paint({7}),
                  {{kX + 10, kY, Band(kY, kY, y42, kSet1[7], kSet1[6])},
                   {kX + 10, y42 - 1, Band(y42 - 1, kY, y42, kSet1[7], kSet1[6])},
                   {kX + 10, y42 + 10, Band(y42 + 10, y42, y65, kSet1[6], kSet1[5])},
                   {kX + 10, y65 + 20, Band(y65 + 20, y65, kB, kSet1[5], kSet1[4])},
                   {kR - 1, kB - 1, Band(kB - 1, y65, kB, kSet1[5], kSet1[4])}},
                  "style 7");
    expectSamples(paint({8}),
                  {{kX + 10, kY, Band(kY, kY, y42, kSet1[11], kSet1[10])},
                   {kX + 10, y42 + 10, Band(y42 + 10, y42, y65, kSet1[10], kSet1[9])},
                   {kX + 10, kB - 1, Band(kB - 1, y65, kB, kSet1[9], kSet1[8])}},
                  "style 8");
    // Style 12: horizontal, colour 3 at both sides and 2 at the middle, full rectangle.
    const s32 mid = kX + kW / 2;
    expectSamples(paint({12}),
                  {{kX, kY + 5, Band(kX, kX, mid, kSet1[3], kSet1[2])},
                   {kX + 40, kB - 1, Band(kX + 40, kX, mid, kSet1[3], kSet1[2])},
                   {mid + 30, kY + 50, Band(mid + 30, mid, kR, kSet1[2], kSet1[3])},
                   {kR + 1, kY + 50, kBlack}},
                  "style 12");
}

TEST_F(FramePainterTest, FramedStylesDrawTheBorderOverTheirGradient)
{
    // Style 0: the gradient inset by 2 (colour 1 at y + 2, colour 0 at y + 8, colour 1 at b - 2)
    // under the border cells 0-7.
    std::vector<Sample> s0 = BorderSamples(0);
    s0.push_back({kX + 50, kY + 8, Band(kY + 8, kY + 8, kB - 2, kSet1[0], kSet1[1])});
    s0.push_back({kX + 50, kY + 70, Band(kY + 70, kY + 8, kB - 2, kSet1[0], kSet1[1])});
    expectSamples(paint({0}), s0, "style 0");
    // Style 1: the border alone.
    std::vector<Sample> s1 = BorderSamples(0);
    s1.push_back({kX + 50, kY + 70, kBlack});
    // The bottom side's last row is b - 1; row b and column r are outside.
    s1.push_back({kX + kW / 2, kB - 1, Cell(menutool::kSetWindow, 7)});
    s1.push_back({kX + kW / 2, kB, kBlack});
    s1.push_back({kR, kY + kH / 2, kBlack});
    expectSamples(paint({1}), s1, "style 1");
    // Style 11: horizontal gradient inset by 2 (3 at x + 2 and r - 2, 2 at the middle) and the border.
    std::vector<Sample> s11 = BorderSamples(0);
    s11.push_back({kX + 20, kY + 50, Band(kX + 20, kX + 2, kX + kW / 2, kSet1[3], kSet1[2])});
    s11.push_back({kX + 150, kY + 50, Band(kX + 150, kX + kW / 2, kR - 2, kSet1[2], kSet1[3])});
    expectSamples(paint({11}), s11, "style 11");
    // Style 5: the highlight border, cells 8-15.
    std::vector<Sample> s5 = BorderSamples(8);
    s5.push_back({kX + 50, kY + 70, kBlack});
    expectSamples(paint({5}), s5, "style 5");
    // Style 6: mirrored: left and right columns and top and bottom rows swapped.
    using menutool::kSetWindow;
    expectSamples(paint({6}),
                  {{kR - 4, kB - 4, Cell(kSetWindow, 8)},
                   {kR - 4, kY + 3, Cell(kSetWindow, 10)},
                   {kX + 3, kB - 4, Cell(kSetWindow, 12)},
                   {kX + 3, kY + 3, Cell(kSetWindow, 14)},
                   {kR - 4, kY + kH / 2, Cell(kSetWindow, 9)},
                   {kX + 3, kY + kH / 2, Cell(kSetWindow, 13)},
                   {kX + kW / 2, kB - 4, Cell(kSetWindow, 11)},
                   {kX + kW / 2, kY + 3, Cell(kSetWindow, 15)}},
                  "style 6");
}

TEST_F(FramePainterTest, BarPartAndMarkerStylesPlaceTheirCells)
{
    using menutool::kSetBar;
    using menutool::kSetMarker;
    using menutool::kSetPart;
    // Bars: left cap 24 wide at x, right cap at r - 24, the middle stretched between.
    expectSamples(paint({2}),
                  {{kX + 10, kY + 18, Cell(kSetBar, 1)},
                   {kR - 10, kY + 18, Cell(kSetBar, 2)},
                   {kX + kW / 2, kY + 18, Cell(kSetBar, 0)},
                   {kR - 25, kY + 18, Cell(kSetBar, 0)},  // the middle ends where the right cap begins
                   {kR - 24, kY + 18, Cell(kSetBar, 2)},
                   {kX + kW / 2, kY + 40, kBlack}},
                  "style 2");
    for (s32 style : {3, 4})
        expectSamples(paint({style}),
                      {{kX + 10, kY + 18, Cell(kSetBar, 4)},
                       {kR - 10, kY + 18, Cell(kSetBar, 5)},
                       {kX + kW / 2, kY + 18, Cell(kSetBar, 3)}},
                      "style " + std::to_string(style));
    // Style 13: the 16-point bar stretched over the height.
    expectSamples(paint({13}), {{kX + 9, kY + 1, Cell(kSetPart, 0)}, {kX + 9, kB - 2, Cell(kSetPart, 0)}, {kX + 30, kY + 50, kBlack}},
                  "style 13");
    // Style 14: caps of 2 points at the ends, the middle between.
    expectSamples(paint({14}),
                  {{kX + 9, kY, Cell(kSetPart, 6)}, {kX + 9, kB - 1, Cell(kSetPart, 7)}, {kX + 9, kY + 60, Cell(kSetPart, 5)}},
                  "style 14");
    for (s32 style = 15; style <= 18; ++style)
        expectSamples(paint({style}), {{kX + 9, kY + 5, Cell(kSetPart, static_cast<u32>(style - 14))}, {kX + 9, kY + 12, kBlack}},
                      "style " + std::to_string(style));
    // Style 19: the marker centred at (x + 24, y + h / 2), one bitmap for every colour set.
    expectSamples(paint({19}), {{kX + 24, kY + kH / 2, Cell(kSetMarker, 0, 0)}, {kX + 40, kY + kH / 2, kBlack}}, "style 19");
    // 20 and above: nothing.
    expectSamples(paint({20, 31}), {{kX + 3, kY + 3, kBlack}, {kX + 50, kY + 50, kBlack}}, "style 20");
}

TEST_F(FramePainterTest, WindowAlphaAppliesToAllButTheShade)
{
    bwSetWindowAlpha(15);  // 123
    const Want grad = Band(kY + 60, kY + 8, kB, kSet1[0], kSet1[1]);
    expectSamples(paint({10}), {{kX + 50, kY + 60, Scaled(grad, 123)}}, "style 10 at alpha 123");
    expectSamples(paint({1}), {{kX + 3, kY + 3, Scaled(Cell(menutool::kSetWindow, 0), 123)}}, "style 1 at alpha 123");
    // The shade is black at alpha 128 whatever the window alpha: over style 10 at full alpha.
    bwSetWindowAlpha(31);
    expectSamples(paint({10, 9}), {{kX + 50, kY + 60, Scaled(grad, 127)}}, "style 9 over style 10");
    bwSetWindowAlpha(0);
    expectSamples(paint({9}), {{kX + 50, kY + 60, kBlack}}, "style 9 alone");
    bwSetWindowAlpha(31);
}

// A highlight border thinner than 8 points on either axis has no corners: its sides start at
// the rectangle's own edge (cells 9 and 13 at y, 11 and 15 at x) and are scaled by the whole
// height and width. Cells are drawn in the order 9, 13, 11, 15.
TEST_F(FramePainterTest, AThinHighlightBorderDrawsItsSidesWithoutCorners)
{
    using menutool::kSetWindow;
    // 6 high: the bottom side (15, rows y - 2 .. y + 5) over the top side (11, rows y .. y + 7),
    // both from x itself.
    expectSamples(paintAt(kX, kY, kW, 6, 5),
                  {{kX + 2, kY + 3, Cell(kSetWindow, 15)},
                   {kX + 2, kY + 7, Cell(kSetWindow, 11)},
                   {kX + 100, kY - 1, Cell(kSetWindow, 15)},
                   {kX + 100, kY + 7, Cell(kSetWindow, 11)},
                   {kX + 100, kY + 9, kBlack}},
                  "6 high");
    // 6 wide: the left side (9, columns x .. x + 7) under the right side (13, columns x - 2 .. x + 5)
    // over the whole height; the top and bottom sides 6 wide at y + 4 and b - 4.
    expectSamples(paintAt(kX, kY, 6, kH, 5),
                  {{kX + 7, kY + 60, Cell(kSetWindow, 9)},
                   {kX + 3, kY + 60, Cell(kSetWindow, 13)},
                   {kX + 3, kY + 5, Cell(kSetWindow, 11)},
                   {kX + 3, kB - 3, Cell(kSetWindow, 15)},
                   {kX + 7, kB - 2, Cell(kSetWindow, 9)},
                   {kX + 9, kY + 60, kBlack}},
                  "6 wide");
}

// The marker of style 19 is drawn opaque at any window alpha.
TEST_F(FramePainterTest, TheMarkerIgnoresTheWindowAlpha)
{
    bwSetWindowAlpha(15);
    const std::vector<u8> img = paint({19});
    bwSetWindowAlpha(31);
    expectSamples(img, {{kX + 24, kY + kH / 2, Cell(menutool::kSetMarker, 0, 0)}}, "style 19 at window alpha 123");
}

// Starting the window system again draws windows opaque, whatever translucency the last scene
// left.
TEST_F(FramePainterTest, StartingTheWindowSystemAgainDrawsOpaque)
{
    bwSetWindowAlpha(15);
    bwSystemTerminate();
    bwSystemInitialize(0, 1, &mass_);
    expectSamples(paint({10}), {{kX + 50, kY + 60, Band(kY + 60, kY + 8, kB, kSet1[0], kSet1[1])}}, "style 10 after a restart");
}

TEST_F(FramePainterTest, ColourSetsSixAndSevenUseTheFirstSet)
{
    for (u8 set : {u8(6), u8(7)}) {
        bwSystemTerminate();
        bwSystemInitialize(0, set, &mass_);
        EXPECT_EQ(bwGetColourSet(), 0u);
        expectSamples(paint({10}),
                      {{kX + 50, kY + 60, Band(kY + 60, kY + 8, kB, kSet0Colour0, kSet0Colour1)},
                       {kX - 3, kY + 3, kBlack}},
                      "colour set " + std::to_string(set));
        expectSamples(paint({1}), {{kX + 3, kY + 3, Cell(menutool::kSetWindow, 0, 0)}}, "border of colour set 0");
    }
}

}  // namespace
