/*
 * Gives the world part its states, in two ways. The field states are listed as names with factory
 * functions, and no object exists until a caller takes an entry from wsFieldState() and calls its
 * create function; each call makes another object. The common states are single static objects,
 * handed to the scheduler as pointers by wsInstallCommonStates(), so their settings outlast a
 * single run.
 */
#include "user/world/state/user/field_state_table.h"

#include "platform/base/panic.h"
#include "user/world/state/user/flow/call_part_states.h"
#include "user/world/state/user/flow/common_states.h"
#include "user/world/state/user/flow/encount_states.h"
#include "user/world/state/user/flow/event_states.h"
#include "user/world/state/user/flow/map_jump_states.h"
#include "user/world/state/user/flow/prepare_state.h"
#include "user/world/state/user/flow/tresure_states.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/user/vehicle/camp_states.h"
#include "user/world/state/user/vehicle/riding_states.h"
#include "user/world/state/user/vehicle/transit_states.h"
#include "user/world/state/user/vehicle/wayfowl_menu_states.h"
#include "user/world/state/user/walk/walk_state.h"
#include "user/world/state/world_state_scheduler.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/field_state_table";

// Gives each state class a plain function of the same signature, so that one table can hold them
// all. T must derive from WorldState and need no constructor arguments.
template <typename T>
WorldState* make()
{
    return new T;
}

// A row's place is its index: "world prepare" is 0 and "use sexual book" is 51, so inserting a row
// shifts the ones after it. An extra row does not compile, but a missing one leaves a null name
// and a null create at the end. Spellings mix spaces and underscores, as in "wayfowl_menu" and
// "wayfowl menu after", so a search by name needs the exact text.
const FieldStateEntry kFieldStates[kFieldStateCount] = {
    {"world prepare", &make<WSPrepare>},
    {"world move", &make<WSMove>},
    {"world menu", &make<WSMenu>},
    {"world menu after", &make<WSMenuAfter>},
    {"world mapjump", &make<WSMapJump>},
    {"world mapjump direction", &make<WSMapJumpDirection>},
    {"world encount set", &make<WSEncountSetting>},
    {"world encount1", &make<WSEncountDirection1>},
    {"world encount2", &make<WSEncountDirection2>},
    {"world encount3", &make<WSEncountDirection3>},
    {"field event", &make<WSFieldEvent>},
    {"field event prepare", &make<WSFieldEventPrepare>},
    {"middle event prepare", &make<WSMiddleEventPrepare>},
    {"murnelbox open", &make<WSMurnelBoxOpen>},
    {"itembox open", &make<WSItemBoxOpen>},
    {"tresure encount", &make<WSTresureEncountSetting>},
    {"call conte event", &make<WSCallConteEvent>},
    {"event encount set", &make<WSEventEncountSetting>},
    {"camp", &make<WSEncampment>},
    {"go title", &make<WSBackToTitle>},
    {"into vehicle", &make<WSIntoVehicle>},
    {"vehicle move", &make<WSVehicleMove>},
    {"vehicle getoff", &make<WSGetOffVehicle>},
    {"takeoff", &make<WSVehicleTakeOff>},
    {"landing", &make<WSVehicleLanding>},
    {"liftup", &make<WSHoverLiftUp>},
    {"liftoff", &make<WSHoverLiftOff>},
    {"wf esc", &make<WSWayfowlEscape>},
    {"homecomming", &make<WSBWHomeComming>},
    {"chgsym", &make<WSChangeSymbol>},
    {"1stsp", &make<WS1stSPDirection>},
    {"telepo", &make<WSTelepoDirection>},
    {"veilstep", &make<WSVeilstepDirection>},
    {"wayfowl_menu", &make<WSWayfowlMenu>},
    {"wayfowl menu after", &make<WSWayfowlMenuAfter>},
    {"divetohole", &make<WSDiveToHole>},
    {"divefromhole", &make<WSDiveFromHole>},
    {"risetohole", &make<WSRiseToHole>},
    {"risefromhole", &make<WSRiseFromHole>},
    {"scribwell", &make<WSScribWell>},
    {"fromearthtomoon", &make<WSFromEarthToMoon>},
    {"frommoontoearth", &make<WSFromMoonToEarth>},
    {"call_theater", &make<WSCallTheater>},
    {"call_music_player", &make<WSCallMusicPlayer>},
    {"call_monster_ref", &make<WSCallMonsterReference>},
    {"heartwell", &make<WSHeartWell>},
    {"plr_scribwell", &make<WSPlayerScribWell>},
    {"landing_bw", &make<WSVehicleLandingBWHomeComming>},
    {"landing_om", &make<WSVehicleLandingOmbrask>},
    {"ending_after", &make<WSCallEndingAfter>},
    {"goto_title", &make<WSCallTitle>},
    {"use sexual book", &make<WSSexualDirection>},
};
}  // namespace

const FieldStateEntry& wsFieldState(u32 index)
{
    // The index is unsigned, so a -1 passed in becomes a huge number and fails the same test.
    ORV_ASSERT_INDEX(kSrc, index < kFieldStateCount);
    return kFieldStates[index];
}

void wsInstallCommonStates()
{
    static WSFadeInProcess fadeIn;
    // This has to be the shared object, because wsSetCommonFadeOutParam() writes to it; a second
    // static here would miss those settings.
    WSFadeOutProcess& fadeOut = wsCommonFadeOut();
    static WSWait wait;
    static WSTerminate terminate;
    // The call passes no names, so a state is known by its position alone: fade in, fade out,
    // wait, terminate.
    WorldState* const states[kCommonStateCount] = {&fadeIn, &fadeOut, &wait, &terminate};
    wsSetCommonStates(states);
}

}  // namespace world
