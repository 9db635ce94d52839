// The debug menus' pad: the confirm button and LEFT/RIGHT, each asked in a mode.
#pragma once

#include "platform/base/types.h"

namespace debug {

class IDGPad {
public:
    // Modes: 0 held, 1 pressed this frame, 2 pressed with auto-repeat.
    enum Mode : u32 { kHold = 0, kTrigger = 1, kRepeat = 2 };

    virtual ~IDGPad() = default;
    virtual bool isDecide(u32 mode) const = 0;
    virtual bool isLeft(u32 mode) const = 0;
    virtual bool isRight(u32 mode) const = 0;
};

}  // namespace debug
