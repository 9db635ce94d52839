// STAND-IN for the party (pl::PlayerParty, pl::Player, pl::CharacterRecord) until it is built:
// answers ItemHolderLevel (user/item/data/item_holder.h) from a table of 15 character levels,
// all 1 at start. The party's real implementation reads
// pl::PlayerParty::getPlayer(id)->getRecordOrNull()->level and replaces this library
// (orv_standin_item_holder).
#pragma once

#include "platform/base/types.h"

// Stand-in only: sets the level of character 0-14 (tests).
void standinSetHolderLevel(s32 characterId, u8 level);
void standinResetHolderLevels();
