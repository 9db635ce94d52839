// The vehicles of a field map as the preparation state builds them: which of the six are
// made and shown, the entry vehicle ridden in, and their navigation-map icons.
#pragma once

#include "platform/base/types.h"

namespace world {

class WorldStateContext;

// On a field map, after the node's vehicle slots were cleared: makes the vehicles, marks the
// entry vehicle as ridden (placed at flight height when it arrives flying) and lets the
// camera and the stage follow it.
void wsSetupFieldVehicles(WorldStateContext* root);
// Every shown vehicle staying on this map gets its icon (only while the navigation map's
// icon pool is open, that is when the root's navigation-map flag is set).
void wsCreateVehicleIcons(WorldStateContext* root);

}  // namespace world
