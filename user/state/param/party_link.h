// What the game block needs of the party: the character in each member place, for the
// party summary of a save. The party lies above the game block, so it installs the answer
// (pl::PlayerParty does when it is made); until one is installed no place holds a member.
#pragma once

#include "platform/base/types.h"

namespace gp {

// The character id in member place `order` (0-4) when that place holds an active player,
// else -1.
using PartyMemberSource = s32 (*)(u8 order);

// Null uninstalls.
void SetPartyMemberSource(PartyMemberSource source);

// The installed source's answer; -1 without one.
s32 PartyMemberId(u8 order);

}  // namespace gp
