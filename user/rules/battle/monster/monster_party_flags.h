// The current encounter's monster-party row and its flags, as the monster rules read them.
#pragma once

#include "platform/base/types.h"

namespace btl {

// Bit 1 of the current encounter's flags: its monsters enter the monster reference. False
// when no encounter row is loaded.
bool EncounterEntersReference();

}  // namespace btl
