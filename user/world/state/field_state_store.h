// The field position in the saved game parameters: the root's map and position, every
// vehicle's stay, the map-jump target and the vehicle node's moon-ship and parked values.
#pragma once

#include "user/world/state/world_state_context.h"

class GameParameter;

namespace world {

class WSCMapJump;
class WSCVehicle;

// The name a stored map-jump record carries when it holds nothing.
inline constexpr const char* kEmptyJumpRecordName = "mjhinv";

// Writes the field position into gp (the root's wscStoreFieldState uses the global game
// parameters). The "vehicle" and "wscmj" nodes must be in the tree (fatal otherwise).
void wscStoreFieldStateTo(WorldStateContext& root, GameParameter& gp);
// The inverse into the given nodes (the world part's own, linked or not): map name,
// position, direction, the map-jump target, each vehicle's stay, the moon ship and the
// parked position. A missing map name is fatal.
void wscRestoreFieldStateFrom(WorldStateContext& root, WSCMapJump& jump, WSCVehicle& vehicle, const GameParameter& gp);

}  // namespace world
