// The ability page's child lists: what an ability with children (a magic school, the item
// command, two special families) offers to be set in its place.
#pragma once

#include "platform/base/types.h"

namespace common {
class AbilityIDList;
}
namespace pl {
class Player;
}

namespace world {

// Child kinds of ability records.
enum : u32 {
    kChildWhiteBook = 1, kChildBlackBook = 2, kChildItems = 4, kChildSummonBook = 8, kChildFamilyA = 16,
    kChildFamilyB = 32,
};
inline constexpr s32 kChildFamilyAFirst = 4800, kChildFamilyALast = 4808;
inline constexpr s32 kChildFamilyBFirst = 4900, kChildFamilyBLast = 4909;
inline constexpr s32 kSpellNotOfferedA = 4023, kSpellNotOfferedB = 4512;

// The child kind of an ability (0 when it has none or is unknown).
u32 mssAbilityChildKind(u32 ability);

// Fills child with what ability offers for the target list (the member's current or
// automatic list): the ability itself first when the target is the current list and does not
// hold it, then by child kind the spells of a magic book (not 4023 and 4512), the usable hand
// items then the bag's usable consumables, or the learned ids of a family; ids already in the
// target list are left out. The count filled.
u32 mssFillChildList(pl::Player& member, u32 ability, common::AbilityIDList& target, bool targetIsCurrent,
                     common::AbilityIDList& child);

}  // namespace world
