/*
 * Keeps the display settings of both engines in a two-element array, plus one affine matrix and a
 * scratch block. Most setters store their arguments unchanged; blend weights are reduced to one
 * coefficient and window corners become a position and size. Renderers read the result when they
 * draw, so a setting affects only what is drawn after it. The enable test and Main2dClipToWindow0
 * use the main engine's window 0, even when the BG being drawn belongs to the sub engine.
 */
#include "platform/nitro/gfx2d/gx_state.h"

#include <algorithm>
#include <cstring>

#include "platform/base/panic.h"

namespace {

GxEngineState g_engine[2];
// Starts as all zeros, not as the identity, until one of the affine setters runs.
FixedMatrix22 g_bgAffine;
// Holds 32768 halfwords. The 8-byte alignment also suits writers that store wider words, and
// GxResetAllState leaves the contents alone.
alignas(8) u16 g_scratch[kScratchVramBytes / sizeof(u16)];

GxEngineState& Main() { return g_engine[0]; }
GxEngineState& Sub() { return g_engine[1]; }

// The second corner is exclusive: (16, 8) to (240, 184) gives 224 x 176. Reversed corners give a
// negative size, which GxClipToWindowRect turns into an empty area.
void SetWindowRect(GxRect& r, s32 x1, s32 y1, s32 x2, s32 y2)
{
    r.x = x1;
    r.y = y1;
    r.width = x2 - x1;
    r.height = y2 - y1;
}

// Leaves the brightness fields as they are; only ResetBlend clears both effects together.
void SetBlendAlpha(GxEngineState& e, PlaneMask first, PlaneMask second, s32 ev1, s32 ev2)
{
    e.blendFirstPlanes = first;
    e.blendSecondPlanes = second;
    e.blendAlpha = GxBlendCoefficient(ev1, ev2);
}

void ResetBlend(GxEngineState& e)
{
    e.blendFirstPlanes = 0;
    e.blendSecondPlanes = 0;
    e.blendAlpha = 0;
    e.brightnessPlanes = 0;
    e.brightnessLevel = 0;
}

}  // namespace

const GxEngineState& GxGetEngineState(u32 engine)
{
    // Checked before indexing, since the array has just two elements.
    ORV_ASSERT_INDEX("gx_state", engine < 2);
    return g_engine[engine];
}

const FixedMatrix22& GxGetMainBgAffine() { return g_bgAffine; }

void GxResetAllState()
{
    // Clearing bytes is enough because the state holds only integers, for which zero bytes mean 0.
    std::memset(g_engine, 0, sizeof(g_engine));
    g_bgAffine = FixedMatrix22{};
}

void GX_SetMainVisiblePlanes(PlaneMask planes) { Main().visiblePlanes = planes; }
void GX_SetSubVisiblePlanes(PlaneMask planes) { Sub().visiblePlanes = planes; }
PlaneMask GX_GetMainVisiblePlanes() { return Main().visiblePlanes; }
PlaneMask GX_GetSubVisiblePlanes() { return Sub().visiblePlanes; }
void GX_SetMainVisibleWindows(u32 bits) { Main().visibleWindows = bits; }
void GX_SetSubVisibleWindows(u32 bits) { Sub().visibleWindows = bits; }
u32 GX_GetMainVisibleWindows() { return Main().visibleWindows; }
u32 GX_GetSubVisibleWindows() { return Sub().visibleWindows; }
void GX_SetMainBrightness(s32 level) { Main().masterBrightness = level; }
void GX_SetSubBrightness(s32 level) { Sub().masterBrightness = level; }
s32 GX_GetMainBrightness() { return Main().masterBrightness; }
s32 GX_GetSubBrightness() { return Sub().masterBrightness; }

void Main2dSetBg0Priority(s32 p) { Main().bgPriority[0] = p; }
void Main2dSetBg1Priority(s32 p) { Main().bgPriority[1] = p; }
void Main2dSetBg2Priority(s32 p) { Main().bgPriority[2] = p; }
void Main2dSetBg3Priority(s32 p) { Main().bgPriority[3] = p; }
void Sub2dSetBg0Priority(s32 p) { Sub().bgPriority[0] = p; }
void Sub2dSetBg1Priority(s32 p) { Sub().bgPriority[1] = p; }
void Sub2dSetBg2Priority(s32 p) { Sub().bgPriority[2] = p; }
void Sub2dSetBg3Priority(s32 p) { Sub().bgPriority[3] = p; }

// The engine argument is the name of an accessor function, which the macro calls to reach the
// state; bg is the array index.
#define ORV_BG_OFFSET(fn, engine, bg)   \
    void fn(s32 x, s32 y)               \
    {                                   \
        engine().bgOffsetX[bg] = x;     \
        engine().bgOffsetY[bg] = y;     \
    }
ORV_BG_OFFSET(Main2dSetBg0Offset, Main, 0)
ORV_BG_OFFSET(Main2dSetBg1Offset, Main, 1)
ORV_BG_OFFSET(Main2dSetBg2Offset, Main, 2)
ORV_BG_OFFSET(Main2dSetBg3Offset, Main, 3)
ORV_BG_OFFSET(Sub2dSetBg0Offset, Sub, 0)
ORV_BG_OFFSET(Sub2dSetBg1Offset, Sub, 1)
ORV_BG_OFFSET(Sub2dSetBg2Offset, Sub, 2)
ORV_BG_OFFSET(Sub2dSetBg3Offset, Sub, 3)
#undef ORV_BG_OFFSET

void Gx2dResetBgOffsets()
{
    // Walks pointers to the live states, and references to their elements, so the zeros land in
    // the originals. Priorities are kept.
    for (GxEngineState* e : {&Main(), &Sub()}) {
        for (s32& v : e->bgOffsetX) v = 0;
        for (s32& v : e->bgOffsetY) v = 0;
    }
}

s32 GxBlendCoefficient(s32 ev1, s32 ev2)
{
    // The floor of 16 prevents division by zero and keeps small weights faint: (4, 4) gives 124 /
    // 16 = 7, while (8, 8) and (16, 16) both give 15.
    const s32 divisor = std::max(ev1 + ev2, 16);
    // With weights of 0 or more the quotient cannot pass 31; the cap matters for a negative ev2,
    // as (20, -4) would give 38.
    return std::min(31, (31 * ev1) / divisor);
}

void Main2dSetBlendAlpha(PlaneMask first, PlaneMask second, s32 ev1, s32 ev2) { SetBlendAlpha(Main(), first, second, ev1, ev2); }
void Sub2dSetBlendAlpha(PlaneMask first, PlaneMask second, s32 ev1, s32 ev2) { SetBlendAlpha(Sub(), first, second, ev1, ev2); }
// Changes only the coefficient, so a fade can step it without naming the planes again.
void Main2dChangeBlendAlpha(s32 ev1, s32 ev2) { Main().blendAlpha = GxBlendCoefficient(ev1, ev2); }

// Independent of the alpha blend: its planes and coefficient stay set.
void Main2dSetBlendBrightness(PlaneMask planes, s32 level)
{
    Main().brightnessPlanes = planes;
    Main().brightnessLevel = level;
}

void Sub2dSetBlendBrightness(PlaneMask planes, s32 level)
{
    Sub().brightnessPlanes = planes;
    Sub().brightnessLevel = level;
}

void Main2dResetBlend() { ResetBlend(Main()); }
void Sub2dResetBlend() { ResetBlend(Sub()); }

// The effect flags have no meaning without the hardware's colour effects.
void Main2dSetWindow0InsidePlanes(PlaneMask planes, bool) { Main().window0InsidePlanes = planes; }
void Sub2dSetWindow0InsidePlanes(PlaneMask planes, bool) { Sub().window0InsidePlanes = planes; }
void Sub2dSetWindow1InsidePlanes(PlaneMask planes, bool) { Sub().window1InsidePlanes = planes; }
void Main2dSetWindowOutsidePlanes(PlaneMask planes, bool) { Main().windowOutsidePlanes = planes; }
void Sub2dSetWindowOutsidePlanes(PlaneMask planes, bool) { Sub().windowOutsidePlanes = planes; }

void Main2dSetWindow0Position(s32 x1, s32 y1, s32 x2, s32 y2) { SetWindowRect(Main().window[0], x1, y1, x2, y2); }
void Main2dSetWindow1Position(s32 x1, s32 y1, s32 x2, s32 y2) { SetWindowRect(Main().window[1], x1, y1, x2, y2); }
void Sub2dSetWindow0Position(s32 x1, s32 y1, s32 x2, s32 y2) { SetWindowRect(Sub().window[0], x1, y1, x2, y2); }
void Sub2dSetWindow1Position(s32 x1, s32 y1, s32 x2, s32 y2) { SetWindowRect(Sub().window[1], x1, y1, x2, y2); }

// The matrix is copied, so the caller's need not outlive the call. The four coordinates are
// ignored.
void Main2dSetBgAffine(const FixedMatrix22* matrix, s32, s32, s32, s32)
{
    ORV_ASSERT_PTR("gx_state", matrix);
    g_bgAffine = *matrix;
}

// 4096 is 1.0 in 20.12 fixed point, so this is the identity, unlike the zeros left by
// GxResetAllState.
void Main2dResetBgAffine() { g_bgAffine = FixedMatrix22{4096, 0, 0, 4096}; }

bool GxMainWindow0Enabled() { return (Main().visibleWindows & GX_WNDMASK_W0) != 0; }

bool GxBgClippedToWindow0(u32 engine, u32 bg)
{
    // Guards both the array index and the shift below.
    ORV_ASSERT_INDEX("gx_state", engine < 2 && bg < 4);
    // The enable bit comes from the main engine but the outside planes from the given one. For BG
    // 2 the tested bit is 0x04.
    return GxMainWindow0Enabled() && (g_engine[engine].windowOutsidePlanes & (1u << bg)) == 0;
}

// Edits the caller's rectangle in place. Window (64, 48, 128, 96) against the full frame (0, 0,
// 480, 320) gives (120, 80, 240, 160).
void GxClipToWindowRect(const GxRect& r, s32* x, s32* y, s32* w, s32* h)
{
    constexpr s64 W = 480, H = 320;
    // 64-bit products: the rectangle comes from game code and may be anything.
    const s64 left = (static_cast<s64>(r.x) * W) / kGxScreenWidth;
    // Window y runs down and frame y runs up, so the window's lower edge becomes the bottom: 320 -
    // 144 * 320 / 192 = 80.
    const s64 bottom = H - ((static_cast<s64>(r.y) + r.height) * H) / kGxScreenHeight;
    const s64 width = (static_cast<s64>(r.width) * W) / kGxScreenWidth;
    const s64 height = (static_cast<s64>(r.height) * H) / kGxScreenHeight;
    const s64 nx = std::max<s64>(left, *x);
    const s64 ny = std::max<s64>(bottom, *y);
    // Measured from the new left edge, with *x still holding the old one, so the results are
    // written back only after all four are known. Rectangles that do not overlap end with size 0.
    const s64 nw = std::max<s64>(0, std::min<s64>(left + width, static_cast<s64>(*x) + *w) - nx);
    const s64 nh = std::max<s64>(0, std::min<s64>(bottom + height, static_cast<s64>(*y) + *h) - ny);
    *x = static_cast<s32>(nx);
    *y = static_cast<s32>(ny);
    *w = static_cast<s32>(nw);
    *h = static_cast<s32>(nh);
}

// Does not test whether the window is enabled; Emu2dClipToWindow0 does that first.
void Main2dClipToWindow0(s32* x, s32* y, s32* w, s32* h) { GxClipToWindowRect(Main().window[0], x, y, w, h); }

// Every caller gets the same block, so a later write may replace an earlier one.
u16* GetScratchVram() { return g_scratch; }

s32 ReturnThirtyTwo() { return 32; }

void* ClearRecord12(void* p)
{
    // Null is passed straight back without a write.
    if (p) std::memset(p, 0, 12);
    return p;
}
