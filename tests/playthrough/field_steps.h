// What the field play-throughs read between steps: the part and the world's state that run,
// the map, and where the party stands.
#pragma once

#include <string>

#include "user/framework/part/part_api.h"
#include "user/part/main/world_part.h"
#include "user/script/event_manager.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/state/world_state.h"

namespace playthrough {

// The name of the world's running state ("world move" while the party walks); empty outside
// the world part or while the state is finishing.
inline std::string worldState()
{
    if (gmGetCurrentPartId() != part::WorldPart::kPartId) return "";
    world::WorldState* s = part::WorldPart::instance().scheduler().wssGetCurrentState();
    return s && !s->wsIsFinished() ? s->wsGetString() : "";
}

inline bool inPart(s32 id) { return gmGetCurrentPartId() == id; }

inline std::string mapName() { return part::WorldPart::instance().root().mapName; }

// The party walks on `map`, no event running.
inline bool walkingOn(const char* map)
{
    return worldState() == "world move" && mapName() == map && evt::EventManager::instance().eventRunning == 0;
}

// The party's position; far outside every map while no party stands anywhere.
inline FixedVec3 place()
{
    const object::MapObject* p = object::findMapObjectByName("player", object::PCObject::classTypeId());
    return p ? p->moGetPosition() : FixedVec3{1 << 30, 0, 1 << 30};
}

}  // namespace playthrough
