// The program-wide list of blocked ids: at most 9 ids that the event scripts put in and that
// item use asks about.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kBlockedIdCapacity = 9;

// True when id is one of the listed ids (searched from the last one down); false for an
// empty list.
bool blockedIdListContains(u32 id);

// Script side: appends an id (false when the list is full), empties the list.
bool blockedIdListAdd(u32 id);
void blockedIdListClear();
u32 blockedIdListCount();
