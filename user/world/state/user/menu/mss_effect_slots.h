// The field's effects behind a menu page: each of the effect manager's 32 slots is hidden
// while the page shows, and given back the visibility it had.
#pragma once

#include "platform/base/types.h"

namespace eff {
class CEffectMng;
}

namespace world {

inline constexpr u32 kMenuEffectSlots = 32;

struct MenuEffectSlotMemory {
    // The visibility of every slot when the page opened (an empty slot counts as hidden).
    bool visible[kMenuEffectSlots] = {};
    bool held = false;

    // Remembers each slot's visibility and hides it.
    void saveAndHide(eff::CEffectMng& effects);
    // Sets each slot's visibility back; nothing when nothing was saved.
    void restore(eff::CEffectMng& effects);
};

}  // namespace world
