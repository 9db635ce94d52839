/*
 * Creates the shared switch set on first use and resolves the drop override through a lookup the
 * caller passes.
 */
#include "user/state/battle/battle_debug_switches.h"

namespace btl {

FlagBits32& FlagBits32::instance()
{
    static FlagBits32 switches;
    return switches;
}

s16 FlagBits32::getDropOverride(EncounterDrop encounterDrop) const
{
    // A null lookup also gives -1.
    if (dropOverrideMonster < 0 || dropOverrideSlot < 0 || !encounterDrop) return -1;
    return encounterDrop(dropOverrideMonster, dropOverrideSlot);
}

}  // namespace btl
