// The field menus' test of a saved party summary.
#pragma once

#include "platform/base/types.h"

namespace world {

// True when any of the five 20-byte member entries of a party summary has a non-zero byte
// at its offset 2 (a member is present).
bool hasSaveSlotParty(const u8* partyInfo);

}  // namespace world
