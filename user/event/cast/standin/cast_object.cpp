/*
 * Turns an object id into a map object; a missing world root, an empty player pointer and an id
 * without a match all end in the same panic, so callers never receive null.
 */
#include "user/event/cast/standin/cast_object.h"

#include "platform/base/panic.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"

namespace evt {

object::MapObject* standinGetCastObject(s32 objectId)
{
    object::MapObject* found = nullptr;
    if (objectId == 0) {
        if (world::WorldStateContext* root = world::wscGetRoot()) found = root->player;
    } else {
        found = object::findMapObjectById(objectId, object::CharacterObject::classTypeId());
    }
    if (found == nullptr) ORV_PANIC("user/event/cast/morvo_commands", "object not found!!");
    return found;
}

}  // namespace evt
