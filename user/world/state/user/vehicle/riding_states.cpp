/*
 * Carries the player through boarding, take-off, riding, landing and getting off, with side paths
 * for the wayfowl's run-off and the black wayfowl's flight home. A state queues its successors by
 * name in the scheduler, sometimes several at once, and then marks itself finished, so a later
 * state may rely on names queued before it. The scripted states advance through m_step, while
 * riding reads input and moves the vehicle frame by frame. The vehicle, sound and menu nodes of
 * the context carry what must outlast a state. Music and effect heap levels are also handed from
 * one state to the next, so pushes and pops must be kept in step across them.
 */
#include "user/world/state/user/vehicle/riding_states.h"

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/math/angle.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/sound/ds_sound.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/menu/map_name_window.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/misc/camera_tasks.h"
#include "user/world/object/character_models.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/common_states.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/user/vehicle/vehicle_rules.h"
#include "user/world/state/user/vehicle/vehicle_state_support.h"
#include "user/world/state/user/walk/walk_math.h"
#include "user/world/state/user/walk/walk_state.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/vehicle/riding_states";
// Positions are fixed point with 12 fraction bits: 4096 is 1.0, so 16 * kOne is 65536.
constexpr Fixed32 kOne = 4096;
constexpr Fixed32 kDiveMarkerLift = 16 * kOne;  // the marker hangs above the airship
constexpr u32 kMusicFade = 15;
constexpr s32 kVolume = 127;
constexpr u32 kMotionIdle = 1001;
constexpr u32 kMotionRun = 1002;
constexpr u32 kMotionCarry = 1004;
constexpr s32 kFlagMoonMusic = 445;
constexpr s32 kFlagDrennelMusic = 446;
constexpr s32 kFlagDrennelQuiet = 447;
constexpr s32 kFlagHoles = 909;
constexpr s32 kFlagBlackHomeAlt = 911;
constexpr s32 kFlagWayfowl = 907;
constexpr s32 kFlagBlackWayfowl = 908;
constexpr u32 kAirshipMusic = 30;
constexpr u32 kHomeFlightMusic = 32;
constexpr s32 kSubMenuA = 7;
constexpr s32 kSubMenuB = 8;
constexpr const char* kMoonTown = "t21_00";
constexpr FixedVec3 kMoonBoardReturn{-94310, 0, 98820};           // (-23.025, 0, 24.126)
constexpr FixedVec3 kMoonLandReturn{48 * kOne, 24 * kOne, -122 * kOne};
constexpr FixedVec3 kRideCameraOffset{0, 110 * kOne, 135 * kOne};
constexpr FixedVec3 kRideTargetOffset{0, -66 * kOne, -80 * kOne};
constexpr FixedVec3 kGroundCameraOffset{0, 100 * kOne, 110 * kOne};
constexpr FixedVec3 kGroundTargetOffset{0, -70 * kOne, -80 * kOne};

// Set while WSVehicleMove runs and null otherwise. The chip callback receives no vehicle, so it
// finds the ridden one here.
object::VehicleObject* g_ridden = nullptr;
// The yaw the vehicle is turning towards, as opposed to the yaw it has now. A full circle is the
// u16 range, so headings wrap without extra care. Both this and the turn speed start afresh when
// riding begins.
u16 g_heading = 0;
u16 g_turnSpeed = kTurnSpeedStart;
// May stay null; riding hands it to the landing probe as it is and does not own it.
dgs::CRestrictor* g_landingRestrictor = nullptr;

bool isAirship(s32 type) { return type == object::kDrennel || type == object::kTessik; }

void schedule(WorldStateContext* root, std::initializer_list<const char*> names)
{
    // Queuing does not end the running state: the caller still has to call wsSetFinished. Without
    // a root or scheduler the names are dropped silently.
    if (!root || !root->scheduler) return;
    for (const char* n : names) root->scheduler->wssAddSchedule(n);
}

// The field is left for another map; the preparation state builds it.
void jumpTo(WorldStateContext* root, const char* map, const FixedVec3& position, std::initializer_list<const char*> first)
{
    // The root is used here without a check, unlike in schedule, so callers must pass a real
    // context.
    root->wscSetMapName(map);
    root->position = position;
    root->direction[0] = root->direction[1] = root->direction[2] = 0;
    // The caller's states are queued ahead of the jump's own, so "landing_om" or "landing_bw"
    // comes before "world mapjump direction" in the queue.
    schedule(root, first);
    schedule(root, {"world mapjump direction", "world mapjump", "world prepare"});
}

void playTypeSound(WSCSound* sound, const VehicleSound& s)
{
    // A negative bank marks a type that has no sound for this moment.
    if (sound && s.bank >= 0)
        ds::snd::dssndPlaySE(&sound->se[0], static_cast<u32>(s.bank), static_cast<u32>(s.index), kVolume);
}

// The vehicle's sound bank is loaded first, then its sound plays. Answers whether the bank
// took a heap level (popped again when the state ends).
bool loadBankAndPlay(WSCSound* sound, s32 type, const VehicleSound& s)
{
    // Returning false here matters to the caller, which would otherwise pop a heap level that was
    // not taken.
    if (s.bank < 0) return false;
    if (type == object::kBlackWayfowl && !sound) return false;
    const bool loaded = ds::snd::dssndLoadSe(static_cast<u32>(s.bank), 1);
    playTypeSound(sound, s);
    return loaded;
}

void followWithCamera(WorldStateContext* root, object::VehicleObject* v)
{
    if (!root || !v) return;
    // The camera and the stage's foot position have to follow the same object. Getting off and the
    // wayfowl's run-off hand both back to the player in the same way.
    root->camera.setHandler(v);
    CStageMng::instance().setFootPosHandler(v);
}

void moveCameraOffsets(WorldStateContext* root, const FixedVec3& camera, const FixedVec3& target)
{
    if (!root) return;
    WorldCamera* wc = &root->camera;
    // The 30 frames match the climb and the descent, so the camera settles as the vehicle arrives.
    // Both moves start from the current offsets, which lets them begin smoothly from wherever the
    // camera was.
    new WTWCameraLinearMoveByFrame(wc, *wc->getCameraOffset(), camera, 30, "wcam offset", 0);
    new WTrgOffsetLiearMoveByFrame(wc, *wc->getTargetOffset(), target, 30, "wtrg offset", 0);
}

bool blackWayfowlQuiet(WSCVehicle* node, s32 type)
{
    // Without a vehicle node the black wayfowl counts as not placed, and so as quiet. Take-off and
    // landing then skip its sound bank altogether.
    return type == object::kBlackWayfowl && !(node && node->wscIsBlackWayfowlPlaced());
}

char mapDigit(WorldStateContext* root)
{
    const char* name = root ? root->wscGetMapName() : "";
    // The first two characters are tested so that the third is at worst the terminator: "f00"
    // gives '0', "t21_00" gives '1', and a name of one letter gives '\0'.
    return name[0] && name[1] ? name[2] : '\0';
}

// Music of the map after a landing: 35 on the "?1" maps, 7 on the "?0" maps, none elsewhere.
s32 landingMusic(WorldStateContext* root)
{
    switch (mapDigit(root)) {
    case '1': return 35;
    case '0': return 7;
    default: return -1;
    }
}
}  // namespace

u16 wsTargetHeading() { return g_heading; }
u16 wsTurnSpeed() { return g_turnSpeed; }
void wsSetLandingRestrictor(dgs::CRestrictor* restrictor) { g_landingRestrictor = restrictor; }

void clearRiddenVehicleGround()
{
    OS_OutputDebugString("chip change!! clear vehicle landform attribute!!\n");
    if (!g_ridden) return;
    // These words describe the ground of the chip just left, so they must not be used for a
    // decision on the new one.
    g_ridden->groundWords[0] = g_ridden->groundWords[1] = 0;
}

namespace {
s32 chipChanged(CStageMng::Chip*)
{
    // The callback is installed by WSVehicleMove and removed in its wsFinalize; the chip argument
    // is not needed because both words are simply cleared.
    clearRiddenVehicleGround();
    return 0;
}
}  // namespace

// ---- into vehicle

void WSIntoVehicle::wsInitialize(WorldStateContext* context)
{
    m_vehicles = wsRequireVehicleNode(context, "Pointer must not be NULL (cv)");
    m_sound = wsRequireSoundNode(context, "Pointer must not be NULL (wscs)");
    m_step = 0;
    m_counter = 0;
}

// Step 0 starts the walk to the vehicle and the fade-out, step 1 waits for them, and step 2 picks
// the successor states by vehicle type.
u32 WSIntoVehicle::wsProcess(WorldStateContext* context)
{
    object::updateAllMapObjects();
    object::VehicleObject* v = wsRequireRidingVehicle(m_vehicles, "Pointer must not be NULL (vehicle)");
    switch (m_step) {
    case 0: {
        object::CharacterObject* pc = wsRequirePlayer(context, "Pointer must not be NULL (player)");
        // Older moves, turns and fades on the player are stopped first, so that they do not
        // compete with the new ones started below.
        for (u32 kind : {object::kOSRotationByFrame, object::kOSShadowTransparencyFader, object::kOSLinearMoveByFrame,
                         object::kOSAlphaFader})
            pc->strategies.stop(kind, object::StrategyHolder::kAllSlots, true);
        wsMoveOverFrames(pc, pc->moGetPosition(), v->moGetPosition(), 30);
        wsTurnToFace(pc, v->moGetPosition(), 4, object::kMotionTurn, object::kMotionWalk);
        wsFadeCharacter(pc, 0, 0, 30, "Failed assertion NULL != osaf", "Failed assertion NULL != osstf");
        m_counter = 30;
        m_step = 1;
        // Tessik and the black wayfowl silence the field in any case. Ombrask and Drennel do so
        // unless their music flag is set, and the other types let the tune play on. The fade of 15
        // is half as long as the walk.
        const bool stop = v->type == object::kTessik || v->type == object::kBlackWayfowl ||
                          (v->type == object::kOmbrask && !wsFlag0(kFlagMoonMusic)) ||
                          (v->type == object::kDrennel && !wsFlag0(kFlagDrennelMusic));
        if (stop) wsStopFieldMusic(m_sound, kMusicFade);
        break;
    }
    case 1:
        // Set to 30 in step 0, the counter reaches 0 on the thirtieth call, together with the end
        // of the walk and the fade.
        if (--m_counter < 1) m_step = 2;
        break;
    case 2:
        if (v->type == object::kOmbrask) {
            // On a looping field the ship may stand past the seam: it is kept at its copy
            // inside the field, where the field is entered again.
            const FixedVec3 at = v->moGetPosition();
            // Off a looping field the copy stays equal to the real position, so the same line can
            // store either one.
            FixedVec3 stay = at;
            if (CStageMng::instance().isFieldLooping()) addFieldWrapOffset(at, &stay);
            m_vehicles->wscSetVehiclePosition(object::kOmbrask, stay);
            if (!wsFlag0(kFlagMoonMusic)) {
                wsStopFieldMusic(m_sound, kMusicFade);
                wsPopMusicHeap(2);
            }
            // This vehicle has no take-off or riding state here: boarding leads straight to a map
            // jump, with no states of its own queued ahead.
            jumpTo(context, kMoonTown, kMoonBoardReturn, {});
        } else if (v->type == object::kBlackWayfowl) {
            // The black wayfowl is not steered. After the climb it flies home by itself, so
            // "vehicle move" is left out.
            schedule(context, {"takeoff", "homecomming"});
        } else {
            schedule(context, {"takeoff", "vehicle move"});
        }
        wsSetFinished();
        break;
    default: break;
    }
    return 0;
}

// ---- take-off

void WSVehicleTakeOff::wsInitialize(WorldStateContext* context)
{
    m_vehicles = wsRequireVehicleNode(context, "Pointer must not be NULL (cv)");
    m_sound = wsRequireSoundNode(context, "Pointer must not be NULL (wscs)");
    m_vehicle = wsRequireRidingVehicle(m_vehicles, "Pointer must not be NULL (vehicle)");
    // The vehicle is inactive during the scripted climb and is made active again in step 3, when
    // the player may take over.
    m_vehicle->setActive(false);
    followWithCamera(context, m_vehicle);
    if (object::CharacterObject* pc = wsPlayerCharacter(context); pc && pc->modelIndex >= 0) {
        object::CharacterModels& cm = object::characterModels();
        // Boarding faded the player's model to 0. Alpha and shadow go back to full while the model
        // is hidden, so a later state that shows it does not inherit a transparent one.
        cm.setAlpha(pc->modelIndex, 100);
        cm.setShadowAlpha(pc->modelIndex, 31);
        cm.setHidden(pc->modelIndex, true);
    }
    m_step = 0;
    m_counter = 0;
    m_bankLoaded = 0;
}

// Step 0 starts the climb and chooses the music, step 1 runs just for a music change, step 2 waits
// out the remaining time and step 3 releases the controls.
u32 WSVehicleTakeOff::wsProcess(WorldStateContext* context)
{
    object::updateAllMapObjects();
    const s32 type = m_vehicle->type;
    switch (m_step) {
    case 0: {
        const FixedVec3 from = m_vehicle->moGetPosition();
        // The climb is vertical: x and z stay, and y goes to the height given for the type.
        wsMoveOverFrames(m_vehicle, from, {from.x, vehicleTypeInfo(type).takeOffHeight, from.z}, 30);
        if (type != object::kHover) moveCameraOffsets(context, kRideCameraOffset, kRideTargetOffset);
        if (m_vehicle->modelIndex >= 0 && object::characterModels().isMotionRegistered(m_vehicle->modelIndex, kMotionIdle)) {
            // Getting off left the motion held.
            wsPauseMotion(m_vehicle, false);
            wsStartMotion(m_vehicle, kMotionIdle, true, 2);
        }
        if (type == object::kHover) wsShowEffect(kVehicleEffect, 1, from);
        // Tessik changes to the airship tune in any case, Drennel when both of its flags are
        // clear. The old music's heap level is given back before the load, and step 1 pushes the
        // new one once loading is idle.
        if (type == object::kTessik ||
            (type == object::kDrennel && !wsFlag0(kFlagDrennelMusic) && !wsFlag0(kFlagDrennelQuiet))) {
            wsPopMusicHeap(1);
            wsLoadMusic(kAirshipMusic, true);
            m_step = 1;
        } else {
            // With this flag set Drennel gives up the music levels and loads nothing in their
            // place, so it flies without a tune.
            if (type == object::kDrennel && wsFlag0(kFlagDrennelQuiet)) wsPopMusicHeap(2);
            // Every other type, the wayfowl included, goes straight on to the climb.
            m_step = 2;
        }
        if (!blackWayfowlQuiet(m_vehicles, type))
            m_bankLoaded = loadBankAndPlay(m_sound, type, vehicleTypeInfo(type).takeOff) ? 1 : 0;
        // Step 1 lowers this counter too, so loading time counts towards the 60 frames. If loading
        // takes 40 calls, step 2 waits 20 more; if it takes 70, step 2 passes on its first call.
        m_counter = 60;
        break;
    }
    case 1:
        --m_counter;
        if (!wsSoundLoadIdle()) break;
        wsPushMusicHeap(1);
        if (isAirship(type)) wsPlayFieldMusic(m_sound, kAirshipMusic);
        m_step = 2;
        break;
    case 2:
        if (--m_counter < 1) m_step = 3;
        break;
    case 3:
        // The heap level is held until now because the take-off sound plays from that bank. The
        // flag keeps this pop paired with the load in step 0.
        if (m_bankLoaded) ds::snd::dssndPopHeapSe();
        m_vehicle->setActive(true);
        // Stays set throughout the ride and is cleared on getting off or when the wayfowl has run
        // away.
        m_vehicle->airborne = 1;
        wsSetFinished();
        break;
    default: break;
    }
    return 0;
}

// ---- riding

void WSVehicleMove::wsInitialize(WorldStateContext* context)
{
    if (AchievementManager* achievements = achGetManager()) achievements->requestCheck(kAchTimingFreeVehicle);
    m_vehicles = wsRequireVehicleNode(context, "Pointer must not be NULL (wscVehicle_)");
    m_menu = wsRequireMenuNode(context, "Pointer must not be NULL (wscMenu_)");
    m_sound = wsRequireSoundNode(context, "Pointer must not be NULL (wscSound_)");
    m_vehicle = wsRequireRidingVehicle(m_vehicles, "Pointer must not be NULL (vehicle_)");
    // May be null when that vehicle is not on the map; the synchronizer below is then not created.
    m_hover = wsVehicleOfType(m_vehicles, object::kHover);
    const s32 type = m_vehicle->type;
    const VehicleTypeInfo& info = vehicleTypeInfo(type);  // a type above 5 is fatal here
    followWithCamera(context, m_vehicle);
    m_vehicle->setActive(true);
    m_vehicles->wscSetRiding(true);
    if (object::CharacterObject* pc = wsPlayerCharacter(context)) wsShowCharacter(pc, false);
    // Both tasks belong to this state, which deletes them in wsFinalize.
    m_spray = new WTVehicleMoveEffecter(m_vehicle);
    if (!m_spray) ORV_PANIC(kSrc, "Failed assertion effecter_");
    // The hovercraft is carried only where both it and the first airship are on the map.
    m_synchronizer = nullptr;
    if (m_hover && wsVehicleOfType(m_vehicles, object::kDrennel)) {
        m_synchronizer = new WTSynchronizeDrennelHover(m_vehicles);
        if (!m_synchronizer) ORV_PANIC(kSrc, "Failed assertion synchronizer_");
    }
    // Only Drennel can carry the hovercraft, so the onboard mark has no meaning for other types
    // even if it is set.
    const bool carrying = type == object::kDrennel && m_vehicles->wscIsHoverOnboard();
    if (m_vehicle->modelIndex >= 0) {
        object::CharacterModels& cm = object::characterModels();
        if (carrying) cm.startMotion(m_vehicle->modelIndex, kMotionCarry, true, 0);
        else if (cm.isMotionRegistered(m_vehicle->modelIndex, kMotionIdle)) cm.startMotion(m_vehicle->modelIndex, kMotionIdle, true, 0);
    }
    map2d::setAllIconsBoarding(true, type);
    // Both entries stay disabled on the way to the menu and are enabled again when riding ends in
    // another way.
    m_menu->setSubMenuDisabled(kSubMenuA, true);
    m_menu->setSubMenuDisabled(kSubMenuB, true);
    // The loop is stopped only for a landing, so after a menu visit it may still be sounding. The
    // check keeps it from being started a second time.
    ds::snd::SeHandle* engine = m_vehicles->wscGetSound(0);
    if (info.engineLoop.bank >= 0 && !ds::snd::dssndIsPlayingSe(engine))
        ds::snd::dssndPlaySE(engine, static_cast<u32>(info.engineLoop.bank), static_cast<u32>(info.engineLoop.index), kVolume);
    g_ridden = m_vehicle;
    CStageMng::instance().onCurrentChipChanged = &chipChanged;
    // Faster vehicles cross chips sooner: the next chip starts decompressing with a larger
    // first chunk ("world move" puts the walking size back).
    CStageMng::s_firstChunkSize = static_cast<u32>(info.streamingValue);
    if (type == object::kBlackWayfowl) m_vehicles->wscSetBlackWayfowlPlaced(true);
    // The target starts at the present yaw, so the vehicle does not swing round before the first
    // input.
    g_heading = static_cast<u16>(m_vehicle->rotation[1]);
    g_turnSpeed = kTurnSpeedStart;
    m_moved = m_movedLast = m_wayfowlIdle = m_toMenu = m_landing = m_lift = 0;
    m_diveMarker = 0;
    m_idle = 0;
}

// The lower-screen panel of this world part run, held by the "event" node; a tree without
// one rides without the panel.
menu::LowerScreenPanel* WSVehicleMove::panel(WorldStateContext* context)
{
    WSCEvent* event = context ? wsFindEventNode(context) : nullptr;
    return event ? static_cast<menu::LowerScreenPanel*>(event->panel) : nullptr;
}

void WSVehicleMove::refuseLanding(WorldStateContext* context)
{
    // The effect and a 30-frame pause answer the failed attempt, then riding is entered again.
    // m_landing stays 0, so the engine sound runs on through the pause.
    wsShowEffect(kVehicleEffect, 1, m_vehicle->moGetPosition());
    wsSetNextWaitFrames(30);
    schedule(context, {"common wait process", "vehicle move"});
    wsSetFinished();
}

void WSVehicleMove::toMenu(WorldStateContext* context)
{
    m_menu->mode = 0;
    m_menu->directPage = 0;
    MapParameter::instance().mpSelectChip(CStageMng::instance().getCurrentChipName());
    const s32 type = m_vehicle->type;
    // The menu mode depends on the vehicle: hover and wayfowl get 3, the other types 4.
    m_menu->mode = (type == object::kHover || type == object::kWayfowl) ? 3 : 4;
    m_menu->setItemPermission(4023, WSCMenu::kForbid);
    m_menu->setItemPermission(5023, WSCMenu::kForbid);
    WSCEvent* event = wsFindEventNode(context);
    wsHideFieldWindows(event);
    if (auto* name = event ? static_cast<menu::MapNameWindow*>(event->windows[kEventWindowMapName]) : nullptr) name->disable();
    // The player object is not moved along during the ride. It is brought to the vehicle here, so
    // that anything reading the player's position in the menu finds the present place.
    if (context && context->player) context->player->moSetPosition(m_vehicle->moGetPosition());
    // The menu shows the navigation map under it; a tree that disables the map has none.
    auto* map = map2d::findNaviMapTask();
    if (!map && context && context->naviMapEnabled) ORV_PANIC(kSrc, "Failed assertion naviMap_");
    if (map) map->showOnLowerScreen();
    WorldTask::wtDeleteTaskByName("env effect");
    schedule(context, {"world menu", "world menu after", "vehicle move"});
    menuPlaySE(0, 4);
    if (type == object::kWayfowl) wsStartMotion(m_vehicle, kMotionIdle, true, 0);
    // Tells wsFinalize to leave the two sub-menu entries disabled.
    m_toMenu = 1;
    wsSetFinished();
}

// The landing, the moon ship's arrival or the wayfowl's run-off; false when nothing
// started and riding goes on.
bool WSVehicleMove::action(WorldStateContext* context)
{
    const s32 type = m_vehicle->type;
    const bool carrying = type == object::kDrennel && m_vehicles->wscIsHoverOnboard();
    // The dive marker comes before any landing test: over a hole the action button dives even if
    // the ground would allow a landing.
    if (m_diveMarker) {
        const char* map = context ? context->wscGetMapName() : "";
        // The name must be exactly "f00" for the dive; "f01", or a longer name such as "f00_1",
        // leads to "risetohole".
        schedule(context, {map[0] == 'f' && map[1] == '0' && map[2] == '0' && map[3] == '\0' ? "divetohole" : "risetohole"});
        wsSetFinished();
        return true;
    }
    // Landing needs both fitting ground and enough distance from the other vehicles. The probe
    // runs first, and failing either test leads to the refusal at the end.
    const bool ground = probeLandingGround(m_vehicle, g_landingRestrictor);
    if (ground && !isNearOtherVehicle(m_vehicle, m_vehicles)) {
        if (carrying) {
            refuseLanding(context);  // the hovercraft hangs below: nowhere to set down
            return true;
        }
        wsShowEffect(kVehicleEffect, 1, m_vehicle->moGetPosition());
        switch (type) {
        case object::kOmbrask:
            jumpTo(context, kMoonTown, kMoonLandReturn, {"landing_om"});
            // Set for landings that end the ride, so that wsFinalize silences the engine loop.
            m_landing = 1;
            break;
        case object::kWayfowl: schedule(context, {"wf esc"}); break;
        default:
            schedule(context, {"landing", "vehicle getoff"});
            m_landing = 1;
            break;
        }
        wsSetFinished();
        return true;
    }
    // For these two types a failed attempt has no effect and riding goes on in the same frame; the
    // other types are shown the refusal.
    if (type == object::kHover || type == object::kWayfowl) return false;
    refuseLanding(context);
    return true;
}

// The hovercraft's pick-up and release; *endFrame when the frame ends here.
bool WSVehicleMove::lift(WorldStateContext* context, bool* endFrame)
{
    *endFrame = false;
    if (m_vehicle->type != object::kDrennel) return false;
    if (m_vehicles->wscIsHoverOnboard()) {
        probeLandingGround(m_vehicle, g_landingRestrictor);
        *endFrame = true;
        if (canReleaseHoverHere(m_vehicle, m_vehicles)) {
            // The mark is cleared before "liftoff" is queued, so that state already finds the
            // hovercraft off board. When release is not possible the function returns false, but
            // endFrame still skips this frame's movement.
            m_vehicles->wscSetHoverOnboard(false);
            schedule(context, {"liftoff"});
            wsSetFinished();
            return true;
        }
        return false;
    }
    // A pick-up ends the state but leaves both answers false, so the caller still finishes this
    // frame's movement.
    if (isHoverInReach(m_vehicle, m_hover)) {
        schedule(context, {"liftup"});
        wsSetFinished();
    }
    return false;
}

// The marker and lift indicator are settled before input is read, because they decide what the
// action button means. Events come next, then the menu, the map and the actions, and the vehicle
// moves last. Branches that return early skip the movement.
u32 WSVehicleMove::wsProcess(WorldStateContext* context)
{
    const s32 type = m_vehicle->type;
    const bool carrying = type == object::kDrennel && m_vehicles->wscIsHoverOnboard();
    // 1. Dive marker over a hole.
    m_diveMarker = ((type == object::kDrennel && !carrying) || type == object::kTessik) && isOverHole(m_vehicle) &&
                   wsFlag0(kFlagHoles);
    menu::LowerScreenPanel* pn = panel(context);
    if (pn) {
        if (m_diveMarker) {
            const FixedVec3 at = m_vehicle->moGetPosition();
            // The lift applies to the projected point alone; the vehicle's own position is not
            // touched.
            const FixedVec3 raised{at.x, at.y + kDiveMarkerLift, at.z};
            int x = 0, y = 0;
            Emu3dWorldPosToScrPos(&raised, &x, &y);
            pn->showMark(x, y);
        } else {
            pn->hideMark();
        }
    }
    const bool mapShown = pn && pn->isMapShown();
    // 2. Idle count.
    if (m_movedLast || m_diveMarker || mapShown) {
        m_idle = 0;
    } else if (m_idle < 4 && ++m_idle == 4) {
        // Four still frames in a row bring m_idle to 4, where it stays. The lift indicator is
        // cleared once on arrival and then tested anew each frame. When the vehicle moves again
        // the indicator keeps its last value until it has stood still long enough once more.
        m_lift = 0;
    }
    // 3. Lift indicator.
    if (type == object::kDrennel && m_idle == 4) m_lift = (carrying || isHoverInReach(m_vehicle, m_hover)) ? 1 : 0;
    // 4. An event takes over.
    if (evt::EventManager::instance().eventRunning) {
        // Returning here means that neither objects nor input are handled in the frame in which an
        // event starts.
        schedule(context, {"field event"});
        wsSetFinished();
        return 0;
    }
    // Riding updates just the vehicles, whereas the scripted states around it run all map objects.
    object::updateMapObjectsOfType(object::VehicleObject::classTypeId(), true);
    const u16 trigger = ds::CPad::instance().getTrigger();
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    const s32 decided = widgets.decidedId;
    if ((trigger & kPadX) || decided == kMenuWidget) {
        toMenu(context);
        return 0;
    }
    // R both opens and closes the map, with mapShown deciding which. Neither case returns, so the
    // vehicle can still move with the map open.
    if (pn && (decided == kMapWidget || ((trigger & kPadR) && !mapShown))) {
        pn->setMapShown(true);
        menuPlaySE(0, 1);
    } else if (pn && mapShown && (decided == kCancelWidget || (trigger & kPadR))) {
        pn->setMapShown(false);
        menuPlaySE(0, 2);
    } else {
        // While the dive marker is up, a new touch anywhere on the panel counts as the action
        // button.
        const bool touchAction = m_diveMarker && ds::CTouchPanel::instance().newPressState() != 0;
        // One widget serves two purposes: it acts as A while the lift indicator is off and as B
        // while it is on.
        if ((trigger & kPadA) || (decided == kActionWidget && !m_lift) || touchAction) {
            const bool diving = m_diveMarker != 0;
            // A dive does not cut the frame short: its state is queued and the vehicle still makes
            // this frame's move. Other successful actions return at once.
            if (action(context) && !diving) return 0;
        }
        if ((trigger & kPadB) || (decided == kActionWidget && m_lift)) {
            bool endFrame = false;
            if (lift(context, &endFrame) || endFrame) return 0;
        }
    }
    WSMove::updateNaviMarkerAt(m_vehicle->moGetPosition());
    const char* map = context ? context->wscGetMapName() : "";
    if (map[0] == 'f' && context && context->scheduler) {
        // The environment effect belongs to the walking state, which is borrowed by name. The cast
        // requires that the state registered as "world move" really is a WSMove.
        if (auto* walk = static_cast<WSMove*>(context->scheduler->wssFindState("world move"))) walk->updateEnvEffect(m_vehicle);
    }
    moveVehicle(context);
    return 0;
}

// Touch is tried before the pad. The step is then added, wrapped on a looping field and stored,
// and at the end the vehicle turns a little towards its heading, so position and yaw are worked
// out separately.
void WSVehicleMove::moveVehicle(WorldStateContext* context)
{
    // The idle count reads m_movedLast before this shift, so it lags behind. If frame 10 is the
    // last with movement, frame 12 still sees it, frame 13 counts 1 and frame 16 reaches 4.
    m_movedLast = m_moved;
    m_moved = 0;
    u16 keys = 0;
    bool touchMove = false;
    FixedVec3 direction{};
    ds::CTouchPanel& touch = ds::CTouchPanel::instance();
    if (touch.isTouching()) {
        s16 x, y, sx, sy;
        touch.getPoint(&x, &y);
        touch.getPressPoint(&sx, &sy);
        u16 touchKeys = 0;
        // The drag is measured from the point where the touch began, not from the last frame. If
        // it yields no direction, the pad is read instead.
        if (touchDirection(x - sx, y - sy, &touchKeys)) {
            keys = touchKeys;
            touchMove = true;
            m_moved = 1;
        }
    }
    if (!touchMove) keys = resolveDirectionKeys(ds::CPad::instance().getHold());
    // Down is +z and right is +x. If opposite bits are both set, down wins over up and left over
    // right.
    if (keys & kPadDown) direction.z = kOne;
    else if (keys & kPadUp) direction.z = -kOne;
    if (keys & kPadLeft) direction.x = -kOne;
    else if (keys & kPadRight) direction.x = kOne;
    FixedVec3 p = m_vehicle->moGetPosition();
    if (direction.x || direction.z) {
        FixedVec3 n;
        // Normalizing keeps diagonals from being faster: (4096, 0, 4096) becomes about (2896, 0,
        // 2896), which again has length 1.0. The guard above matters because a zero vector has no
        // direction to normalize.
        VectorNormalize(&direction, &n);
        FixedVec3 moved;
        VectorMultAdd(m_vehicle->walkStep, &n, &p, &moved);
        p = moved;
    }
    CStageMng& stage = CStageMng::instance();
    if (stage.isFieldLooping()) {
        FixedVec3 origin{}, extent{};
        stage.getFieldOrigin(&origin);
        stage.getFieldExtent(&extent);
        wrapIntoField(&p, origin, extent);
    }
    // This is the place before the step. When the new position has been wrapped, the two can lie
    // almost a whole field apart, so their difference is not the distance travelled.
    m_vehicle->previousPosition = m_vehicle->moGetPosition();
    m_vehicle->moSetPosition(p);
    if (m_vehicle->modelIndex >= 0) object::characterModels().setPosition(m_vehicle->modelIndex, &p);
    if (menu::LowerScreenPanel* pn = panel(context)) pn->update();

    u16 heading = g_heading;
    if (touchMove) {
        // With x before z the angle is measured from +z: right, (4096, 0, 0), gives a quarter turn
        // of 0x4000.
        heading = static_cast<u16>(AngleAtan2(direction.x, direction.z));
    } else if (headingForKeys(keys, &heading)) {
        // Pad movement is recorded here, while a touch already set m_moved when its direction was
        // found.
        m_moved = 1;
    }
    g_heading = heading;
    const u16 yaw = static_cast<u16>(m_vehicle->rotation[1]);
    if (yaw == g_heading) {
        // Once the heading is reached the speed drops back, so the next turn starts slowly. During
        // a turn turnTowardHeading receives the speed by pointer and can change it from frame to
        // frame.
        g_turnSpeed = kTurnSpeedStart;
    } else {
        m_vehicle->rotation[1] = turnTowardHeading(yaw, g_heading, &g_turnSpeed);
        if (m_vehicle->modelIndex >= 0) m_vehicle->applyRotation();
    }
    if (m_vehicle->type == object::kWayfowl) {
        // Running starts on the first moving frame, but idling needs two still frames in a row, so
        // a one-frame gap in the input does not start it. m_wayfowlIdle keeps the idle motion from
        // being restarted while the bird stands.
        if (m_moved && !m_movedLast) {
            wsStartMotion(m_vehicle, kMotionRun, true, 0);
            m_wayfowlIdle = 0;
        } else if (!m_moved && !m_movedLast && !m_wayfowlIdle) {
            wsStartMotion(m_vehicle, kMotionIdle, true, 0);
            m_wayfowlIdle = 1;
        }
    }
}

void WSVehicleMove::wsFinalize(WorldStateContext* context)
{
    if (m_spray) WorldTask::wtDeleteTask(m_spray);
    if (m_synchronizer) WorldTask::wtDeleteTask(m_synchronizer);
    m_spray = m_synchronizer = nullptr;
    m_vehicles->wscSetRiding(false);
    // The menu is about to open for a rider, so the entries stay disabled in that case; the next
    // wsInitialize resets m_toMenu.
    if (!m_toMenu) {
        m_menu->setSubMenuDisabled(kSubMenuA, false);
        m_menu->setSubMenuDisabled(kSubMenuB, false);
    }
    if (m_landing) {
        if (!m_sound) ORV_PANIC(kSrc, "Failed assertion wscSound_");
        // The engine falls silent for a landing alone. After a refusal or a menu visit the same
        // loop continues into the next ride.
        ds::snd::dssndStopNowSe(m_vehicles->wscGetSound(0));
    }
    // The callback is taken away together with the vehicle pointer it uses, so chip changes
    // outside the ride do not touch a vehicle.
    CStageMng::instance().onCurrentChipChanged = nullptr;
    g_ridden = nullptr;
    if (menu::LowerScreenPanel* pn = panel(context)) pn->hideAll();
    CTouchWidgetMng::instance().clear();
}

// ---- landing

void WSVehicleLanding::wsInitialize(WorldStateContext* context)
{
    m_sound = wsRequireSoundNode(context, "Failed assertion wscs_");
    m_vehicles = wsRequireVehicleNode(context, "Failed assertion wscv_");
    m_vehicle = wsRequireRidingVehicle(m_vehicles, "Failed assertion vehicle_");
    m_vehicle->setActive(false);
    followWithCamera(context, m_vehicle);
    // The menu node is optional here, unlike the sound and vehicle nodes.
    if (auto* menu = static_cast<WSCMenu*>(context->wscFindNode("menu"))) {
        menu->setSubMenuDisabled(kSubMenuA, false);
        menu->setSubMenuDisabled(kSubMenuB, false);
    }
    m_bankLoaded = 0;
    // The flight home clears the placed mark before it ends, so the black wayfowl's landing after
    // it loads no bank and makes no sound.
    if (!blackWayfowlQuiet(m_vehicles, m_vehicle->type))
        m_bankLoaded = loadBankAndPlay(m_sound, m_vehicle->type, vehicleTypeInfo(m_vehicle->type).landing) ? 1 : 0;
    m_step = 0;
    m_counter = 0;
}

// The hooks advance m_step themselves, so one that leaves it unchanged is simply called again next
// time. The variants further down replace individual hooks and must keep to this.
u32 WSVehicleLanding::wsProcess(WorldStateContext* context)
{
    object::updateAllMapObjects();
    switch (m_step) {
    case 0: startDescent(context); break;
    case 1: waitMusic(context); break;
    case 2: startMusic(context); break;
    case 3: finish(context); break;
    default: break;
    }
    return 0;
}

void WSVehicleLanding::startDescent(WorldStateContext* context)
{
    const s32 type = m_vehicle->type;
    // The landing spot must already be in groundPoint; this state does not look for one.
    wsMoveOverFrames(m_vehicle, m_vehicle->moGetPosition(), m_vehicle->groundPoint, 30);
    if (type != object::kHover) moveCameraOffsets(context, kGroundCameraOffset, kGroundTargetOffset);
    if (isAirship(type) || type == object::kBlackWayfowl) wsStopFieldMusic(m_sound, kMusicFade);
    m_step = 1;
    m_counter = 30;
}

void WSVehicleLanding::waitMusic(WorldStateContext* context)
{
    // The counter covers the 30-frame descent and then runs on below zero while the music is still
    // fading.
    if (--m_counter > 0) return;
    const s32 type = m_vehicle->type;
    if (isAirship(type) || type == object::kBlackWayfowl) {
        // The heap levels may be popped only after the tune has stopped, since it plays from data
        // held there. The map's own music is loaded next, if it has any.
        if (wsAnyFieldMusicPlaying(m_sound)) return;
        wsPopMusicHeap(2);
        const s32 music = landingMusic(context);
        if (music >= 0) wsLoadMusic(static_cast<u32>(music), false);
    }
    m_step = 2;
}

void WSVehicleLanding::startMusic(WorldStateContext* context)
{
    // Besides the load, the landing sound must be over, because finish gives back the bank it
    // plays from.
    if (!wsSoundLoadIdle() || ds::snd::dssndIsPlayingSe(&m_sound->se[0])) return;
    // The hover keeps the field music through take-off and landing, so there is no level to push
    // and no tune to start.
    if (m_vehicle->type != object::kHover) {
        wsPushMusicHeap(1);
        const s32 music = landingMusic(context);
        if (music >= 0) wsPlayFieldMusic(m_sound, static_cast<u32>(music));
    }
    m_step = 3;
}

void WSVehicleLanding::finish(WorldStateContext*)
{
    m_vehicles->wscSetVehiclePosition(m_vehicle->type, m_vehicle->moGetPosition());
    if (m_bankLoaded) ds::snd::dssndPopHeapSe();
    wsSetFinished();
}

void WSVehicleLandingBWHomeComming::waitMusic(WorldStateContext*)
{
    --m_counter;
    const bool quiet = !wsAnyFieldMusicPlaying(m_sound);
    if (quiet) wsPopMusicHeap(2);
    // Both conditions are needed: the descent has taken its 30 frames and the flight tune is
    // silent.
    if (m_counter < 1 && quiet) m_step = 2;
}

void WSVehicleLandingBWHomeComming::startMusic(WorldStateContext*)
{
    // This variant starts no tune of its own and just waits until the sound loader is idle.
    if (wsSoundLoadIdle()) m_step = 3;
}

void WSVehicleLandingOmbrask::waitMusic(WorldStateContext*)
{
    // The descent did not stop the music for this type, so there is nothing to fade out or load
    // and the count alone decides.
    if (--m_counter < 1) m_step = 2;
}

void WSVehicleLandingOmbrask::startMusic(WorldStateContext*)
{
    if (!ds::snd::dssndIsPlayingSe(&m_sound->se[0])) m_step = 3;
}

void WSVehicleLandingOmbrask::finish(WorldStateContext* context)
{
    // After an ordinary landing "vehicle getoff" stores the rotation. This landing is followed by
    // a map jump instead, so it has to be stored here.
    m_vehicles->wscSetVehicleRotation(m_vehicle->type, m_vehicle->rotation);
    WSVehicleLanding::finish(context);
}

// ---- getting off

void WSGetOffVehicle::wsInitialize(WorldStateContext* context)
{
    m_vehicles = wsRequireVehicleNode(context, "Failed assertion NULL != wsvc_");
    m_vehicle = wsRequireRidingVehicle(m_vehicles, "Failed assertion NULL != vehicle_");
    m_step = 0;
}

u32 WSGetOffVehicle::wsProcess(WorldStateContext* context)
{
    object::CharacterObject* pc =
        wsRequirePlayer(context, "Pointer must not be NULL (context->wscGetPlayerCharacter())");
    // The fades below run in the player's update: nothing else updates the map objects now.
    if (m_step != 0) object::updateAllMapObjects();
    if (m_step == 0) {
        wsStartMotion(pc, object::kMotionStand, true, 0);
        if (pc->modelIndex >= 0) {
            // Alpha and shadow go to 0 before the model is shown, or the player would appear at
            // full strength for a moment before fading in.
            object::characterModels().setAlpha(pc->modelIndex, 0);
            object::characterModels().setShadowAlpha(pc->modelIndex, 0);
        }
        wsShowCharacter(pc, true);
        wsPlaceCharacter(pc, m_vehicle->moGetPosition(), m_vehicle->rotation);
        // Just a PCObject can take over the camera and foot position; for another kind of
        // character both stay with the vehicle.
        if (auto* player = dynamic_cast<object::PCObject*>(pc)) {
            context->camera.setHandler(player);
            CStageMng::instance().setFootPosHandler(player);
        }
        wsFadeCharacter(pc, 100, 31, 20, "Failed assertion NULL != osaf", "Failed assertion NULL != osstf");
        m_step = 1;
        return 0;
    }
    // Both fades must be over before walking starts, as either could finish after the other.
    if (wsStrategyRunning(pc, object::kOSAlphaFader) || wsStrategyRunning(pc, object::kOSShadowTransparencyFader))
        return 0;
    const s32 type = m_vehicle->type;
    // The resting place and rotation go into the vehicle node, which outlasts this state.
    m_vehicles->wscSetVehiclePosition(type, m_vehicle->moGetPosition());
    m_vehicles->wscSetVehicleRotation(type, m_vehicle->rotation);
    m_vehicle->airborne = 0;
    // The black wayfowl stands flapping; every other vehicle holds still where it landed.
    if (type == object::kBlackWayfowl) wsStartMotion(m_vehicle, kMotionRun, true, 0);
    else wsPauseMotion(m_vehicle, true);
    map2d::setAllIconsBoarding(false, type);
    schedule(context, {"world move"});
    wsSetFinished();
    return 0;
}

// ---- the wayfowl runs off

void WSWayfowlEscape::wsInitialize(WorldStateContext* context)
{
    m_sound = wsRequireSoundNode(context, "Failed assertion wscs_");
    m_vehicles = wsRequireVehicleNode(context, "Failed assertion cv_");
    m_vehicle = wsRequireRidingVehicle(m_vehicles, "Failed assertion vehicle_");
    m_step = 0;
    m_counter = 0;
    m_bankLoaded = 0;
}

u32 WSWayfowlEscape::wsProcess(WorldStateContext* context)
{
    object::updateAllMapObjects();
    switch (m_step) {
    case 0: {
        wsStopFieldMusic(m_sound, kMusicFade);
        // The wait of 20 is a little longer than the music fade of 15, so the tune is silent
        // before its heap levels are popped.
        m_counter = 20;
        m_step = 1;
        const FixedVec3 from = m_vehicle->moGetPosition();
        const u16 yaw = static_cast<u16>(m_vehicle->rotation[1]);
        // Forward is (sin, 0, cos) of the yaw: at 0 the bird runs along +z, and at 0x4000, where
        // the sine is 1.0, along +x by the full kRunDistance.
        const FixedVec3 forward{FixedMul(AngleSin(yaw), kRunDistance), 0, FixedMul(AngleCos(yaw), kRunDistance)};
        wsMoveOverFrames(m_vehicle, from, {from.x + forward.x, from.y, from.z + forward.z}, 30);
        m_vehicle->setActive(false);
        wsStartMotion(m_vehicle, kMotionRun, true, 0);
        object::CharacterObject* pc = wsRequirePlayer(context, "Pointer must not be NULL (pc)");
        wsStartMotion(pc, object::kMotionStand, true, 0);
        if (pc->modelIndex >= 0) {
            object::characterModels().setAlpha(pc->modelIndex, 0);
            object::characterModels().setShadowAlpha(pc->modelIndex, 0);
        }
        wsShowCharacter(pc, true);
        // The player takes the spot where the bird stood before its run, which is why the position
        // was copied first.
        wsPlaceCharacter(pc, from, m_vehicle->rotation);
        wsFadeCharacter(pc, 100, 31, 20, "Failed assertion NULL != osaf", "Failed assertion NULL != osstf");
        if (auto* player = dynamic_cast<object::PCObject*>(pc)) {
            context->camera.setHandler(player);
            CStageMng::instance().setFootPosHandler(player);
        }
        m_bankLoaded = loadBankAndPlay(m_sound, m_vehicle->type, vehicleTypeInfo(m_vehicle->type).landing) ? 1 : 0;
        break;
    }
    case 1:
        if (--m_counter < 1) {
            wsPopMusicHeap(2);
            wsLoadMusic(7, false);
            m_step = 2;
        }
        break;
    case 2:
        if (wsSoundLoadIdle()) {
            wsPushMusicHeap(1);
            m_step = 3;
        }
        break;
    case 3:
        if (m_bankLoaded) ds::snd::dssndPopHeapSe();
        // Cleared after the pop so that the level cannot be given back twice.
        m_bankLoaded = 0;
        wsPlayFieldMusic(m_sound, 7);
        schedule(context, {"world move"});
        wsSetFinished();
        break;
    default: break;
    }
    return 0;
}

void WSWayfowlEscape::wsFinalize(WorldStateContext* context)
{
    map2d::setAllIconsBoarding(false, m_vehicle->type);
    evt::FlagManager::clear(0, kFlagWayfowl);
    wsShowCharacter(m_vehicle, false);
    // The bird is hidden, yet its motion, active and airborne marks are still put back to a
    // resting state, so that a later use does not find them as the ride left them.
    wsPauseMotion(m_vehicle, true);
    m_vehicle->setActive(true);
    m_vehicle->airborne = 0;
    if (auto* menu = static_cast<WSCMenu*>(context->wscFindNode("menu"))) {
        menu->setSubMenuDisabled(kSubMenuA, false);
        menu->setSubMenuDisabled(kSubMenuB, false);
    }
}

// ---- the black wayfowl flies home

void WSBWHomeComming::wsInitialize(WorldStateContext* context)
{
    m_vehicles = wsRequireVehicleNode(context, "Pointer must not be NULL (cv_)");
    m_vehicle = wsRequireRidingVehicle(m_vehicles, "Pointer must not be NULL (v_)");
    m_step = 0;
    map2d::setAllIconsBoarding(true, m_vehicle->type);
}

bool WSBWHomeComming::legsRunning() const
{
    // A leg counts as finished when both the move and the turn have ended, whichever takes longer.
    return wsStrategyRunning(m_vehicle, object::kOSLinearMoveFixedAndRelative) ||
           wsStrategyRunning(m_vehicle, object::kOSRotationByFrame);
}

void WSBWHomeComming::startLeg(const FixedVec3& offset)
{
    // The start is read before the move begins, and the point to face keeps its height, so the
    // bird turns without tilting.
    const FixedVec3 from = m_vehicle->moGetPosition();
    wsMoveBy(m_vehicle, offset, kSpeed);
    wsTurnToFace(m_vehicle, {from.x + offset.x, from.y, from.z + offset.z}, 4);
}

u32 WSBWHomeComming::wsProcess(WorldStateContext* context)
{
    object::updateAllMapObjects();
    WSMove::updateNaviMarkerAt(m_vehicle->moGetPosition());
    switch (m_step) {
    case 0:
        wsPopMusicHeap(2);
        wsLoadMusic(kHomeFlightMusic, true);
        m_step = 1;
        break;
    case 1: {
        if (!wsSoundLoadIdle()) break;
        wsPlayFieldMusic(static_cast<WSCSound*>(context->wscFindNode("sound")), kHomeFlightMusic);
        wsPushMusicHeap(2);
        FixedVec3 home{};
        m_vehicles->wscGetParkedPosition(&home);
        // On a looping field the nearest copy of the home is chosen. With a field 1000 wide, a
        // bird at 900 and a home at 100, the copy at 1100 is 200 away instead of 800. The target
        // may therefore lie outside the field.
        nearestWrappedPoint(m_vehicle->moGetPosition(), home, &m_target);
        startLeg({m_target.x - m_vehicle->moGetPosition().x, 0, 0});
        m_step = 2;
        break;
    }
    case 2:
        if (legsRunning()) break;
        // The flight goes along x first and then along z. This offset is taken from the place
        // reached after the first leg, not from the starting point.
        startLeg({0, 0, m_target.z - m_vehicle->moGetPosition().z});
        m_step = 3;
        break;
    case 3:
        if (!legsRunning()) m_step = 4;
        break;
    case 4:
        if (wsFlag0(kFlagBlackHomeAlt)) jumpTo(context, "t17_00", {0, 0, 150 * kOne}, {"landing_bw"});
        else jumpTo(context, "t22_00", {-116 * kOne, 0, 195 * kOne}, {"landing_bw"});
        evt::FlagManager::clear(0, kFlagBlackWayfowl);
        // Clearing the mark also makes the queued landing quiet, since blackWayfowlQuiet tests it.
        m_vehicles->wscSetBlackWayfowlPlaced(false);
        wsSetFinished();
        break;
    default: break;
    }
    return 0;
}

}  // namespace world
