/*
 * Looks through a saved party summary until it meets a member that is present.
 */
#include "user/state/menu_services/save_slot_party.h"

namespace world {

namespace {
constexpr u32 kMemberCount = 5;
constexpr u32 kMemberSize = 20;
constexpr u32 kPresentOffset = 2;
}  // namespace

bool hasSaveSlotParty(const u8* partyInfo)
{
    // A null summary counts as an empty party.
    if (!partyInfo) return false;
    // Tests the bytes at 2, 22, 42, 62 and 82.
    for (u32 i = 0; i < kMemberCount; ++i)
        if (partyInfo[i * kMemberSize + kPresentOffset] != 0) return true;
    return false;
}

}  // namespace world
