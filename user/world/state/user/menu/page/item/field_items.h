// The items that act on the field when used from the items page instead of on a member:
// camping, returning to the last map jump point, the map view, calling an encounter, two
// that end the menu for the field to act, and two that do nothing at all.
#pragma once

#include "platform/base/types.h"

namespace world {

enum class FieldItemAct : u8 {
    kCamp,       // used on the party, then the field camps
    kReturn,     // used on the party, then the field teleports to the return point
    kMapView,    // the map view page opens
    kNothing,    // nothing happens and the item is kept
    kEncounter,  // the field calls an encounter (not where encounters cannot happen)
    kLeave,      // the field acts on the item
};

struct FieldItem {
    u16 item;
    FieldItemAct act;
    s32 closeCode;  // the after-menu action the field runs (0: the menu stays open)
};

inline constexpr u16 kItemEncounterCall = 5029;
inline constexpr u16 kItemMapView = 5023;

// The entry of a field-acting item, in the order the page tries them; null for other items.
const FieldItem* mssFindFieldItem(u16 item);

// Where the encounter item may be used: not where the menu's mode is 3 or 4 (a place without
// battles) nor while encounters are switched off.
bool mssEncounterItemAllowed(u32 menuMode, bool noEncounter);

}  // namespace world
