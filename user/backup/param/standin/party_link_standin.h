// STAND-IN controls of the party link (see party_link_standin.cpp).
#pragma once

#include "platform/base/types.h"

// Puts a character id (-1: empty) into member place `order` (0-4).
void plStandinSetMember(u8 order, s32 characterId);
// How often the creature companion was refreshed.
u32 plStandinCreatureRefreshes();
