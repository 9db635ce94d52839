/*
 * Drives two transitions by writing brightness, layer, window and rotation settings a little
 * further at each step(). phase_ selects the stage and frame_ counts the calls within it, going
 * back to zero when the phase changes. The base class takes the work buffers in setup() and
 * returns them in finish(); the derived finish() versions first undo their own setting, the angle
 * or the backdrop colour.
 */
#include "user/egs/screen/egs_screen_performance.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/math/angle.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"

namespace {
constexpr const char* kSource = "egs_screen_performance";
constexpr u16 kWhite = 0x7FFF;
constexpr s32 kCentreX = 128;
constexpr s32 kCentreY = 96;
constexpr s32 kDark = -16;
constexpr s32 kBright = 16;

void SetBgAffineAngle(u16 angle)
{
    // A plain rotation about (128, 96), the middle of the 256 by 192 screen.
    const s32 c = AngleCos(angle), s = AngleSin(angle);
    const FixedMatrix22 m{c, s, -s, c};
    Main2dSetBgAffine(&m, kCentreX, kCentreY, 0, 0);
}
}  // namespace

// In a destructor this runs the base version only, so the owner must call finish() itself to get
// the angle or backdrop put back.
ScreenPerformance::~ScreenPerformance() { finish(); }

void ScreenPerformance::setup(bool allocate)
{
    phase_ = 0;
    frame_ = 0;
    // Old pointers are dropped unfreed here, so finish() has to come before a second setup().
    for (u32 i = 0; i < kBufferCount; ++i) {
        buffers_[i] = nullptr;
        fromSystem_[i] = 0;
    }
    if (!allocate) return;
    for (u32 i = 0; i < kBufferCount; ++i) {
        // Asked anew for each buffer, so the first can come from the system heap and the second
        // from the application heap.
        if (i < 2 && ds::CHeap::get_free_size_sys() > kSystemHeapReserve) {
            buffers_[i] = ds::CHeap::alloc_sys(kBufferBytes);
            fromSystem_[i] = 1;
        } else {
            buffers_[i] = ds::CHeap::alloc_app(kBufferBytes);
        }
        if (!buffers_[i]) ORV_PANIC(kSource, "Pointer must not be NULL (evacmem_[ i ])");
    }
    saveScreens();
}

void ScreenPerformance::finish()
{
    for (u32 i = 0; i < kBufferCount; ++i) {
        if (buffers_[i]) {
            if (fromSystem_[i]) ds::CHeap::free_sys(buffers_[i]);
            else ds::CHeap::free_app(buffers_[i]);
        }
        // Cleared so that a second finish(), such as the destructor's, frees nothing twice.
        buffers_[i] = nullptr;
        fromSystem_[i] = 0;
    }
}

bool SPBlurRotate::step()
{
    if (phase_ == 0) return rampIn();
    if (phase_ == 1) return rotate();
    return true;
}

bool SPBlurRotate::rampIn()
{
    // Five calls give 0, 4, 8, 12 and 16; a sub screen that is already fully dark is left so.
    if (!keepBrightness && GX_GetSubBrightness() != kDark) GX_SetSubBrightness(static_cast<s32>(frame_ * 4));
    ++frame_;
    if (frame_ < kRampFrames) return true;
    ds::CSystem::instance().resetBlankCount();
    ds::CSystem::instance().resetBlankCount();
    Main2dSetBg0Priority(3);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(1);
    Main2dSetBg3Priority(0);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG3);
    Main2dSetBlendAlpha(GX_PLANEMASK_BG3, GX_PLANEMASK_BG2, 6, 10);
    GxSetBackdropColour(0, kWhite);
    frame_ = 0;
    phase_ = 1;
    return true;
}

bool SPBlurRotate::rotate()
{
    // Frames 18 to 32 give 1 to 15, and the last call then sets 16.
    if (!keepBrightness && frame_ >= 18) GX_SetMainBrightness(static_cast<s32>(frame_) - 17);
    // Each step is about 28 degrees. The cast wraps at a full turn: step 13 gives 66261, which
    // becomes 725.
    SetBgAffineAngle(static_cast<u16>(kAngleStep * frame_));
    ++frame_;
    if (frame_ < kRotateFrames) return true;
    if (!keepBrightness) GX_SetMainBrightness(kBright);
    restoreScreens();
    return false;
}

void SPBlurRotate::finish()
{
    SetBgAffineAngle(0);
    ScreenPerformance::finish();
}

void SPMosaicNarrow::setup(bool allocate)
{
    ScreenPerformance::setup(allocate);
    savedBackdrop_ = GxGetBackdropColour(0);
    GxSetBackdropColour(0, 0);
}

bool SPMosaicNarrow::step()
{
    if (phase_ == 0) {
        if (GX_GetSubBrightness() > kDark) GX_SetSubBrightness(-static_cast<s32>(frame_ * 4));
        ++frame_;
        if (frame_ < kDarkenFrames && GX_GetSubBrightness() > kDark) return true;
        GX_SetSubBrightness(kDark);
        DGSFadeSyncSub();
        GX_SetMainVisiblePlanes(GX_PLANEMASK_BG3);
        // The window opens over the whole screen before it is switched on, so the picture does not
        // jump.
        Main2dSetWindow0InsidePlanes(GX_PLANEMASK_BG3, false);
        Main2dSetWindowOutsidePlanes(0, false);
        Main2dSetWindow0Position(0, 0, 255, 192);
        GX_SetMainVisibleWindows(GX_WNDMASK_W0);
        phase_ = 1;
        frame_ = 0;
        return true;
    }
    if (phase_ != 1) return true;
    const s32 f = static_cast<s32>(frame_);
    // The last pass, f = 15, leaves (120, 90) to (135, 102); full darkness then hides that
    // remnant.
    Main2dSetWindow0Position(8 * f, 6 * f, 255 - 8 * f, (32 - f) * 6);
    ++frame_;
    if (frame_ < kCloseFrames) return true;
    GX_SetMainBrightness(kDark);
    DGSFadeSyncMain();
    GX_SetMainVisibleWindows(0);
    Main2dSetWindow0InsidePlanes(0x1F, false);
    Main2dSetWindowOutsidePlanes(0x1F, false);
    Main2dSetWindow0Position(0, 0, 255, 192);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3);
    restoreScreens();
    return false;
}

void SPMosaicNarrow::finish()
{
    // Relies on the colour saved by setup(), so it must not run without it.
    GxSetBackdropColour(0, savedBackdrop_);
    ScreenPerformance::finish();
}
