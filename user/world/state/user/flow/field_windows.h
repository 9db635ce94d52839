// The event node's windows as the field states use them (any of them may be absent).
#pragma once

#include "platform/base/types.h"
#include "user/world/object/character_object.h"

namespace menu {
class MessageWindow;
}

namespace world {

class WorldStateContext;
class WSCEvent;

inline constexpr u32 kEventWindowMessage = 0;
inline constexpr u32 kEventWindowMapName = 4;
inline constexpr u32 kEventWindowReward = 6;

WSCEvent* wsFindEventNode(WorldStateContext* root);
menu::MessageWindow* wsMessageWindow(WSCEvent* event);
// Hides the map-name window and closes the reward window at once.
void wsHideFieldWindows(WSCEvent* event);
// The player's model (the root's character index) starts motion id, looping, blended over
// the given frames; nothing when the player has no model.
void wsStartPlayerMotion(WorldStateContext* root, u32 id, s32 blend);
using object::kMotionStand;

}  // namespace world
