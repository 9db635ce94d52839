// The field menu's developer pages: "CAMERA" moves the 3D view by hand (position and target
// in steps of 0.1, 0.5 with X held, 1.0 with Y held) and "TIMER" sets the played duration.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "system/debug/dg_sub_menu.h"

namespace world {

class MDMCamera : public debug::IDGSubMenu {
public:
    static constexpr s32 kLines = 6;
    const char* name() const override { return "CAMERA"; }
    s32 lineCount() const override { return kLines; }
    void draw(debug::DGMenuSystem& menu) override;
    void input(s32 line, debug::IDGPad* pad) override;
    // The step for the buttons held (pad word).
    static Fixed32 stepFor(u16 hold);
};

class MDMTimer : public debug::IDGSubMenu {
public:
    static constexpr s32 kLines = 5;
    const char* name() const override { return "TIMER"; }
    s32 lineCount() const override { return kLines; }
    void draw(debug::DGMenuSystem& menu) override;
    void input(s32 line, debug::IDGPad* pad) override;
    // The played duration now: the stored seconds plus the clock's since the last save or load.
    static u32 playedSeconds();
    // The stored seconds set so that the played duration is h:m:s.
    static void setPlayed(s32 hours, s32 minutes, s32 seconds);

    s32 hour = 0, minute = 0, second = 0;
};

MDMCamera& mssCameraDebugPage();
MDMTimer& mssTimerDebugPage();

}  // namespace world
