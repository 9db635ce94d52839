/*
 * Flips toggle on each R trigger, then, when hold disagrees with the L and R pair, updates hold
 * and clears toggle.
 */
#include "user/battle/hud/touch/escape_keys.h"

namespace btl {

void EscapeKeys::update(bool rTriggered, bool lHeld, bool rHeld)
{
    if (rTriggered) toggle = toggle ? 0 : 1;
    const bool both = lHeld && rHeld;
    if ((hold == 0 && both) || (hold == 1 && !both)) {
        if (toggle) {
            toggle = 0;
            hold = 1;
        } else {
            hold = hold ? 0 : 1;
        }
    }
}

}  // namespace btl
