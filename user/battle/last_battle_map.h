// The final battle's background (battle map 24): four layer models "b024_01" to "b024_04" of the battle map
// folder, all at one place, each turning about y at its own speed. The turning speeds up
// towards each layer's speed while the direction is 1 and down (and on into reverse) while it
// is 0. Loaded at once or over the following steps, one layer a frame.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

struct LastBattleMap {
    static constexpr u32 kLayers = 4;

    u32 direction = 1;
    Fixed32 speed[kLayers] = {};
    Fixed32 angle[kLayers] = {};  // 20.12 of an angle index, kept within one turn
    s32 character[kLayers] = {-1, -1, -1, -1};
    u32 vramKey = 0;
    u8 ready = 0;
    u32 loadStep = 0;  // 1-4 load layers 0-3, 5 places and shows them, 6 makes the map ready
};

// Layer speeds in 20.12 angle steps per frame, and the layers' common place.
inline constexpr Fixed32 kLastBattleMapSpeeds[LastBattleMap::kLayers] = {447392, 894784, 1789569, 5368709};
inline constexpr FixedVec3 kLastBattleMapPosition = {-886764, 125305, 495096};

// The map's values as constructed: no layers, not ready.
void lbmCreate(LastBattleMap* map);
// Divided: the layers load over the following steps, each one fatal when the character
// manager refuses it ("\nMiss!!\n"). Otherwise at once (a layer that does not load is left out).
void lbmStart(LastBattleMap* map, bool divided);
// Once per frame: the load steps while not ready (each waits for the character manager to
// finish every load), then the turning.
void lbmStep(LastBattleMap* map);
// Deletes the layers; a second release does nothing.
void lbmRelease(LastBattleMap* map);

}  // namespace btl
