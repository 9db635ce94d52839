// What the field's command handlers share: the conversions of operands, the cast-id and
// table lookups, and the rows that stop the program or only read their operands.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace world {
class MapJumpHistory;
}

namespace evt {

// An integer degree operand as an angle index: (d x 65536) / 360 truncated toward zero,
// modulo 65536 (the product is taken in 64 bits, so no degree overflows).
u16 morvoDegreesToAngle(s32 degrees);
// A Fixed32 degree operand: its whole degrees, then as above.
u16 morvoFixedDegreesToAngle(s32 fixedDegrees);
// Compass index 0-7 as a yaw, 45 degrees apart; other values give 0.
u16 morvoCompassYaw(u32 index);
// Script condition numbers 0-7 as condition-set bits; -1 for any other number.
s32 morvoConditionBit(u32 condition);
// Script vehicle kinds 0-9 as vehicle types (-1 on foot); another kind is fatal.
s32 morvoVehicleType(u32 kind);
// The one map-jump history (made on first use).
world::MapJumpHistory& morvoGetMapJumpHistory();
// A cast id operand as a map-object id (the cast list's lookup); -1 for none.
s32 morvoResolveCastId(u32 castId);

// Rows that stop with "invalid command.", the two that read their operands and stop, and
// the field rows that only read their operands.
void registerFieldConventionCommands(CommandTable& table);

enum FieldConventionOpcode : u16 {
    kOpMoveFixedSpeedAbsolute = 246,
    kOpMoveFixedSpeedRelative = 247,
};
// The rejected rows.
inline constexpr u16 kRejectedOpcodes[] = {131, 133, 134, 142, 143, 144, 145, 149, 150, 151, 152,
                                           180, 215, 216, 277, 278, 282, 283, 272, 273, 274, 287};

}  // namespace evt
