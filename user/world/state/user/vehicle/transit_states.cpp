/*
 * Plays the scripted passages of vehicles: an airship picking up or setting down the hovercraft, a
 * vehicle leaving through a hole and arriving on the other map, and the moon ship descending. Each
 * state looks up its vehicles in wsInitialize, and wsProcess then checks once per call whether the
 * current move, motion, fade or sound is over before going on. wsProcess returns 0 throughout; the
 * end is signalled by wsSetFinished. States that need a successor queue it by name just before
 * that. Results that must outlast a state go into the vehicle node and, for a map change, into the
 * context as well.
 */
#include "user/world/state/user/vehicle/transit_states.h"

#include "platform/base/panic.h"
#include "platform/nitro/math/matrix.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sound/ds_sound.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/character_models.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/user/vehicle/vehicle_state_support.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/vehicle/transit_states";
// 1.0 in fixed point with 12 fraction bits, so 25 * kOne is 102400.
constexpr Fixed32 kOne = 4096;
constexpr u32 kCarryBank = 6;
constexpr s32 kVolume = 127;
constexpr s32 kFlagLifted = 200;
constexpr s32 kFlagHolePassed = 444;
// Motions run in pairs: lower then hook while lifting up, release then retract while lifting off.
constexpr u32 kMotionLower = 1002;
constexpr u32 kMotionHook = 1003;
constexpr u32 kMotionRelease = 1005;
constexpr u32 kMotionRetract = 1006;
constexpr u32 kHoleFadeFrames = 60;

void schedule(WorldStateContext* root, const char* name)
{
    // Without a root or scheduler this quietly queues nothing, and the caller still goes on to
    // finish.
    if (root && root->scheduler) root->scheduler->wssAddSchedule(name);
}

// A null node counts as silent, so a step waiting for the effect to end cannot hang on it. Only
// handle se[0] is polled, which is why the effects below are started on it.
bool soundPlaying(WSCSound* sound) { return sound && ds::snd::dssndIsPlayingSe(&sound->se[0]); }

// The hovercraft hangs at the airship's carrying joint, at its own scale. False when the
// joint cannot be read; *at receives the joint's translation.
bool hangAtJoint(object::VehicleObject* airship, object::VehicleObject* hover, FixedVec3* at)
{
    // A negative index means there is no model to read or place. On this and the next failure *at
    // stays untouched, so callers can preload a fallback.
    if (airship->modelIndex < 0 || hover->modelIndex < 0) return false;
    object::CharacterModels& cm = object::characterModels();
    FixedMatrix43 m;
    if (!cm.getJointMatrix(airship->modelIndex, kCarryJoint, &m)) return false;
    FixedVec3 scale{};
    object::getVehicleScale(object::kHover, &scale);
    const Fixed32 s[3] = {scale.x, scale.y, scale.z};
    // Scales each axis row by its own factor. With s[1] = 2048 (0.5), an entry of 4096 in row 1
    // becomes 2048. Row 3 holds the translation and is left out, otherwise the hanging point would
    // shift with the scale.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = FixedMul(m.m[r][c], s[r]);
    cm.setMatrix(hover->modelIndex, &m);
    cm.registerJoint(airship->modelIndex, kCarryJoint);
    if (at) *at = {m.m[3][0], m.m[3][1], m.m[3][2]};
    return true;
}

void fadeBoth(bool in, u32 frames)
{
    for (u32 screen = 0; screen < 2; ++screen) {
        if (in) dgs::FadeRecord(screen).fadeIn(frames);
        else dgs::FadeRecord(screen).fadeOut(frames, false);
    }
}
}  // namespace

// ---- lift-up

void WSHoverLiftUp::wsInitialize(WorldStateContext* context)
{
    WSCVehicle* vehicles = wsRequireVehicleNode(context, "Pointer must not be NULL (cv)");
    m_sound = wsRequireSoundNode(context, "Failed assertion wsc_sound_");
    m_hover = wsVehicleOfType(vehicles, object::kHover);
    if (!m_hover) ORV_PANIC(kSrc, "Pointer must not be NULL (hover)");
    m_hover->setActive(false);
    vehicles->wscSetHoverOnboard(true);
    // The load is asynchronous, so wsProcess must see the loader idle before it plays anything
    // from this bank.
    ds::snd::dssndLoadSeAsync(kCarryBank, 1);
    evt::FlagManager::set(0, kFlagLifted);
    m_airship = wsRequireRidingVehicle(vehicles, "Pointer must not be NULL (v)");
    m_step = 0;
    m_counter = 0;
}

u32 WSHoverLiftUp::wsProcess(WorldStateContext* context)
{
    // Runs before the switch, so each step judges moves and motions after this frame's update.
    object::updateAllMapObjects();
    switch (m_step) {
    case 0:
        if (wsSoundLoadIdle()) {
            wsPushEffectHeap();
            m_step = 1;
        }
        break;
    case 1: {
        FixedVec3 above = m_hover->moGetPosition();
        // The target is 25 units above the hovercraft: a height of 8192 (2.0) gives 110592 (27.0).
        above.y += 25 * kOne;
        wsMoveOverFrames(m_airship, m_airship->moGetPosition(), above, 15);
        wsTurnToFace(m_airship, m_hover->moGetPosition(), 4);
        // Matches the 15 frames of the move. The turn takes only 4, so waiting for the move covers
        // both.
        m_counter = 15;
        m_step = 2;
        break;
    }
    case 2:
        // The decrement comes first, so a count of 15 lets the 15th call through.
        if (--m_counter < 1) {
            // The earlier turn faced the hovercraft; this one takes over its heading so both point
            // the same way before the hook-up.
            wsTurnTo(m_airship, static_cast<u16>(m_hover->rotation[1]), 5);
            m_counter = 5;
            m_step = 3;
        }
        break;
    case 3:
        // If the load outlasts the turn, the counter simply runs below zero and the loader alone
        // holds the step.
        if (--m_counter < 1 && wsSoundLoadIdle()) {
            wsStartMotion(m_airship, kMotionLower, false, 0);
            wsPushEffectHeap();
            ds::snd::dssndPlaySE(&m_sound->se[0], kCarryBank, 3, kVolume);
            m_step = 4;
        }
        break;
    case 4:
        if (wsMotionEnded(m_airship)) {
            wsStartMotion(m_airship, kMotionHook, false, 0);
            // Registers the joint before step 5 first asks for its matrix; hangAtJoint then renews
            // this after each successful read.
            if (m_airship->modelIndex >= 0) object::characterModels().registerJoint(m_airship->modelIndex, kCarryJoint);
            m_step = 5;
        }
        break;
    case 5:
        // Repeated every frame because the joint moves with the motion. Only the model matrix
        // follows; the object's own position is not written here.
        hangAtJoint(m_airship, m_hover, nullptr);
        if (wsMotionEnded(m_airship) && !soundPlaying(m_sound)) m_step = 6;
        break;
    case 6:
        // The successor must be queued before this state reports itself finished.
        schedule(context, "vehicle move");
        wsSetFinished();
        break;
    default: break;
    }
    return 0;
}

void WSHoverLiftUp::wsFinalize(WorldStateContext*) { ds::snd::dssndPopHeapSe(); }

// ---- lift-off

void WSHoverLiftOff::wsInitialize(WorldStateContext* context)
{
    m_vehicles = wsRequireVehicleNode(context, "Failed assertion wsc_vehicle_");
    m_sound = wsRequireSoundNode(context, "Failed assertion wsc_sound_");
    m_airship = wsRequireRidingVehicle(m_vehicles, "Failed assertion vehicle_");
    m_hover = wsVehicleOfType(m_vehicles, object::kHover);
    if (!m_hover) ORV_PANIC(kSrc, "Failed assertion hover_");
    ds::snd::dssndLoadSeAsync(kCarryBank, 1);
    m_step = 0;
}

u32 WSHoverLiftOff::wsProcess(WorldStateContext* context)
{
    object::updateAllMapObjects();
    switch (m_step) {
    case 0:
        // Leaving the switch with m_step still 0 makes the next call test the loader again.
        if (!wsSoundLoadIdle()) break;
        wsStartMotion(m_airship, kMotionRelease, false, 0);
        ds::snd::dssndPlaySE(&m_sound->se[0], kCarryBank, 4, kVolume);
        m_step = 1;
        break;
    case 1: {
        // Starts from the current position, so if the joint cannot be read the values saved below
        // are still valid.
        FixedVec3 joint = m_hover->moGetPosition();
        if (hangAtJoint(m_airship, m_hover, &joint)) m_hover->moSetPosition(joint);
        if (!wsMotionEnded(m_airship)) break;
        // Written once the release motion has ended, so the node's record, the object and the last
        // joint position agree. From step 2 on the hovercraft is no longer hung and stays put
        // while the airship retracts.
        m_vehicles->wscSetVehiclePosition(object::kHover, joint);
        m_vehicles->wscSetVehicleRotation(object::kHover, m_hover->rotation);
        wsPlaceCharacter(m_hover, joint, m_hover->rotation);
        wsStartMotion(m_airship, kMotionRetract, false, 0);
        m_step = 2;
        break;
    }
    case 2:
        if (wsMotionEnded(m_airship) && !soundPlaying(m_sound)) m_step = 3;
        break;
    case 3:
        schedule(context, "vehicle move");
        wsSetFinished();
        break;
    default: break;
    }
    return 0;
}

void WSHoverLiftOff::wsFinalize(WorldStateContext*)
{
    // Counterpart of the call in the lift-up's wsInitialize. Clearing it here keeps the hovercraft
    // marked as aboard during the whole lift-off.
    m_vehicles->wscSetHoverOnboard(false);
    ds::snd::dssndPopHeapSe();
}

// ---- dive and rise

void WSHolePassage::wsInitialize(WorldStateContext* context)
{
    m_vehicles = wsRequireVehicleNode(context, "Pointer must not be NULL (cv)");
    m_vehicle = wsRequireRidingVehicle(m_vehicles, "Pointer must not be NULL (v_)");
    // m_dive picks the direction throughout this class, so every pair of points, offsets and maps
    // must be kept in step for both ways.
    const FixedVec3& hole = m_dive ? kSurfaceHolePoint : kUndergroundHolePoint;
    wsMoveOverFrames(m_vehicle, m_vehicle->moGetPosition(), hole, 15);
    wsTurnToFace(m_vehicle, hole, 4);
    evt::FlagManager::set(0, kFlagHolePassed);
    m_step = kStepApproach;
}

u32 WSHolePassage::wsProcess(WorldStateContext* context)
{
    object::updateAllMapObjects();
    switch (m_step) {
    case kStepApproach:
        // Polls the running move itself instead of counting frames, so its length can change
        // without touching this test.
        if (wsStrategyRunning(m_vehicle, object::kOSLinearMoveByFrame)) break;
        wsTurnTo(m_vehicle, static_cast<u16>(kHoleFacing[1]), 15);
        m_step = kStepTurn;
        break;
    case kStepTurn:
        if (wsStrategyRunning(m_vehicle, object::kOSRotationByFrame)) break;
        // The vertical move and the 60-frame fade start together, so the vehicle is still moving
        // as the screens go dark.
        wsMoveBy(m_vehicle, m_dive ? kSinkOffset : kRiseOffset, kHoleSpeed);
        m_vehicle->setActive(false);
        fadeBoth(false, kHoleFadeFrames);
        m_step = kStepSink;
        break;
    case kStepSink: {
        if (!wsBothFadedOut()) break;
        // A dive may leave as soon as both screens are dark, even in mid-move; a rise also waits
        // for its move to end.
        if (!m_dive && wsStrategyRunning(m_vehicle, object::kOSLinearMoveFixedAndRelative)) break;
        const FixedVec3& stay = m_dive ? kUndergroundStay : kSurfaceArrivalStart;
        // The map name, the context position and the vehicle records below describe one
        // destination and must change together: "f01" goes with staying map 1, "f00" with 0.
        context->wscSetMapName(m_dive ? "f01" : "f00");
        context->position = stay;
        for (int i = 0; i < 3; ++i) context->direction[i] = kHoleFacing[i];
        schedule(context, "world mapjump");
        schedule(context, "world prepare");
        const s32 type = m_vehicle->type;
        m_vehicles->wscSetHoleTransition(m_dive ? 0 : 2);
        m_vehicles->wscSetVehicleType(type);
        m_vehicles->wscSetVehiclePosition(type, stay);
        m_vehicles->wscSetVehicleRotation(type, kHoleFacing);
        m_vehicles->wscSetVehicleStayingMap(type, m_dive ? 1 : 0);
        wsSetFinished();
        break;
    }
    default: break;
    }
    return 0;
}

// ---- arrivals through a hole

void WSHoleArrival::wsInitialize(WorldStateContext* context)
{
    WSCVehicle* vehicles = wsRequireVehicleNode(context, "Pointer must not be NULL (cv)");
    m_vehicle = wsRequireRidingVehicle(vehicles, "Pointer must not be NULL (v)");
    wsPlaceCharacter(m_vehicle, m_dive ? kUndergroundArrivalStart : kSurfaceArrivalStart, kHoleFacing);
    // The offset is relative, so the vehicle must already be at its arrival start. It is the same
    // offset as on departure, which carries the motion on across the map change.
    wsMoveBy(m_vehicle, m_dive ? kSinkOffset : kRiseOffset, kHoleSpeed);
    m_vehicle->setActive(false);
    fadeBoth(true, kHoleFadeFrames);
}

u32 WSHoleArrival::wsProcess(WorldStateContext*)
{
    object::updateAllMapObjects();
    if (!wsBothFadedIn()) return 0;
    // The reverse of the departure: here the dive waits for its move, while a rise finishes once
    // both screens are visible.
    if (m_dive && wsStrategyRunning(m_vehicle, object::kOSLinearMoveFixedAndRelative)) return 0;
    wsSetFinished();
    return 0;
}

// ---- the moon ship's arrival

void WSMoonArrival::wsInitialize(WorldStateContext* context)
{
    m_vehicles = wsRequireVehicleNode(context, "Pointer must not be NULL (cv)");
    m_ship = wsVehicleOfType(m_vehicles, object::kOmbrask);
    if (!m_ship) ORV_PANIC(kSrc, "Pointer must not be NULL (v_)");
    // Taken before step 0 raises the ship, so the camera is framed on the landing spot.
    const FixedVec3 p = m_ship->moGetPosition();
    const FixedVec3 eye{p.x, p.y + 110 * kOne, p.z + 135 * kOne};
    context->camera.setPosition(eye);
    // Relative to the ship's resting point the target is 110 - 66 = 44 units up and 135 - 80 = 55
    // along z.
    context->camera.setTarget({eye.x, eye.y - 66 * kOne, eye.z - 80 * kOne});
    m_step = 0;
}

u32 WSMoonArrival::wsProcess(WorldStateContext* context)
{
    switch (m_step) {
    case 0: {
        context->camera.enabled = 0;
        FixedVec3 raised = m_ship->moGetPosition();
        // Step 1 moves by -kDrop, so the descent ends at exactly the height the ship had on entry.
        raised.y += kDrop;
        m_ship->moSetPosition(raised);
        // Keeping both positions equal stops the jump from looking like one frame of movement.
        m_ship->previousPosition = raised;
        object::CharacterModels& cm = object::characterModels();
        if (m_ship->modelIndex >= 0) {
            // Objects are not updated until step 2, so the model is placed by hand for the
            // fade-in.
            cm.setPosition(m_ship->modelIndex, &raised);
            // 4 / 4096 is about 0.001, which shrinks the shadow to almost nothing without a zero
            // scale.
            const FixedVec3 tiny{4, 4, 4};
            cm.setShadowScale(m_ship->modelIndex, &tiny);
        }
        if (object::CharacterObject* pc = wsPlayerCharacter(context); pc && pc->modelIndex >= 0)
            cm.setShadowEnable(pc->modelIndex, false);
        DGSFadeIn(true, true);
        m_step = 1;
        break;
    }
    case 1:
        // The descent is held back until both screens are fully visible, so none of it is lost in
        // the fade.
        if (!wsBothFadedIn()) break;
        wsMoveBy(m_ship, {0, -kDrop, 0}, kSpeed);
        m_step = 2;
        break;
    case 2:
        object::updateAllMapObjects();
        // Tested after the update, so the end of the move is noticed in the same call.
        if (!wsStrategyRunning(m_ship, object::kOSLinearMoveFixedAndRelative)) m_step = 3;
        break;
    case 3: wsSetFinished(); break;
    default: break;
    }
    return 0;
}

// Undoes step 0, setting 1 outright and not restoring an earlier value.
void WSMoonArrival::wsFinalize(WorldStateContext* context) { context->camera.enabled = 1; }

}  // namespace world
