/*
 * Runs the script's vehicle commands: boarding, placing, turning, testing which vehicle is ridden,
 * and saving or restoring the moon ship's position. The vehicle node holds the lasting position
 * and rotation of each type, while a map object and its character model exist only when the field
 * has them. Commands therefore write to the node first and treat the object and model as optional.
 * Script kinds are not vehicle types and go through a mapping before they reach the node.
 */
#include "user/event/cast/vehicle_commands.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/egs/character_mng.h"
#include "user/event/cast/field_nodes.h"
#include "user/event/cast/morvo_commands.h"
#include "user/script/script_machine.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands";
// One turn in degrees with 12 fraction bits: 1474560.
constexpr s32 kFullTurnFixed = 360 * 4096;
constexpr u32 kMotionMove = 1001;
constexpr s32 kMoveBlend = 2;
constexpr s32 kMoonShip = object::kOmbrask;
constexpr u32 kFirstSaved = 0, kSecondSaved = 1;

world::WSCVehicle& vehicleNode()
{
    auto* node = static_cast<world::WSCVehicle*>(morvoRoot().wscFindNode("vehicle"));
    if (node == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (wscv)");
    return *node;
}

// Callers test the result for null, which covers both no object and no vehicle.
object::VehicleObject* asVehicle(object::MapObject* object)
{
    if (object == nullptr) return nullptr;
    return static_cast<object::VehicleObject*>(
        object::asMapObjectOf(object, object::VehicleObject::classTypeId(), true));
}

// Boards a vehicle: choose it, start its motion, schedule the move, hide the walking player and
// switch the map icons. The steps after the choice also run when the kind names no vehicle.
void alterPlayerState(VMContext& c)
{
    const u32 kind = c.readU32();
    c.readU16();
    if (c.faulted()) return;
    world::WSCVehicle& node = vehicleNode();
    const s32 type = morvoBoardingType(kind);
    // Kinds that map to -1 leave the riding vehicle as it was.
    if (type >= 0) {
        object::MapObject* vehicle = node.wscGetVehicleObject(type);
        node.wscSetRidingVehicle(vehicle);
        object::VehicleObject* v = asVehicle(vehicle);
        const s32 model = v != nullptr ? v->getModelIndex() : -1;
        CCharacterMng& mng = CCharacterMng::instance();
        // Just these two types start the moving motion here, and only when the model has it
        // registered.
        if ((type == object::kHover || type == object::kDrennel) && model >= 0 &&
            mng.isMotionRegistered(model, kMotionMove))
            mng.startMotion(model, kMotionMove, true, kMoveBlend);
    }
    morvoEventNode().leavesField = 1;
    morvoSchedule("vehicle move");
    world::WorldStateContext& root = morvoRoot();
    if (root.player == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (pc)");
    // The walking party disappears into the vehicle.
    object::MapObject* character = object::asMapObjectOf(root.player, object::CharacterObject::classTypeId(), true);
    // A player that is not a character has no model to hide, so -1 skips the next step.
    const s32 model = character != nullptr ? static_cast<object::CharacterObject*>(character)->getModelIndex() : -1;
    if (model >= 0) {
        CCharacterMng::instance().setAlpha(model, 0);
        // The shadow has its own alpha and would stay on the ground if only the model were hidden.
        CCharacterMng::instance().setShadowAlpha(model, 0);
    }
    // The boarding state goes first, so that positions and visibility are refreshed with it
    // already set.
    map2d::setAllIconsBoarding(true, node.wscGetVehicleType());
    map2d::updateAllIconPositions();
    map2d::updateAllIconVisibility();
}

void setVehiclePosition(VMContext& c)
{
    const u32 kind = c.readU32();
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    const s32 rx = c.readS32();
    const s32 ry = c.readS32();
    const s32 rz = c.readS32();
    if (c.faulted()) return;
    const s32 type = morvoVehicleType(kind);
    // Roll is turned the other way. The negation is done in unsigned arithmetic because negating
    // the lowest s32 would overflow.
    const s32 rotation[3] = {morvoFixedDegreesModTurn(rx), morvoFixedDegreesModTurn(ry),
                             morvoFixedDegreesModTurn(static_cast<s32>(0u - static_cast<u32>(rz)))};
    std::printf("rot.pitch = %f\n", rotation[0] / 4096.0);
    std::printf("rot.yaw   = %f\n", rotation[1] / 4096.0);
    std::printf("rot.roll  = %f\n", rotation[2] / 4096.0);
    const FixedVec3 position = {x, y, z};
    world::WSCVehicle& node = vehicleNode();
    // Stored before the object is looked up, so the placement is kept even when the field has no
    // such vehicle.
    node.wscSetVehiclePosition(type, position);
    node.wscSetVehicleRotation(type, rotation);
    object::VehicleObject* vehicle = asVehicle(node.wscGetVehicleObject(type));
    if (vehicle == nullptr) return;
    vehicle->moSetPosition(position);
    for (u32 i = 0; i < 3; ++i) vehicle->rotation[i] = rotation[i];
    const s32 model = vehicle->getModelIndex();
    if (model < 0) return;
    CCharacterMng& mng = CCharacterMng::instance();
    // Object and model hold separate copies of the position and rotation, so both are set.
    mng.setPosition(model, &position);
    mng.setRotation(model, static_cast<u16>(rotation[0]), static_cast<u16>(rotation[1]), static_cast<u16>(rotation[2]));
}

void setVehicleRotation(VMContext& c)
{
    const u32 kind = c.readU32();
    const u32 a = c.readU32();
    const u32 b = c.readU32();
    const u32 d = c.readU32();
    if (c.faulted()) return;
    // These operands are already angle steps, not degrees; the mask keeps one turn, so 65537
    // becomes 1. Only the node is changed, not an object on the field.
    const s32 rotation[3] = {static_cast<s32>(a & 0xFFFF), static_cast<s32>(b & 0xFFFF), static_cast<s32>(d & 0xFFFF)};
    vehicleNode().wscSetVehicleRotation(morvoVehicleType(kind), rotation);
}

void setVehicleStayingField(VMContext& c)
{
    const u32 kind = c.readU32();
    const u8 field = c.readU8();
    if (!c.faulted()) vehicleNode().wscSetVehicleStayingMap(morvoVehicleType(kind), field);
}

void checkRidingVehicleJump(VMContext& c)
{
    const u32 kind = c.readU32();
    const u32 target = c.readU32();
    if (c.faulted()) return;
    const s32 type = morvoVehicleType(kind);
    world::WSCVehicle& node = vehicleNode();
    object::VehicleObject* riding = asVehicle(node.wscGetRidingVehicle());
    // Jumps only if a vehicle is set, it is being ridden and its type matches; otherwise the
    // script goes on with the next command.
    if (riding != nullptr && node.wscIsRiding() && riding->getType() == type) c.jump(target);
}

void saveMoonShipPosition(VMContext& c)
{
    const u32 which = c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    world::WSCVehicle& node = vehicleNode();
    const FixedVec3 position = node.wscGetVehiclePosition(kMoonShip);
    // Selects one of two separate saved positions, 0 or 1; another value is fatal.
    if (which == kFirstSaved) node.wscSetMoonShipFirstPosition(position);
    else if (which == kSecondSaved) node.wscSetMoonShipSecondPosition(position);
    else ORV_PANIC(kSrc, "[ select ] is irregular");
}

void restoreMoonShipPosition(VMContext& c)
{
    const u32 which = c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    world::WSCVehicle& node = vehicleNode();
    FixedVec3 position;
    if (which == kFirstSaved) node.wscGetMoonShipFirstPosition(&position);
    else if (which == kSecondSaved) node.wscGetMoonShipSecondPosition(&position);
    else ORV_PANIC(kSrc, "[ select ] is irregular");
    // Changes the node's record alone; a moon ship object already on the field is not moved here.
    node.wscSetVehiclePosition(kMoonShip, position);
}

void setVehicleNodePosition(VMContext& c)
{
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    c.readU32();
    c.readU32();
    if (!c.faulted()) vehicleNode().wscSetParkedPosition({x, y, z});
}

}  // namespace

// Whole turns are removed before the conversion: 450 degrees is 1843200, which leaves 368640, or
// 90 degrees. The remainder keeps its sign, so negative input stays negative.
u16 morvoFixedDegreesModTurn(s32 fixedDegrees) { return morvoFixedDegreesToAngle(fixedDegrees % kFullTurnFixed); }

// Several kinds share a type: 2, 3 and 4 give 1, while 5 and 6 give 2. Kind 0 and kinds from 10 up
// give -1, for no vehicle; a negative script value is a large unsigned one and ends there too.
s32 morvoBoardingType(u32 kind)
{
    static constexpr s32 kTypes[] = {-1, 0, 1, 1, 1, 2, 2, 3, 4, 5};
    return kind < 10 ? kTypes[kind] : -1;
}

void registerVehicleCommands(CommandTable& t)
{
    t.rows[kOpCheckRidingVehicleJump] = checkRidingVehicleJump;
    t.rows[kOpAlterPlayerState] = alterPlayerState;
    t.rows[kOpSetVehicleRotation] = setVehicleRotation;
    t.rows[kOpSetVehiclePosition] = setVehiclePosition;
    t.rows[kOpSetVehicleStayingField] = setVehicleStayingField;
    t.rows[kOpSaveMoonShipPosition] = saveMoonShipPosition;
    t.rows[kOpRestoreMoonShipPosition] = restoreMoonShipPosition;
    t.rows[kOpSetVehicleNodePosition] = setVehicleNodePosition;
}

}  // namespace evt
