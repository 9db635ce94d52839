// The field's context nodes as the commands reach them: through the root the world part
// publishes while it runs.
#pragma once

#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"

namespace evt {

// The root, or a fatal stop when no field runs.
world::WorldStateContext& morvoRoot();
// The "event" node ("Pointer must not be NULL (event)" when missing).
world::WSCEvent& morvoEventNode();
// The "sound" node ("Pointer must not be NULL (sound)" when missing).
world::WSCSound& morvoSoundNode();
// Appends a world state to the field's schedule.
void morvoSchedule(const char* state);

}  // namespace evt
