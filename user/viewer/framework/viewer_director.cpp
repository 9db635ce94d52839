/*
 * Sets up and releases the display state shared by the viewers. setupDisplay initializes the 3D
 * and 2D display before choosing planes and priorities, and the text grid it creates last stays in
 * use until releaseTextGrid.
 */
#include "user/viewer/framework/viewer_director.h"

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/vram/ds_vram.h"

namespace kgs::vs {
namespace {

constexpr u32 kTexVramSize = 262144;
constexpr u32 kTex4x4Size = 131072;
constexpr u32 kPlttVramSize = 32768;
constexpr u32 kVramKeys = 64;
constexpr u32 kGridScreen = 0;
constexpr u32 kGridBackground = 3;

}  // namespace

void ViewerDirector::setupDisplay()
{
    ds::init3D();
    ds::initDisplay2D();
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3);
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ);
    // A lower number is in front: on the main screen BG3, the text grid's background, gets 0 and
    // so covers BG0, which carries the 3D picture.
    Main2dSetBg0Priority(3);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(1);
    Main2dSetBg3Priority(0);
    Sub2dSetBg0Priority(0);
    Sub2dSetBg1Priority(1);
    Sub2dSetBg2Priority(2);
    Sub2dSetBg3Priority(3);
    CVram::instance().setupTexVramMng(kTexVramSize, kTex4x4Size, kVramKeys, 0);
    CVram::instance().setupPlttVramMng(kPlttVramSize, kVramKeys, 0);
    DGSPrintInitialize(&m_grid, kGridScreen, kGridBackground);
}

void ViewerDirector::releaseTextGrid() { DGSPrintTerminate(&m_grid); }

}  // namespace kgs::vs
