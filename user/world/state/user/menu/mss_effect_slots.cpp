/*
 * Hides the effect slots and later gives each its remembered visibility.
 */
#include "user/world/state/user/menu/mss_effect_slots.h"

#include "user/egs/effect/effect_mng.h"

namespace world {

static_assert(kMenuEffectSlots == eff::CEffectMng::kEffectSlots);

void MenuEffectSlotMemory::saveAndHide(eff::CEffectMng& effects)
{
    for (u32 slot = 0; slot < kMenuEffectSlots; ++slot) {
        // Saving twice without a restore between would remember every slot as hidden.
        visible[slot] = effects.isEffectVisible(slot);
        effects.setEffectVisible(slot, false);
    }
    held = true;
}

void MenuEffectSlotMemory::restore(eff::CEffectMng& effects)
{
    if (!held) return;
    for (u32 slot = 0; slot < kMenuEffectSlots; ++slot) effects.setEffectVisible(slot, visible[slot]);
    held = false;
}

}  // namespace world
