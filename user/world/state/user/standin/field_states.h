// STAND-INS for the field states of later work (orv_standin_world_states): each is an idle
// state under the class name the field's code uses, so the world part creates, registers
// and runs all of them. Nothing is loaded or shown.
#pragma once

#include "user/world/state/world_state.h"

namespace world {

class StandinState : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override;
};

#define ORV_STANDIN_STATE(Name) \
    class Name : public StandinState {};

ORV_STANDIN_STATE(WSMenu)
ORV_STANDIN_STATE(WSMenuAfter)
ORV_STANDIN_STATE(WSFieldEvent)
ORV_STANDIN_STATE(WSFieldEventPrepare)
ORV_STANDIN_STATE(WSMiddleEventPrepare)
ORV_STANDIN_STATE(WSEncampment)
ORV_STANDIN_STATE(WSIntoVehicle)
ORV_STANDIN_STATE(WSVehicleMove)
ORV_STANDIN_STATE(WSGetOffVehicle)
ORV_STANDIN_STATE(WSVehicleTakeOff)
ORV_STANDIN_STATE(WSVehicleLanding)
ORV_STANDIN_STATE(WSHoverLiftUp)
ORV_STANDIN_STATE(WSHoverLiftOff)
ORV_STANDIN_STATE(WSWayfowlEscape)
ORV_STANDIN_STATE(WSBWHomeComming)
ORV_STANDIN_STATE(WSChangeSymbol)
ORV_STANDIN_STATE(WS1stSPDirection)
ORV_STANDIN_STATE(WSWayfowlMenu)
ORV_STANDIN_STATE(WSWayfowlMenuAfter)
ORV_STANDIN_STATE(WSDiveToHole)
ORV_STANDIN_STATE(WSDiveFromHole)
ORV_STANDIN_STATE(WSRiseToHole)
ORV_STANDIN_STATE(WSRiseFromHole)
ORV_STANDIN_STATE(WSScribWell)
ORV_STANDIN_STATE(WSFromEarthToMoon)
ORV_STANDIN_STATE(WSFromMoonToEarth)
ORV_STANDIN_STATE(WSHeartWell)
ORV_STANDIN_STATE(WSPlayerScribWell)
ORV_STANDIN_STATE(WSVehicleLandingBWHomeComming)
ORV_STANDIN_STATE(WSVehicleLandingOmbrask)
ORV_STANDIN_STATE(WSSexualDirection)


#undef ORV_STANDIN_STATE

}  // namespace world
