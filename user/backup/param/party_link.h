// What the game block needs of the party, answered by the party module
// (orv_character_player, user/character/player/party_companion.cpp).
#pragma once

#include "platform/base/types.h"

namespace pl {

// The character id in member place `order` (0-4) when that place holds an active player,
// else -1.
s32 partyMemberId(u8 order);

// Refreshes the party's creature companion from the custom-creature record (the party's
// plCreatureGetParameters on its companion object), after the common block is read.
void refreshCreatureCompanion();

}  // namespace pl
