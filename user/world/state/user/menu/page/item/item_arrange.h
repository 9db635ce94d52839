// Arranging the party's bag as the items page does: the normal list grouped by category in
// one of three orders and, within a group, by the records' sort keys; the important list by
// sort key. Also the drag's exchange of two entries.
#pragma once

#include "platform/base/types.h"

class ItemBag;
struct ItemBagEntry;

namespace world {

enum ItemSortMode : u32 {
    kSortConsumablesFirst = 0,  // consumables, weapons, protection
    kSortWeaponsFirst = 1,      // weapons, protection, consumables
    kSortProtectionFirst = 2,   // protection, consumables, weapons
    kSortModeCount = 3,
};

// One record of an arrangement group.
struct ArrangeRecord {
    u16 id;
    s16 sortKey;
    u8 count;
    u8 reserved;
};

// Sorts by sort key, ascending as signed values (equal keys keep no particular order).
void mssSortArrangeRecords(ArrangeRecord* records, s32 count);

// True when neither list holds an entry (arranging then does nothing).
bool mssBagIsEmpty(ItemBag& bag);

// Arranges both lists. Entries whose id names no item are dropped; important items found in
// the normal list move to the important list (to the end of the normal list when that is
// full). Counts are held to 99 and reserved counts travel with their entries. The lists are
// left without holes. An entry of the important list that is no important item is fatal.
void mssArrangeItems(ItemBag& bag, u32 sortMode);

// The two whole entries (id, count and reserved count) exchange places.
void mssSwapItemEntries(ItemBagEntry& a, ItemBagEntry& b);

}  // namespace world
