// The monster book's list and its browsing rules: which monsters are listed, stepping to the
// next met monster in the view, the "new" mark cleared on viewing, and the list position on
// return from the view.
#pragma once

#include "platform/base/types.h"

namespace mr {

inline constexpr u32 kListCapacity = 256;
inline constexpr s32 kRowHeight = 40;
inline constexpr s32 kListBand = 180;  // the band's height above the selected row's top

struct MRList {
    u16 ids[kListCapacity];
    u32 count;
};

// The reference records in file order whose monster has a reference-flag entry and passes
// shown (the master data's test; null accepts every monster). A 257th is fatal.
void mrBuildList(MRList* list, bool (*shown)(s16 id));
bool mrIsMet(s16 id);
// From the selection, steps by direction (-1 or +1) with wrap-around until a met monster is
// found; the selection itself when no other monster is met.
s32 mrStepToMet(const MRList& list, s32 selection, s32 direction);
// Opening a monster in the view clears its "new" mark and nothing else.
void mrMarkViewed(s16 id);
// The list offset noted before the view, kept such that the selected row stays in the band.
s32 mrListTopOnReturn(s32 noted, s32 selection);

}  // namespace mr
