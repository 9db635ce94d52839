// The pages on the player and the cameras: "WORLD MENU", "EVENT MENU" and "CAMERA".
#include <cstdio>

#include "platform/base/panic.h"
#include "system/debug/dg_menu_system.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_nodes.h"

namespace world {
namespace {

constexpr const char* kSrc = "user/world/debug/field/camera_pages";

// Fixed32 carries 12 fractional bits, so 4096 is 1.0 and a step of 410 prints as 0.100.
f64 real(Fixed32 v) { return v / 4096.0; }

// The pointer leads into the caller's vector, so an edit through it changes that vector. An axis
// other than 0 or 1 gives z, so callers check the line range first.
Fixed32* component(FixedVec3& v, s32 axis) { return axis == 0 ? &v.x : axis == 1 ? &v.y : &v.z; }

// The vector comes by value because component() needs one it may write to; the caller's stays
// untouched.
void printVec(s32 firstLine, const char* const labels[3], FixedVec3 v)
{
    for (s32 i = 0; i < 3; ++i) {
        debug::DGMenuSystem::printLine(firstLine + i, 2, labels[i], real(*component(v, i)));
    }
}

// Null when there is no context, no player, or a player of another kind. The kind test has to come
// before the downcast, since context->player is only known to be a MapObject.
object::PCObject* playerObject(WorldStateContext* context)
{
    if (!context || !context->player) return nullptr;
    object::MapObject* p = context->player;
    return p->moIsKindOf(object::PCObject::classTypeId()) ? static_cast<object::PCObject*>(p) : nullptr;
}

constexpr const char* kCamPos[3] = {"CAMERA POS X[%4.3f]", "CAMERA POS Y[%4.3f]", "CAMERA POS Z[%4.3f]"};
constexpr const char* kCamTrg[3] = {"CAMERA TRG X[%4.3f]", "CAMERA TRG Y[%4.3f]", "CAMERA TRG Z[%4.3f]"};

}  // namespace

// ---- WORLD MENU

void WorldDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    WorldStateContext* context = wdmContext();
    // Input halts when no field context is set, whereas draw below just leaves the page blank.
    if (!context) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (context_)");
    if (line == 13 || line == 14) {
        // These two values are edited in place, in steps of about 0.1 up to 40960, which is 10.0.
        // A player that is no PCObject leaves both lines without effect.
        if (object::PCObject* pc = playerObject(context)) {
            dgEditValue(pad, line == 13 ? &pc->dashStep : &pc->walkStep, kAccelStep, 0, kAccelMax, false);
        }
    } else if (line >= 7 && line <= 9) {
        FixedVec3 position = context->camera.position;
        dgEditValue(pad, component(position, line - 7), kCameraStep, 0, kCameraMax, false);
        context->camera.setPosition(position);
    }
}

void WorldDebugMenu::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    WorldStateContext* context = wdmContext();
    if (!context) return;
    // A missing scheduler or state prints an empty name, and a missing player prints zeros, so the
    // page keeps its layout.
    const WorldState* state = context->scheduler ? context->scheduler->wssGetCurrentState() : nullptr;
    debug::DGMenuSystem::printLine(0, 2, "CURRENT STATE[ %s ]", state ? state->wsGetString() : "");
    const object::MapObject* player = context->player;
    const FixedVec3 position = player ? player->moGetPosition() : FixedVec3{};
    static constexpr const char* kPlPos[3] = {"PLAYER POS X[%4.3f]", "PLAYER POS Y[%4.3f]", "PLAYER POS Z[%4.3f]"};
    printVec(1, kPlPos, position);
    const object::PCObject* pc = playerObject(context);
    static constexpr const char* kRot[3] = {"PLAYER PITCH[ %8x ]", "PLAYER YAW[ %8x ]", "PLAYER ROLL[ %8x ]"};
    for (s32 i = 0; i < 3; ++i) {
        // The rotation is read from PCObject, so another kind of player shows 0 here although its
        // position is shown. The cast matches the unsigned value %x expects.
        debug::DGMenuSystem::printLine(4 + i, 2, kRot[i], pc ? static_cast<u32>(pc->rotation[i]) : 0u);
    }
    // The rows must stay at 7-9 and 13-14, because input picks the value to edit by the same line
    // numbers.
    printVec(7, kCamPos, context->camera.position);
    printVec(10, kCamTrg, context->camera.getTarget());
    debug::DGMenuSystem::printLine(13, 2, "PL ACCEL RUN[ %2.3f ]", pc ? real(pc->dashStep) : 0.0);
    debug::DGMenuSystem::printLine(14, 2, "PL ACCEL WALK[ %2.3f ]", pc ? real(pc->walkStep) : 0.0);
}

// ---- EVENT MENU

void WDMEvent::update(debug::DGMenuSystem& menu)
{
    // The page has no lines; it takes the pad every frame it is shown.
    if (menu.pad()) input(0, menu.pad());
}

void WDMEvent::input(s32 line, debug::IDGPad* pad)
{
    using debug::IDGPad;
    (void)line;
    // X steps FIX, POS, TRG and back to FIX: (2 + 1) % 3 is 0. This comes before the node lookup,
    // so the mode can change even while there is no event node.
    if (pad->isX(IDGPad::kTrigger)) mode_ = (mode_ + 1) % 3;
    WorldStateContext* context = wdmContext();
    WSCEvent* node = context ? static_cast<WSCEvent*>(context->wscFindNode("event")) : nullptr;
    if (!node || mode_ == kModeFix) return;
    ds::sys3d::CCamera& camera = node->eventCamera;
    FixedVec3 position = camera.position;
    FixedVec3 target = camera.getTarget();
    // FIX has already returned, so anything but POS means the target. The reference lets the key
    // handling below serve both vectors.
    FixedVec3& v = mode_ == kModePos ? position : target;
    // The keys are tested separately, so opposite keys held together cancel out and two directions
    // combine into a diagonal. Each call moves 1.0 per held key.
    if (pad->isLeft(IDGPad::kHold)) v.x -= kStep;
    if (pad->isRight(IDGPad::kHold)) v.x += kStep;
    // Up and down move along z, or along y while R is held.
    if (!pad->isR(IDGPad::kHold)) {
        if (pad->isDown(IDGPad::kHold)) v.z -= kStep;
        if (pad->isUp(IDGPad::kHold)) v.z += kStep;
    } else if (mode_ == kModePos) {
        // Up lowers y for the position but raises it for the target, so the two branches cannot be
        // merged.
        if (pad->isUp(IDGPad::kHold)) v.y -= kStep;
        if (pad->isDown(IDGPad::kHold)) v.y += kStep;
    } else {
        if (pad->isDown(IDGPad::kHold)) v.y -= kStep;
        if (pad->isUp(IDGPad::kHold)) v.y += kStep;
    }
    // Both vectors are written back, though only the one chosen by the mode has changed.
    camera.setPosition(position);
    camera.setTarget(target);
}

void WDMEvent::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    WorldStateContext* context = wdmContext();
    if (!context) return;
    static constexpr const char* kModes[3] = {"MODE[ FIX ]", "MODE[ POS ]", "MODE[ TRG ]"};
    // Printed before the node lookup, so the mode stays visible without an event node. mode_ stays
    // within 0-2, which keeps the index inside the table.
    debug::DGMenuSystem::printLine(0, 2, "%s", kModes[mode_]);
    WSCEvent* node = static_cast<WSCEvent*>(context->wscFindNode("event"));
    if (!node) return;
    printVec(1, kCamPos, node->eventCamera.position);
    printVec(4, kCamTrg, node->eventCamera.getTarget());
}

// ---- CAMERA

void WDMCamera::input(s32 line, debug::IDGPad* pad)
{
    using debug::IDGPad;
    WorldStateContext* context = wdmContext();
    if (!context) return;
    WorldCamera& camera = context->camera;
    // X wins when both X and Y are held.
    const Fixed32 step = pad->isX(IDGPad::kHold) ? kStepX : pad->isY(IDGPad::kHold) ? kStepY : kStep;
    FixedVec3 position = camera.position;
    FixedVec3 target = camera.getTarget();
    FixedVec3 cameraOffset = *camera.getCameraOffset();
    FixedVec3 targetOffset = *camera.getTargetOffset();
    if (line >= 6 && line <= 8) dgEditValue(pad, component(cameraOffset, line - 6), step, -kRange, kRange, false);
    if (line >= 9 && line <= 11) dgEditValue(pad, component(targetOffset, line - 9), step, -kRange, kRange, false);
    camera.setPosition(position);
    camera.setTarget(target);
    camera.setCameraOffset(cameraOffset);
    camera.setTargetOffset(targetOffset);
    // The dump uses the local copies, so it includes an offset edit made in this same call.
    if (pad->isDecide(IDGPad::kTrigger)) {
        std::printf("--------------------\n");
        std::printf("CAMERA POS\n  x = %f\n  y = %f\n  z = %f\n", real(position.x), real(position.y), real(position.z));
        std::printf("CAMERA TRG\n  x = %f\n  y = %f\n  z = %f\n", real(target.x), real(target.y), real(target.z));
        std::printf("CAMERA OFFSET\n  x = %f\n  y = %f\n  z = %f\n", real(cameraOffset.x), real(cameraOffset.y),
                    real(cameraOffset.z));
        std::printf("TRG OFFSET\n  x = %f\n  y = %f\n  z = %f\n", real(targetOffset.x), real(targetOffset.y),
                    real(targetOffset.z));
        std::printf("--------------------\n");
    }
}

void WDMCamera::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    WorldStateContext* context = wdmContext();
    if (!context) return;
    WorldCamera& camera = context->camera;
    printVec(0, kCamPos, camera.position);
    static constexpr const char* kTrg[3] = {"CAMERA TRG X[%4.3F]", "CAMERA TRG Y[%4.3F]", "CAMERA TRG Z[%4.3F]"};
    static constexpr const char* kCamOff[3] = {"CAMERA OFFSET X[%4.3F]", "CAMERA OFFSET Y[%4.3F]",
                                               "CAMERA OFFSET Z[%4.3F]"};
    static constexpr const char* kTrgOff[3] = {"TRG OFFSET X[%4.3F]", "TRG OFFSET Y[%4.3F]", "TRG OFFSET Z[%4.3F]"};
    printVec(3, kTrg, camera.getTarget());
    printVec(6, kCamOff, *camera.getCameraOffset());
    printVec(9, kTrgOff, *camera.getTargetOffset());
}

}  // namespace world
