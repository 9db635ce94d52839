// Where the field resumes: the player's position and facing copied into the root context
// before the field hands over to another part.
#pragma once

#include "platform/base/types.h"

namespace world {

class WorldStateContext;

// The player object's model in the character manager; -1 without a player or a model. (The
// root's own index is a free slot the leader change uses for its direction, not a model.)
s32 wsPlayerModelIndex(const WorldStateContext* root);
// From the player's model in the character manager when it has one, else from the player
// map object; nothing when there is neither.
void wsStorePlayerPlace(WorldStateContext* root);
// The facing alone.
void wsStorePlayerDirection(WorldStateContext* root);

}  // namespace world
