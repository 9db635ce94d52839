// STAND-IN for the player character object (orv_standin_pc_object) until the character
// objects are built: a plain map object named "player" at the field position, and what
// the player reads from the ground under it (the area index and the encounter group the
// encounter setting uses; both start at 0).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/object/map_object.h"

namespace object {

class PCObject : public MapObject {
    ORV_MAP_OBJECT_TYPE(PCObject, MapObject)
public:
    PCObject() : MapObject("player", kNoId) { moSetActive(true); }
    s32 direction[3] = {};
};

// Reuses the player object when one exists, else makes it; placed and turned as given.
PCObject* createPlayerObject(const FixedVec3& position, const s32 direction[3]);
PCObject* findPlayerObject();

s32 pcGetAreaIndex();
s32 pcGetEncountGroup();
void pcSetGroundValues(s32 area, s32 group);

}  // namespace object
