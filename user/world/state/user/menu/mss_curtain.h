// The menu's curtain: a wipe of window 0 over the whole 480x320 frame in 8-frame stages.
// Kind 0 grows the window from the top-left corner; kind 1 moves its top-left corner to the
// bottom-right. One wipe, a hold of two frames, then idle (phase 2) until advance() starts
// the second wipe, which ends in phase 5. All work runs from the owner's step() calls.
#pragma once

#include "platform/base/types.h"

namespace world {

class MSSCurtain {
public:
    enum Kind : s32 { kGrow = 0, kShrink = 1 };
    enum Phase : s32 {
        kFirstWipe = 0, kFirstHold = 1, kCovered = 2, kSecondWipe = 3, kSecondEnd = 4, kDone = 5,
    };
    static constexpr s32 kStageFrames = 8;
    static constexpr s32 kHoldFrames = 2;
    static constexpr s32 kRight = 479;
    static constexpr s32 kBottom = 320;
    static constexpr s16 kStepX = 60;
    static constexpr s16 kStepY = 40;

    // Window rectangle (0, 0, 0, 0) on both engines, planes inside window 0, the window bit
    // enabled on both, then the kind's start.
    void start(s32 kind, s32 window, u32 planes);
    // One frame; the phase after the frame's work.
    s32 step();
    // The next phase, then one step.
    s32 advance();
    // The window bit cleared on both engines.
    void finish();

    s32 phase() const { return m_phase; }

private:
    void setRect(s32 x1, s32 y1, s32 x2, s32 y2) const;
    void wipe(s32 endPhase);
    void hold();

    s32 m_kind = kGrow;
    s32 m_window = 0;
    s32 m_phase = kFirstWipe;
    s32 m_countdown = 0;
    u32 m_planes = 0;
    s16 m_corner0[2] = {};
    s16 m_corner1[2] = {};
    s32 m_counter = 0;
};

}  // namespace world
