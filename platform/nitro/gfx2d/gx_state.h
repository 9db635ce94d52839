// The two 2D engines' register settings (main = 0, sub = 1). There are no registers on the PC:
// what the game sets is kept here and read by the BG, cell and text renderers and the frame
// overlay when they draw.
#pragma once

#include "platform/base/types.h"

// Display planes: bit 0-3 BG0-BG3, bit 4 OBJ.
using PlaneMask = u32;
enum : PlaneMask {
    GX_PLANEMASK_BG0 = 0x01,
    GX_PLANEMASK_BG1 = 0x02,
    GX_PLANEMASK_BG2 = 0x04,
    GX_PLANEMASK_BG3 = 0x08,
    GX_PLANEMASK_OBJ = 0x10,
};

// Window enable bits.
enum : u32 { GX_WNDMASK_W0 = 0x01, GX_WNDMASK_W1 = 0x02 };

// Handheld screen size; window rectangles are given in these pixels.
inline constexpr s32 kGxScreenWidth = 256;
inline constexpr s32 kGxScreenHeight = 192;

// 2x2 matrix in 20.12 fixed point.
struct FixedMatrix22 {
    s32 a, b, c, d;
};

struct GxRect {
    s32 x, y, width, height;
};

// Everything one engine keeps.
struct GxEngineState {
    PlaneMask visiblePlanes;
    s32 bgPriority[4];
    s32 bgOffsetX[4];
    s32 bgOffsetY[4];
    // Blending: the six words cleared by the reset.
    PlaneMask blendFirstPlanes;
    PlaneMask blendSecondPlanes;
    s32 blendAlpha;  // 0-31
    PlaneMask brightnessPlanes;
    s32 brightnessLevel;  // -16..16
    u32 visibleWindows;
    PlaneMask window0InsidePlanes;
    PlaneMask window1InsidePlanes;
    PlaneMask windowOutsidePlanes;
    GxRect window[2];
    s32 masterBrightness;  // -16..16
};

// Read access for the renderers; engine 0 main, 1 sub (other values are a fatal check).
const GxEngineState& GxGetEngineState(u32 engine);
const FixedMatrix22& GxGetMainBgAffine();
// All values back to 0 (the start state; the affine matrix too). For start-up and tests.
void GxResetAllState();

// Visible planes and windows, master brightness.
void GX_SetMainVisiblePlanes(PlaneMask planes);
void GX_SetSubVisiblePlanes(PlaneMask planes);
PlaneMask GX_GetMainVisiblePlanes();
PlaneMask GX_GetSubVisiblePlanes();
void GX_SetMainVisibleWindows(u32 bits);
void GX_SetSubVisibleWindows(u32 bits);
u32 GX_GetMainVisibleWindows();
u32 GX_GetSubVisibleWindows();
void GX_SetMainBrightness(s32 level);
void GX_SetSubBrightness(s32 level);
s32 GX_GetMainBrightness();
s32 GX_GetSubBrightness();

// BG priorities (0 drawn on top) and scroll offsets.
void Main2dSetBg0Priority(s32 priority);
void Main2dSetBg1Priority(s32 priority);
void Main2dSetBg2Priority(s32 priority);
void Main2dSetBg3Priority(s32 priority);
void Sub2dSetBg0Priority(s32 priority);
void Sub2dSetBg1Priority(s32 priority);
void Sub2dSetBg2Priority(s32 priority);
void Sub2dSetBg3Priority(s32 priority);
void Main2dSetBg0Offset(s32 x, s32 y);
void Main2dSetBg1Offset(s32 x, s32 y);
void Main2dSetBg2Offset(s32 x, s32 y);
void Main2dSetBg3Offset(s32 x, s32 y);
void Sub2dSetBg0Offset(s32 x, s32 y);
void Sub2dSetBg1Offset(s32 x, s32 y);
void Sub2dSetBg2Offset(s32 x, s32 y);
void Sub2dSetBg3Offset(s32 x, s32 y);
// Every BG of both engines back to offset (0, 0).
void Gx2dResetBgOffsets();

// Colour effects.
void Main2dSetBlendAlpha(PlaneMask first, PlaneMask second, s32 ev1, s32 ev2);
void Sub2dSetBlendAlpha(PlaneMask first, PlaneMask second, s32 ev1, s32 ev2);
void Main2dChangeBlendAlpha(s32 ev1, s32 ev2);
void Main2dSetBlendBrightness(PlaneMask planes, s32 level);
void Sub2dSetBlendBrightness(PlaneMask planes, s32 level);
void Main2dResetBlend();
void Sub2dResetBlend();
// The alpha coefficient the handheld derives from ev1 and ev2: min(31, 31 * ev1 / max(ev1 + ev2, 16)).
s32 GxBlendCoefficient(s32 ev1, s32 ev2);

// Windows.
void Main2dSetWindow0InsidePlanes(PlaneMask planes, bool effect);
void Sub2dSetWindow0InsidePlanes(PlaneMask planes, bool effect);
void Sub2dSetWindow1InsidePlanes(PlaneMask planes, bool effect);
void Main2dSetWindowOutsidePlanes(PlaneMask planes, bool effect);
void Sub2dSetWindowOutsidePlanes(PlaneMask planes, bool effect);
void Main2dSetWindow0Position(s32 x1, s32 y1, s32 x2, s32 y2);
void Main2dSetWindow1Position(s32 x1, s32 y1, s32 x2, s32 y2);
void Sub2dSetWindow0Position(s32 x1, s32 y1, s32 x2, s32 y2);
void Sub2dSetWindow1Position(s32 x1, s32 y1, s32 x2, s32 y2);

// Background affine matrix of the main engine (only the 2x2 part is kept).
void Main2dSetBgAffine(const FixedMatrix22* matrix, s32 centreX, s32 centreY, s32 x1, s32 y1);
void Main2dResetBgAffine();

// True when main window 0 is enabled (the only window the renderers honour).
bool GxMainWindow0Enabled();
// True when drawing of BG `bg` (0-3) of `engine` must be clipped to main window 0: the window
// is on and the BG is not among the engine's planes shown outside the windows.
bool GxBgClippedToWindow0(u32 engine, u32 bg);

// Intersects a frame rectangle (bottom-left origin, 480x320 frame) with main window 0 scaled
// to the frame. Width and height never go below 0.
void Main2dClipToWindow0(s32* x, s32* y, s32* w, s32* h);
// The same with an explicit window rectangle (handheld pixels), for callers holding a copy.
void GxClipToWindowRect(const GxRect& window, s32* x, s32* y, s32* w, s32* h);

// The scratch block standing for the handheld's video, palette and object memory. Writes into
// it are never shown. It covers the largest block one call fills on the handheld short of
// character memory: a 64x64 screen map (8 KB) or a set of extended palettes (32 KB), with room
// to spare. Writers must stay within kScratchVramBytes.
inline constexpr std::size_t kScratchVramBytes = 64 * 1024;
u16* GetScratchVram();

// Empty hooks kept so that callers link and run.
s32 ReturnThirtyTwo();
// Zeroes 12 bytes at p and returns p.
void* ClearRecord12(void* p);
