// The debug menus' pad: twelve buttons, each asked in a mode (held, pressed this frame, or
// the auto-repeat pulse). The game's pad reads the handheld's pad word; tests give their own.
#pragma once

#include "platform/base/types.h"

namespace debug {

class IDGPad {
public:
    // Modes: 0 held, 1 pressed this frame, 2 pressed with auto-repeat.
    enum Mode : u32 { kHold = 0, kTrigger = 1, kRepeat = 2 };
    // Button indices, in the menu's order.
    enum Button : u32 {
        kButtonLeft = 0,
        kButtonDown = 1,
        kButtonRight = 2,
        kButtonUp = 3,
        kButtonY = 4,
        kButtonA = 5,
        kButtonB = 6,
        kButtonX = 7,
        kButtonSelect = 8,
        kButtonStart = 9,
        kButtonL = 10,
        kButtonR = 11,
        kButtonCount = 12,
    };
    // The handheld's pad bit of each button index.
    static constexpr u16 kButtonBits[kButtonCount] = {0x0020, 0x0080, 0x0010, 0x0040, 0x0800, 0x0001,
                                                      0x0002, 0x0400, 0x0004, 0x0008, 0x0200, 0x0100};
    // Decide is B; the menu's cancel (leaving a page) is A.
    static constexpr u32 kButtonDecide = kButtonB;
    static constexpr u32 kButtonCancel = kButtonA;

    virtual ~IDGPad() = default;
    // The one question a pad answers; a pad that knows no buttons reports none.
    virtual bool isButton(u32 button, u32 mode) const
    {
        (void)button;
        (void)mode;
        return false;
    }
    // Shorthands. Small test pads may answer these directly instead of isButton.
    virtual bool isDecide(u32 mode) const { return isButton(kButtonDecide, mode); }
    virtual bool isLeft(u32 mode) const { return isButton(kButtonLeft, mode); }
    virtual bool isRight(u32 mode) const { return isButton(kButtonRight, mode); }
    bool isUp(u32 mode) const { return isButton(kButtonUp, mode); }
    bool isDown(u32 mode) const { return isButton(kButtonDown, mode); }
    bool isX(u32 mode) const { return isButton(kButtonX, mode); }
    bool isY(u32 mode) const { return isButton(kButtonY, mode); }
    bool isL(u32 mode) const { return isButton(kButtonL, mode); }
    bool isR(u32 mode) const { return isButton(kButtonR, mode); }
};

}  // namespace debug
