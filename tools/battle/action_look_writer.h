// Writers of the records that say how an action looks: the action presentation record (32
// bytes, keyed by the action parameter, kept with the player data's keyed records) and the
// position record (100 bytes, the battle parameter pack's table 23: an entry per battle layout
// and target side, where an area effect stands).
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"
#include "tools/battle/battle_param_writer.h"

namespace orvtool {

struct ActionLookDesc {  // 32 bytes
    s16 id = 0;           // 0: the action parameter
    s16 attachKind = 0;   // 2: 0 hit point, 1 hit point on the ground, 2 model position
    u8 idsHead[6] = {};   // 4: the effect ids' first six bytes (only handed on to a flight)
    s16 package = 0;      // 10
    s16 number = 0;       // 12
    u8 idsTail[2] = {};   // 14
    s16 soundGroup = -1;  // 22
    s16 soundNumber = -1; // 24
    s16 length = 0;       // 30: frames; numbers and conditions come at half of it
};
Bytes WriteActionLook(const ActionLookDesc& d);

struct PositionDesc {
    s32 x = 0, y = 0, z = 0;  // 20.12
    s32 facing = 0;           // degrees, 20.12
};
struct PositionRecordDesc {
    s16 id = 0;  // the action parameter
    std::array<std::array<PositionDesc, 2>, 3> at{};  // [layout][side: 0 players, 1 monsters]
};
// The record as the battle parameter pack's writer takes it.
KickDesc ToKickDesc(const PositionRecordDesc& d);

}  // namespace orvtool
