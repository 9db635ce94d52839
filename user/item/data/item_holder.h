// The level of the character that holds an item, for the items whose values grow with it.
// It is the first byte of the holder's character record, which the party reaches; the party
// lies above the item table, so it installs the answer (pl::PlayerParty does when it is
// made). Until one is installed no item has a holder.
#pragma once

#include "platform/base/types.h"

// False when there is no holder (character id -1, or a character without a record).
using ItemHolderLevelSource = bool (*)(s32 characterId, u8* level);

// Null uninstalls.
void SetItemHolderLevelSource(ItemHolderLevelSource source);

// The installed source's answer; false without one.
bool ItemHolderLevel(s32 characterId, u8* level);
