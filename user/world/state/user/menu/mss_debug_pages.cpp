/*
 * Two developer pages that change live values. The camera page writes straight into the global
 * camera's position or target and then sets the view again. The timer page edits its own hours,
 * minutes and seconds, which reach the game only when the decide button is pressed. The played
 * duration is a sum of stored seconds and a running clock, so setting it means adjusting the
 * stored part.
 */
#include "user/world/state/user/menu/mss_debug_pages.h"

#include "platform/nitro/gfx3d/global3d.h"
#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_menu_system.h"
#include "system/debug/dg_pad.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/state/param/game_parameter.h"

namespace world {

namespace {
constexpr u16 kPadX = 0x0400, kPadY = 0x0800;
// Fixed point with 4096 as one: 410 is about 0.1 and 2048 is 0.5.
constexpr Fixed32 kStepFine = 410, kStepHalf = 2048, kStepWhole = 4096;
constexpr const char* kCameraLines[MDMCamera::kLines] = {"Pos x:[%.2f]", "Pos y:[%.2f]", "Pos z:[%.2f]",
                                                        "Tgt x:[%.2f]", "Tgt y:[%.2f]", "Tgt z:[%.2f]"};

Fixed32* cameraValue(s32 line)
{
    FixedVec3* v = line < 3 ? Emu3dGlobalGetCameraPos() : Emu3dGlobalGetCameraTarget();
    Fixed32* axes[3] = {&v->x, &v->y, &v->z};
    return axes[line % 3];
}
}  // namespace

Fixed32 MDMCamera::stepFor(u16 hold)
{
    // Y is tested first, so it wins when both buttons are held.
    if (hold & kPadY) return kStepWhole;
    if (hold & kPadX) return kStepHalf;
    return kStepFine;
}

void MDMCamera::draw(debug::DGMenuSystem&)
{
    for (s32 line = 0; line < kLines; ++line)
        debug::DGMenuSystem::printLine(line, 0, kCameraLines[line], static_cast<double>(*cameraValue(line)) / 4096.0);
}

void MDMCamera::input(s32 line, debug::IDGPad* pad)
{
    if (line < 0 || line >= kLines || !pad) return;
    const Fixed32 step = stepFor(ds::CPad::instance().getHold());
    Fixed32* value = cameraValue(line);
    if (pad->isRight(debug::IDGPad::kRepeat)) *value += step;
    if (pad->isLeft(debug::IDGPad::kRepeat)) *value -= step;
    // Changing one component does not set the view, so the look-at is made again. It is given
    // copies rather than pointers into the camera being set.
    const FixedVec3 position = *Emu3dGlobalGetCameraPos();
    const FixedVec3 up = *Emu3dGlobalGetCameraUp();
    const FixedVec3 target = *Emu3dGlobalGetCameraTarget();
    Emu3dGlobalLookAt(&position, &up, &target);
}

u32 MDMTimer::playedSeconds() { return gpGetGameParameter()->getPlaySeconds() + ds::CClock::instance().getPlaySeconds(); }

void MDMTimer::setPlayed(s32 hours, s32 minutes, s32 seconds)
{
    const u32 wanted = static_cast<u32>((hours * 60 + minutes) * 60 + seconds);
    const u32 clock = ds::CClock::instance().getPlaySeconds();
    // The clock cannot run backwards: a duration below its count keeps no stored seconds.
    gpGetGameParameter()->setPlaySeconds(wanted > clock ? wanted - clock : 0);
}

void MDMTimer::draw(debug::DGMenuSystem&)
{
    const u32 s = playedSeconds();
    debug::DGMenuSystem::printLine(0, 0, "Now PlayTime H:M:S [ %d:%d:%d ] ", static_cast<int>(ds::CClock::toHours(s)),
                                   static_cast<int>(ds::CClock::toMinutes(s)), static_cast<int>(ds::CClock::toSeconds(s)));
    debug::DGMenuSystem::printLine(1, 0, "Set Hour   H:%d", static_cast<int>(hour));
    debug::DGMenuSystem::printLine(2, 0, "Set Minute M:%d", static_cast<int>(minute));
    debug::DGMenuSystem::printLine(3, 0, "Set Second S:%d", static_cast<int>(second));
    debug::DGMenuSystem::printLine(4, 0, "Push Button To Apply");
}

void MDMTimer::input(s32 line, debug::IDGPad* pad)
{
    if (!pad) return;
    bool changed = false;
    if (line == 1) changed = dgEditValue(pad, &hour, 1, 0, 99, true);
    if (line == 2) changed = dgEditValue(pad, &minute, 1, 0, 59, true);
    if (line == 3) changed = dgEditValue(pad, &second, 1, 0, 59, true);
    // Decide applies from any line but the first, and not in a call that also changed a value.
    if (!changed && line >= 1 && line <= 4 && pad->isDecide(debug::IDGPad::kTrigger)) setPlayed(hour, minute, second);
}

MDMCamera& mssCameraDebugPage()
{
    static MDMCamera page;
    return page;
}

MDMTimer& mssTimerDebugPage()
{
    // One page lives until the program ends, so the edited numbers survive closing it.
    static MDMTimer page;
    return page;
}

}  // namespace world
