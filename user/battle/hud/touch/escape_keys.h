// The party's run-away input: R latches an escape, L and R held together hold one.
#pragma once

#include "platform/base/types.h"

namespace btl {

struct EscapeKeys {
    u32 toggle = 0;  // latched by a trigger of R
    u32 hold = 0;    // on while L and R are held

    // Once per command frame. Pressing L and R together turns an escape latched by R into a
    // held one; releasing them ends it.
    void update(bool rTriggered, bool lHeld, bool rHeld);
    bool isHeld() const { return toggle != 0 || hold != 0; }
};

}  // namespace btl
