// STAND-IN for the cast-object lookup of the field commands until the character command
// families bring the real one (orv_standin_cast_object): object id 0 is the field's player,
// any other id the character (non-player character, structure or vehicle) with that id.
// Nothing found is fatal, as in the real lookup.
#pragma once

#include "platform/base/types.h"

namespace object {
class MapObject;
}

namespace evt {

object::MapObject* standinGetCastObject(s32 objectId);

}  // namespace evt
