// STAND-INS for the field states of later work (orv_standin_world_states): each is an idle
// state under the class name the field's code uses, so the world part creates, registers
// and runs all of them. Two carry the least behaviour a field run needs: "world prepare"
// loads the map parameters and hands over to "world move" in its first frame, and "world
// move" keeps the field running. Besides the parameters, the preparation loads the map's
// event scripts and cast list and starts the event-execution task. Nothing else is loaded
// or shown.
#pragma once

#include "user/world/state/world_state.h"

namespace world {

class StandinState : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override { return 0; }
};

#define ORV_STANDIN_STATE(Name) \
    class Name : public StandinState {};

// The preparation state: the map parameters and event scripts of the map to enter, then
// walking.
class WSPrepare : public StandinState {
public:
    u32 wsProcess(WorldStateContext* context) override;
};

ORV_STANDIN_STATE(WSMove)
ORV_STANDIN_STATE(WSMenu)
ORV_STANDIN_STATE(WSMenuAfter)
ORV_STANDIN_STATE(WSMapJump)
ORV_STANDIN_STATE(WSMapJumpDirection)
ORV_STANDIN_STATE(WSEncountSetting)
ORV_STANDIN_STATE(WSEncountDirection1)
ORV_STANDIN_STATE(WSEncountDirection2)
ORV_STANDIN_STATE(WSEncountDirection3)
ORV_STANDIN_STATE(WSFieldEvent)
ORV_STANDIN_STATE(WSFieldEventPrepare)
ORV_STANDIN_STATE(WSMiddleEventPrepare)
ORV_STANDIN_STATE(WSMurnelBoxOpen)
ORV_STANDIN_STATE(WSItemBoxOpen)
ORV_STANDIN_STATE(WSTresureEncountSetting)
ORV_STANDIN_STATE(WSCallConteEvent)
ORV_STANDIN_STATE(WSEventEncountSetting)
ORV_STANDIN_STATE(WSEncampment)
ORV_STANDIN_STATE(WSBackToTitle)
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
ORV_STANDIN_STATE(WSTelepoDirection)
ORV_STANDIN_STATE(WSVeilstepDirection)
ORV_STANDIN_STATE(WSWayfowlMenu)
ORV_STANDIN_STATE(WSWayfowlMenuAfter)
ORV_STANDIN_STATE(WSDiveToHole)
ORV_STANDIN_STATE(WSDiveFromHole)
ORV_STANDIN_STATE(WSRiseToHole)
ORV_STANDIN_STATE(WSRiseFromHole)
ORV_STANDIN_STATE(WSScribWell)
ORV_STANDIN_STATE(WSFromEarthToMoon)
ORV_STANDIN_STATE(WSFromMoonToEarth)
ORV_STANDIN_STATE(WSCallTheater)
ORV_STANDIN_STATE(WSCallMusicPlayer)
ORV_STANDIN_STATE(WSCallMonsterReference)
ORV_STANDIN_STATE(WSHeartWell)
ORV_STANDIN_STATE(WSPlayerScribWell)
ORV_STANDIN_STATE(WSVehicleLandingBWHomeComming)
ORV_STANDIN_STATE(WSVehicleLandingOmbrask)
ORV_STANDIN_STATE(WSCallEndingAfter)
ORV_STANDIN_STATE(WSCallTitle)
ORV_STANDIN_STATE(WSSexualDirection)

// The four common states (fade in, fade out, wait, terminate): idle as well.
ORV_STANDIN_STATE(WSFadeInProcess)
ORV_STANDIN_STATE(WSFadeOutProcess)
ORV_STANDIN_STATE(WSWait)
ORV_STANDIN_STATE(WSTerminate)

#undef ORV_STANDIN_STATE

}  // namespace world
