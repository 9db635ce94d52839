/*
 * Wipes a rectangle of one hardware window across the main screen, one step per call. After
 * start(), step() runs the first wipe and its hold and then idles in kCovered; advance() opens the
 * second wipe, more steps bring it to kDone, and finish() switches the window off. The kind
 * decides which corner travels, and the phase carries the state between calls.
 */
#include "user/world/state/user/menu/mss_curtain.h"

#include <algorithm>

#include "platform/nitro/gfx2d/gx_state.h"

namespace world {

void MSSCurtain::setRect(s32 x1, s32 y1, s32 x2, s32 y2) const
{
    if (m_window == 0) {
        Main2dSetWindow0Position(x1, y1, x2, y2);
    } else {
        Main2dSetWindow1Position(x1, y1, x2, y2);
    }
}

void MSSCurtain::start(s32 kind, s32 window, u32 planes)
{
    m_kind = kind;
    m_window = window;
    m_planes = planes;
    m_phase = kFirstWipe;
    m_countdown = 0;
    m_counter = 0;
    setRect(0, 0, 0, 0);
    if (window == 0) {
        // The sub engine's rectangle is emptied here and stays so, since the later moves set the
        // main engine's alone.
        Sub2dSetWindow0Position(0, 0, 0, 0);
    } else {
        Sub2dSetWindow1Position(0, 0, 0, 0);
    }
    Main2dSetWindow0InsidePlanes(planes, false);
    Sub2dSetWindow0InsidePlanes(planes, false);
    const u32 bit = 1u << window;
    GX_SetMainVisibleWindows(GX_GetMainVisibleWindows() | bit);
    GX_SetSubVisibleWindows(GX_GetSubVisibleWindows() | bit);

    m_countdown = kStageFrames;
    m_counter = 0;
    if (kind == kShrink) {
        m_corner0[0] = m_corner0[1] = 0;
        m_corner1[0] = kRight;
        m_corner1[1] = kBottom;
        setRect(0, 0, kRight, kBottom);
    } else {
        m_corner0[0] = m_corner0[1] = 0;
        m_corner1[0] = m_corner1[1] = 0;
        setRect(0, 0, 0, 0);
    }
}

// Phases 0 and 3: one stage of the wipe; the countdown's end leads to endPhase, and the
// frame's corner move still happens.
void MSSCurtain::wipe(s32 endPhase)
{
    // The eighth call brings the countdown to 0 and changes the phase; reloading it gives the
    // second wipe its own eight steps.
    if (--m_countdown < 1) {
        m_countdown = kStageFrames;
        m_phase = endPhase;
        m_counter = 0;
    }
    s16* corner = m_kind == kShrink ? m_corner0 : m_corner1;
    // Eight steps of 60 make 480, clamped to 479, while eight of 40 reach 320 exactly.
    corner[0] = static_cast<s16>(std::clamp(corner[0] + kStepX, 0, kRight));
    corner[1] = static_cast<s16>(std::clamp(corner[1] + kStepY, 0, kBottom));
    if (m_kind == kShrink)
        setRect(m_corner0[0], m_corner0[1], kRight, kBottom);
    else
        setRect(0, 0, m_corner1[0], m_corner1[1]);
}

void MSSCurtain::hold()
{
    // The first call counts 1 and returns, the second counts 2 and acts, so kCovered is reached on
    // the tenth step after start().
    if (++m_counter < kHoldFrames) return;
    if (m_kind == kShrink) {
        setRect(kRight, kBottom, kRight, kBottom);
        // The travelling corner goes back to the top left so that the second wipe repeats the
        // whole path.
        m_corner0[0] = m_corner0[1] = 0;
    } else {
        setRect(0, 0, kRight, kBottom);
        m_corner1[0] = m_corner1[1] = 0;
    }
    m_phase = kCovered;
    m_counter = 0;
}

s32 MSSCurtain::step()
{
    if (m_kind != kGrow && m_kind != kShrink) return m_phase;  // an empty row: nothing moves
    switch (m_phase) {
    case kFirstWipe: wipe(kFirstHold); break;
    case kFirstHold: hold(); break;
    case kSecondWipe: wipe(kSecondEnd); break;
    case kSecondEnd:
        setRect(kRight, kBottom, kRight, kBottom);
        m_phase = kDone;
        break;
    default: break;
    }
    return m_phase;
}

s32 MSSCurtain::advance()
{
    // Meant for kCovered: called in an earlier phase, it would skip the rest of that phase.
    ++m_phase;
    return step();
}

void MSSCurtain::finish()
{
    const u32 bit = 1u << m_window;
    GX_SetMainVisibleWindows(GX_GetMainVisibleWindows() & ~bit);
    GX_SetSubVisibleWindows(GX_GetSubVisibleWindows() & ~bit);
}

}  // namespace world
