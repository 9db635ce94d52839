// The level of the character that holds an item, for the items whose values grow with it.
// It is the first byte of the holder's pl::CharacterRecord, reached through
// pl::PlayerParty::getPlayer and pl::Player::getRecordOrNull.
#pragma once

#include "platform/base/types.h"

// False when there is no holder (character id -1, or a character without a record).
bool ItemHolderLevel(s32 characterId, u8* level);
