// What the status sheet shows of a member: the eleven value rows, the experience, the names
// of the equipped items and of the set abilities. The page draws these; they are computed
// apart so that what a row holds can be checked without a text canvas.
#pragma once

#include "platform/base/types.h"

namespace pl {
class Player;
}

namespace world {

inline constexpr u32 kStatusValueRows = 11;
inline constexpr u32 kStatusEquipRows = 5;
inline constexpr u32 kStatusCommandRows = 5;

struct StatusSheet {
    // Base parameters 0, 2, 1, 3, 4, then the six derived values.
    s32 values[kStatusValueRows] = {};
    s32 exp = 0;
    s32 expToNext = 0;
    // Name messages of the equipped items (0: nothing shown); an empty hand shows the bare hand.
    u32 equipNames[kStatusEquipRows] = {};
    // The automatic ability's name and the first five command slots' names (0: empty).
    u32 autoName = 0;
    u32 commandNames[kStatusCommandRows] = {};
};

StatusSheet mssStatusSheet(pl::Player& player);

// The y of value row k (0..10): 16 apart from 80, the derived values 8 lower.
s32 mssStatusValueRowY(u32 k);

// The name message of an ability, or of the item of that id when it is no ability; 0 for
// neither.
u32 mssAbilityOrItemName(u32 id);

}  // namespace world
