// STAND-INS for the field states of later work (orv_standin_world_states): each is an idle
// state under the class name the field's code uses, so the world part creates, registers
// and runs all of them; "world move" keeps the field running and runs the map objects' frame
// and contact pass. Nothing is loaded or shown.
#pragma once

#include "user/world/state/world_state.h"

namespace world {

class StandinState : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override { return 0; }
};

#define ORV_STANDIN_STATE(Name) \
    class Name : public StandinState {};

// Walking: the map objects' frame and the contact pass, so that jumps and boxes react.
class WSMove : public StandinState {
public:
    u32 wsProcess(WorldStateContext* context) override;
};



#undef ORV_STANDIN_STATE

}  // namespace world
