/*
 * Scene display set-up is passed straight on to the platform's 2D and 3D state, and nothing is
 * remembered here. Visibility calls for both screens build a complete plane mask through one
 * helper, so a plane passed as false is hidden rather than left alone.
 */
#include "system/ds/device/system/ds_display.h"

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"

namespace ds {

namespace {

PlaneMask PlaneBits(bool bg0, bool bg1, bool bg2, bool bg3, bool obj)
{
    return (bg0 ? GX_PLANEMASK_BG0 : 0u) | (bg1 ? GX_PLANEMASK_BG1 : 0u) | (bg2 ? GX_PLANEMASK_BG2 : 0u) |
           (bg3 ? GX_PLANEMASK_BG3 : 0u) | (obj ? GX_PLANEMASK_OBJ : 0u);
}

}  // namespace

void init3D()
{
    Geo3dResetMatrixStack();
    Set3dDrawEnabled(true);
}

void initDisplay2D()
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1 | GX_PLANEMASK_BG3);
    // Priority 0 is frontmost, so the order from the front is BG3, BG1, BG0, BG2. BG2 gets its
    // place although the mask above leaves it and the objects hidden.
    setBgPriorities(2, 1, 3, 0);
    Main2dResetBlend();
}

void setBgPriorities(u32 bg0, u32 bg1, u32 bg2, u32 bg3)
{
    Main2dSetBg0Priority(static_cast<s32>(bg0));
    Main2dSetBg1Priority(static_cast<s32>(bg1));
    Main2dSetBg2Priority(static_cast<s32>(bg2));
    Main2dSetBg3Priority(static_cast<s32>(bg3));
}

void setSubBgPriorities(u32 bg0, u32 bg1, u32 bg2, u32 bg3)
{
    Sub2dSetBg0Priority(static_cast<s32>(bg0));
    Sub2dSetBg1Priority(static_cast<s32>(bg1));
    Sub2dSetBg2Priority(static_cast<s32>(bg2));
    Sub2dSetBg3Priority(static_cast<s32>(bg3));
}

void setVisiblePlanes(bool bg0, bool bg1, bool bg2, bool bg3, bool obj)
{
    GX_SetMainVisiblePlanes(PlaneBits(bg0, bg1, bg2, bg3, obj));
}

void setSubVisiblePlanes(bool bg0, bool bg1, bool bg2, bool bg3, bool obj)
{
    GX_SetSubVisiblePlanes(PlaneBits(bg0, bg1, bg2, bg3, obj));
}

// VRAM banks and display memory have no counterpart in the PC renderer.
void resetVram() {}
void clearDisplayMemory() {}

}  // namespace ds
