// The field's background control: eight background slots that can scroll over a number of
// frames, and one fader per screen that ramps an alpha blend between planes or a
// brightness blend of planes. Event commands start the faders; the world part clears the
// control when the field starts and steps it once per frame.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"

namespace world {

class WorldBgControl {
public:
    static constexpr u32 kSlotCount = 8;
    static constexpr u32 kFaderCount = 2;
    enum Screen : s32 { kMainScreen = 0, kSubScreen = 1, kScreenCount = 2 };
    enum FaderKind : s32 { kAlphaBlend = 0, kBrightnessBlend = 1 };
    static constexpr s32 kMaxAlpha = 31;

    struct ScrollSlot {
        u8 active;
        s16 startX, startY;
        s16 endX, endY;
        s16 frames;  // 0 = idle
        s16 counter;
        Fixed32 speedX, speedY;
        sys2d::BgScreen screen;
    };

    struct Fader {
        s32 screen;
        s32 kind;
        s8 level;
        s8 startLevel, endLevel;
        Fixed32 step;
        s32 frames;  // 0 = idle
        s32 counter;
        u32 planes1, planes2;
    };

    // The one control of the field, made on first use and kept for the whole run.
    static WorldBgControl& instance();

    // Every slot idle with zero scroll; both faders idle, fader 0 on the main screen and
    // fader 1 on the sub screen.
    void clear();
    // Starts fader index (0 or 1); with 0 frames the end level is applied at once.
    void startFader(u32 index, s32 kind, u32 planes1, u32 planes2, s8 startLevel, s8 endLevel, s32 frames);
    // The eight slots, then fader 0, then fader 1.
    void update();
    // Writes the fader's level to its screen's blend registers. Screen 2 is fatal.
    static void applyFader(const Fader& fader);

    ScrollSlot& slot(u32 i) { return m_slots[i % kSlotCount]; }
    Fader& fader(u32 i) { return m_faders[i % kFaderCount]; }

private:
    WorldBgControl();
    static void stepSlot(ScrollSlot& slot);
    static void stepFader(Fader& fader);

    u8 m_enabled = 0;
    ScrollSlot m_slots[kSlotCount] = {};
    Fader m_faders[kFaderCount] = {};
};

}  // namespace world
