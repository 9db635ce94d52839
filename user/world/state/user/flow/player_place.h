// Where the field resumes: the player's position and facing copied into the root context
// before the field hands over to another part.
#pragma once

#include "platform/base/types.h"

namespace world {

class WorldStateContext;

// From the player's model in the character manager (the root's character index, else the
// player object's model) when it has one, else from the player map object; nothing when
// there is neither.
void wsStorePlayerPlace(WorldStateContext* root);
// The facing alone.
void wsStorePlayerDirection(WorldStateContext* root);

}  // namespace world
