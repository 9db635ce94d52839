/*
 * Implements the three steps the part system calls in order for each frame of a running part.
 * beginFrame refreshes fades, input and the file loader, processFrame calls the part's own slots,
 * and endFrame updates the clock and sound before waiting for the vertical blank. Input is
 * therefore current before a slot of the same frame reads it.
 */
#include "user/framework/part/game_part.h"

#include "platform/nitro/gfx3d/geo3d.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/sound/ds_sound.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/debug/dg_menu_system.h"
#include "user/framework/part/part_api.h"

namespace sys {

void MorvoGamePart::beginFrame()
{
    ds::CSystem& system = ds::CSystem::instance();
    system.checkSleep();
    system.markFrameStart();
    DGSColorPlaneUpdateAll();
    DGSFadeUpdate();
    ds::CPad::instance().update();
    ds::CTouchPanel::instance().update();
    Geo3dResetMatrixStack();
    ds::g_FileDivideLoader.update();
}

void MorvoGamePart::processFrame()
{
    // Both answers are taken once, so a slot that opens the debug menu cannot split preUpdate from
    // update within a frame.
    const bool u = isUpdateEnabled();
    const bool d = isDrawEnabled();
    if (u) preUpdate();
    if (d) draw();
    if (u) update();
    if (d) {
        postDraw1();
        postDraw2();
        postDraw3();
    }
    dgFrame();
}

void MorvoGamePart::endFrame()
{
    ds::CClock::instance().update();
    ds::snd::dssndUpdate();
    ds::CSystem::instance().waitVBlank();
}

bool MorvoGamePart::isUpdateEnabled() { return !dgIsOpen() || sysIsUpdateWhileDebugMenu(); }

}  // namespace sys
