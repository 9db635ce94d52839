/*
 * Script commands that move, aim and shake the camera or change its lens. A handler reads its
 * operands in stream order and acts only if the context has not faulted. Moves, gazes, follows and
 * shakes go to the event node's camera; setFieldCameraOffsets changes the field's own camera, and
 * setCameraFovMove the cut-scene or battle-event one. A polar pan takes two commands: the first
 * stores parameters in a shared static, the second reads them and creates the task.
 * registerCameraCommands ties the handlers to their opcodes.
 */
#include "user/event/cast/camera_commands.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/script/script_machine.h"
#include "platform/nitro/math/angle.h"
#include "user/event/cast/field_nodes.h"
#include "user/event/cast/morvo_commands.h"
#include "user/event/cast/cast_objects.h"
#include "user/battle/battle_cast.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/event/main/event_camera.h"
#include "user/script/presentation_hosts.h"
#include "user/world/misc/camera_tasks.h"
#include "user/world/misc/event_camera.h"
#include "user/world/misc/world_camera.h"
#include "user/world/object/character_object.h"

namespace evt {
namespace {

constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr u16 kWithTarget = 1;
constexpr s32 kUnitShift = 12;

FixedVec3 readVec(VMContext& c)
{
    // Separate statements fix the order in which the three words are taken from the stream.
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    return {x, y, z};
}

FixedVec3 add(const FixedVec3& a, const FixedVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
FixedVec3 sub(const FixedVec3& a, const FixedVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The script tool's depth axis points the other way.
FixedVec3 flipZ(const FixedVec3& v) { return {v.x, v.y, static_cast<s32>(0u - static_cast<u32>(v.z))}; }

world::EventCamera& eventCamera() { return morvoEventNode().eventCamera; }

// The map object of a cast id operand; null when the id names nobody.
object::MapObject* castObject(u32 castId)
{
    const s32 id = morvoResolveCastId(castId);
    return id < 0 ? nullptr : morvoGetCastObject(id);
}

// Moves the position to `to`; with the target flag the target keeps its offset to the
// position, taken before the move.
void movePosition(const FixedVec3& to, u16 frames, u16 withTarget)
{
    world::EventCamera& camera = eventCamera();
    // A copy, so the target's shift below is measured from the starting point even if starting the
    // move changes camera.position.
    const FixedVec3 from = camera.position;
    camera.startPositionMove(from, to, frames);
    // With the position at x = 0, the target at x = 8192 and a destination of x = 4096, the target
    // goes to 12288. A flag other than 1 moves the position alone, which turns the view.
    if (withTarget == kWithTarget) camera.startTargetMove(camera.target, add(camera.target, sub(to, from)), frames);
}

void moveCameraAbsolute(VMContext& c)
{
    const FixedVec3 to = readVec(c);
    const u16 frames = c.readU16();
    const u16 withTarget = c.readU16();
    // Read to use up the operand; the value is dropped. The same holds for the other bare reads in
    // these handlers.
    c.readU32();
    if (!c.faulted()) movePosition(to, frames, withTarget);
}

void moveCameraRelative(VMContext& c)
{
    const FixedVec3 d = readVec(c);
    const u16 frames = c.readU16();
    const u16 withTarget = c.readU16();
    c.readU32();
    // The offset counts from where the camera is when the command runs, not from the destination
    // of a move still under way.
    if (!c.faulted()) movePosition(add(eventCamera().position, d), frames, withTarget);
}

void setCameraPositionOffset(VMContext& c)
{
    const u16 castId = c.readU16();
    const FixedVec3 offset = readVec(c);
    const u16 frames = c.readU16();
    const u16 withTarget = c.readU16();
    c.readU32();
    if (c.faulted()) return;
    object::MapObject* o = castObject(castId);
    if (o == nullptr) return;
    // The object's position is taken once, so the camera does not follow the object if it walks
    // on.
    const FixedVec3 to = add(o->moGetPosition(), offset);
    const world::EventCamera& camera = eventCamera();
    // Divided by 4096.0 to print fixed-point values as decimals: 6144 shows as 1.5000.
    std::printf("destination.x = %.4f.\ndestination.y = %.4f.\ndestination.z = %.4f.\n", to.x / 4096.0, to.y / 4096.0,
                to.z / 4096.0);
    std::printf("camera.x = %.4f.\ncamera.y = %.4f.\ncamera.z = %.4f.\n", camera.position.x / 4096.0,
                camera.position.y / 4096.0, camera.position.z / 4096.0);
    if (withTarget == kWithTarget) {
        const FixedVec3 d = sub(to, camera.position);
        std::printf("target offset.x = %.4f.\ntarget offset.y = %.4f.\ntarget offset.z = %.4f.\n", d.x / 4096.0,
                    d.y / 4096.0, d.z / 4096.0);
    }
    movePosition(to, frames, withTarget);
}

void setCameraAbsoluteGaze(VMContext& c)
{
    const FixedVec3 to = readVec(c);
    const u16 frames = c.readU16();
    c.readU32();
    if (c.faulted()) return;
    world::EventCamera& camera = eventCamera();
    camera.startTargetMove(camera.target, to, frames);
}

void setCameraRelativeGaze(VMContext& c)
{
    const FixedVec3 d = readVec(c);
    const u16 frames = c.readU16();
    c.readU32();
    if (c.faulted()) return;
    world::EventCamera& camera = eventCamera();
    // Only the target is moved; the position stays, so the camera turns rather than travels.
    camera.startTargetMove(camera.target, add(camera.target, d), frames);
}

void setCameraTargetOffset(VMContext& c)
{
    const u16 castId = c.readU16();
    const FixedVec3 offset = readVec(c);
    const u16 frames = c.readU16();
    c.readU32();
    if (c.faulted()) return;
    object::MapObject* o = castObject(castId);
    if (o == nullptr) return;
    world::EventCamera& camera = eventCamera();
    // As with the position offset, the object is sampled once and the gaze does not track it
    // afterwards.
    camera.startTargetMove(camera.target, add(o->moGetPosition(), offset), frames);
}

void moveCameraLookPlayer2(VMContext& c)
{
    const u16 castId = c.readU16();
    const u16 frames = c.readU16();
    c.readU32();
    c.readU16();
    c.readU16();
    if (c.faulted()) return;
    object::MapObject* o = castObject(castId);
    if (o == nullptr) return;
    world::WorldCamera& field = morvoRoot().camera;
    // Follows with the field camera's own offsets, so the event camera frames the object as the
    // field does.
    eventCamera().startFollow(o, frames, *field.getCameraOffset(), *field.getTargetOffset());
}

void moveCameraFollowOffset(VMContext& c)
{
    const FixedVec3 p = readVec(c);
    const FixedVec3 t = readVec(c);
    // A signed 32-bit count here, where the follow by cast id takes 16 bits; the operand widths
    // must match the script's layout.
    const s32 frames = c.readS32();
    c.readU32();
    c.readU32();
    // A null object keeps the followed one; none followed is fatal.
    if (!c.faulted()) eventCamera().startFollow(nullptr, frames, p, t);
}

void setCameraBeforeEvent(VMContext& c)
{
    c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    world::WorldCamera& field = morvoRoot().camera;
    // The field camera is brought up to date first, because the copy below works from its state as
    // it stands.
    field.updatePosition();
    field.apply();
    world::EventCamera& camera = eventCamera();
    world::copyCameraState(&field, &camera);
    camera.apply();
}

// Takes no operands, so there is no fault to check.
void endCameraFollow(VMContext&) { eventCamera().stopFollow(); }

void cancelCameraControl(VMContext& c)
{
    c.readU32();
    c.readU32();
    // A static call: it stops the updaters without going through the event node's camera.
    if (!c.faulted()) world::EventCamera::stopAllUpdaters();
}

void setFieldCameraOffsets(VMContext& c)
{
    const FixedVec3 p = readVec(c);
    const FixedVec3 t = readVec(c);
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    world::WorldCamera& field = morvoRoot().camera;
    // Both offsets come in the script tool's axes, so z changes sign: 4096 becomes -4096. Flipping
    // only one would put camera and target on mismatched sides.
    field.setCameraOffset(flipZ(p));
    field.setTargetOffset(flipZ(t));
    field.updatePosition();
    field.apply();
}

void setCameraFov(VMContext& c)
{
    const u16 a = c.readU16();
    const u16 b = c.readU16();
    c.readU16();
    // The first operand supplies the sine and the second the cosine, so the two describe one angle
    // only when they are equal.
    if (!c.faulted()) eventCamera().setFovy(AngleSin(morvoFovAngle(a)), AngleCos(morvoFovAngle(b)));
}

void setCameraNearFar(VMContext& c)
{
    const u16 n = c.readU16();
    const u16 f = c.readU16();
    // Whole units become fixed point: 1 turns into 4096. The largest operand, 65535, still fits in
    // 32 bits after the shift.
    if (!c.faulted()) eventCamera().setNearFar(static_cast<Fixed32>(n) << kUnitShift, static_cast<Fixed32>(f) << kUnitShift);
}

void setCameraVibration(VMContext& c)
{
    const u8 mode = c.readU8();
    const u16 amplitude = c.readU16();
    const u16 frames = c.readU16();
    const FixedVec3 direction = readVec(c);
    const u8 flag = c.readU8();
    if (c.faulted()) return;
    // Any non-zero mode means an alternating shake, not just 1.
    const s32 kind = mode != 0 ? world::CCameraVibration::kAlternating : world::CCameraVibration::kRandom;
    // The vibration refuses an alternating shake too short for one swing; the camera then
    // keeps still, as with a shake of no amplitude.
    eventCamera().vibration.start(kind, frames, amplitude, direction.x, direction.y, direction.z, flag != 0 ? 1 : 0);
}

void setCameraPolarPanParam(VMContext& c)
{
    const u32 distance = c.readU32();
    u32 words[4];
    for (u32& w : words) w = c.readU32();
    if (c.faulted()) return;
    PolarPanParams& p = morvoPolarPanParams();
    // Given in whole units, so 5 is stored as 20480; the four words are kept as read and narrowed
    // only when a pan starts.
    p.distance = static_cast<Fixed32>(distance << kUnitShift);
    for (u32 i = 0; i < 4; ++i) p.words[i] = words[i];
}

void startCameraPolarPan(VMContext& c)
{
    const u16 castId = c.readU16();
    const FixedVec3 offset = readVec(c);
    const s32 frames = c.readS32();
    if (c.faulted()) return;
    object::MapObject* o = castObject(castId);
    if (o == nullptr) return;
    auto* character = static_cast<object::CharacterObject*>(
        object::asMapObjectOf(o, object::CharacterObject::classTypeId(), true));
    // A cast id that names nobody ends the command quietly, but an object that is not a character
    // is a script error and panics.
    if (character == nullptr) ORV_PANIC(kSrc, "Failed assertion chr");
    // A character without a model gets no pan; leaving here comes before the task is created.
    if (character->getModelIndex() < 0) return;
    // Uses whatever setCameraPolarPanParam stored last, so that command must come first; a second
    // pan without it reuses the same values.
    const PolarPanParams& p = morvoPolarPanParams();
    auto* task = new world::WTCameraPolarPan(&eventCamera(), character, offset, p.distance, static_cast<u16>(p.words[0]),
                                             static_cast<u16>(p.words[1]), static_cast<u16>(p.words[2]),
                                             static_cast<u16>(p.words[3]), frames);
    ORV_ASSERT_PTR(kSrc, task);
}

// Only the cut-scene and battle-event cameras animate their lens; in the field the command
// does nothing.
EventCamera* lensCamera()
{
    ContEventRequest& r = ContEventRequest::instance();
    // A running cut-scene takes precedence over the battle-event camera when both are present.
    if (r.isContEventActive()) return &r.manager->camera();
    if (PresentationHosts::instance().battleEventCamera != 0) return btl::btlGetEventCamera();
    return nullptr;
}

void setCameraFovMove(VMContext& c)
{
    const u32 degrees = c.readU32();
    const u32 frames = c.readU32();
    if (c.faulted()) return;
    // The operands have been read by now even when there is no lens camera, so the stream is used
    // up the same way in the field.
    if (EventCamera* camera = lensCamera()) camera->startFieldOfViewTransition(degrees, frames);
}

}  // namespace

u16 morvoFovAngle(u16 degrees)
{
    // The division truncates before the factor of 4: 30 gives 5461, then 21844. The result keeps
    // 16 bits, so 90 gives 65536 and wraps to 0. Degrees must stay below 32768 for the product to
    // fit in 32 bits.
    return static_cast<u16>(4 * ((static_cast<s32>(degrees) * 65536) / 360));
}

PolarPanParams& morvoPolarPanParams()
{
    // One shared set that outlives the command storing it, which is how the values reach a later
    // startCameraPolarPan.
    static PolarPanParams params;
    return params;
}

void registerCameraCommands(CommandTable& t)
{
    // Writes only the camera rows and leaves the others as they are, so the command groups can
    // fill one table in turn.
    t.rows[kOpMoveCameraAbsolute] = moveCameraAbsolute;
    t.rows[kOpMoveCameraRelative] = moveCameraRelative;
    t.rows[kOpSetCameraAbsoluteGaze] = setCameraAbsoluteGaze;
    t.rows[kOpSetCameraRelativeGaze] = setCameraRelativeGaze;
    t.rows[kOpEndCameraFollow] = endCameraFollow;
    t.rows[kOpSetCameraVibration] = setCameraVibration;
    t.rows[kOpMoveCameraLookPlayer2] = moveCameraLookPlayer2;
    t.rows[kOpSetCameraPositionOffset] = setCameraPositionOffset;
    t.rows[kOpSetCameraTargetOffset] = setCameraTargetOffset;
    t.rows[kOpSetCameraBeforeEvent] = setCameraBeforeEvent;
    t.rows[kOpSetCameraFov] = setCameraFov;
    t.rows[kOpSetCameraNearFar] = setCameraNearFar;
    t.rows[kOpSetFieldCameraOffsets] = setFieldCameraOffsets;
    t.rows[kOpCancelCameraControl] = cancelCameraControl;
    t.rows[kOpMoveCameraFollowOffset] = moveCameraFollowOffset;
    t.rows[kOpSetCameraFovMove] = setCameraFovMove;
    t.rows[kOpSetCameraPolarPanParam] = setCameraPolarPanParam;
    t.rows[kOpStartCameraPolarPan] = startCameraPolarPan;
}

}  // namespace evt
