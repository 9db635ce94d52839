// STAND-INS: see field_states.h.
#include "user/world/state/user/standin/field_states.h"

namespace world {

u32 StandinState::wsProcess(WorldStateContext*) { return 0; }

}  // namespace world
