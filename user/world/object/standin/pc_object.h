// STAND-IN for the player character object as the field flow uses it (orv_standin_pc_object),
// until the preparation state makes the built `object::PCObject` with the party's models: a
// plain map object named "player" at the field position, and what the player reads from the
// ground under it (the area index and the encounter group the encounter setting uses; both
// start at 0).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/object/map_object.h"

namespace object {

class PlayerStandin : public MapObject {
    ORV_MAP_OBJECT_TYPE(PlayerStandin, MapObject)
public:
    PlayerStandin() : MapObject("player", kNoId) { moSetActive(true); }
    s32 direction[3] = {};
};

// Reuses the player object when one exists, else makes it; placed and turned as given.
PlayerStandin* createPlayerStandin(const FixedVec3& position, const s32 direction[3]);
PlayerStandin* findPlayerStandin();

s32 pcGetAreaIndex();
s32 pcGetEncountGroup();
void pcSetGroundValues(s32 area, s32 group);

}  // namespace object
