/*
 * Copies the field's state from the world state tree into the game parameters, and back. Storing
 * looks up the vehicle and map-jump nodes by name, cuts each angle to 16 bits and marks the field
 * as stored at the end. Restoring gets its nodes from the caller, widens the angles again and
 * allows for unterminated names and map numbers out of range. The two functions mirror each other,
 * so a value added to one needs its counterpart in the other.
 */
#include "user/world/state/field_state_store.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/field_state_store";

// Keeps the low 16 bits of each angle: 65636 is stored as 100 and -1 as 65535. widen() does not
// restore the sign, so that -1 comes back as 65535.
void narrow(const s32 in[3], u16 out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = static_cast<u16>(in[i]);
}

void widen(const u16 in[3], s32 out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = in[i];
}

// The save holds 16-byte names that need not be terminated.
void copySavedName(char* out, std::size_t outBytes, const char* saved)
{
    std::memset(out, 0, outBytes);
    // The length is bounded because a name that fills all its bytes has no terminator to stop at.
    const std::size_t n = strnlen(saved, gp::kNameBytes);
    // The buffer is already zeroed, so copying at most outBytes - 1 bytes leaves a terminator: an
    // unterminated 16-byte name in a 16-byte buffer keeps its first 15 characters.
    std::memcpy(out, saved, n < outBytes ? n : outBytes - 1);
}

WSCMapJump& mapJumpNode(WorldStateContext& root)
{
    // The root's own name is tested first, so a root that is itself the map-jump node is accepted.
    // The cast below is unchecked: the name alone vouches for the type.
    WorldStateContextNode* node = std::strcmp(root.wscGetName(), "wscmj") == 0 ? &root : root.wscFindNode("wscmj");
    if (!node) ORV_PANIC(kSrc, "Pointer must not be NULL (wscmj)");
    return static_cast<WSCMapJump&>(*node);
}

WSCVehicle& vehicleNode(WorldStateContext& root)
{
    WorldStateContextNode* node = root.wscFindNode("vehicle");
    if (!node) ORV_PANIC(kSrc, "Pointer must not be NULL (vehicle)");
    return static_cast<WSCVehicle&>(*node);
}
}  // namespace

void WorldStateContext::wscStoreFieldState() { wscStoreFieldStateTo(*this, *gpGetGameParameter()); }

void wscStoreFieldStateTo(WorldStateContext& root, GameParameter& gp)
{
    // Looked up before the first write, so a tree without this node stops with gp still untouched.
    WSCVehicle& vehicle = vehicleNode(root);
    gp.setMapName(root.mapName);
    gp.setPartyPosition(root.position);
    u16 angles[3];
    narrow(root.direction, angles);
    gp.setPartyDirection(angles);
    for (u32 type = 0; type < WSCVehicle::kVehicleCount; ++type) {
        const s32 t = static_cast<s32>(type);
        gp.setVehiclePosition(type, vehicle.wscGetVehiclePosition(t));
        narrow(vehicle.wscGetVehicleRotation(t), angles);
        gp.setVehicleDirection(type, angles);
        // The map number is cut to one byte. A value of -1 would be saved as 255, which the range
        // test in wscRestoreFieldStateFrom then skips.
        gp.setVehicleField(type, static_cast<u8>(vehicle.wscVehicleStayingMap(t)));
    }
    const WSCMapJump& jump = mapJumpNode(root);
    gp.setJumpNodeName(jump.targetName);
    gp.setJumpPosition(jump.targetPosition);
    narrow(jump.targetDirection, angles);
    gp.setJumpDirection(angles);
    // Position B shares its bytes with vehicle 4's position in the saved block, so it is
    // written after the vehicle table, as the block's layout requires.
    FixedVec3 position;
    vehicle.wscGetParkedPosition(&position);
    gp.setVehiclePositionA(position);
    vehicle.wscGetMoonShipFirstPosition(&position);
    gp.setVehiclePositionB(position);
    vehicle.wscGetMoonShipSecondPosition(&position);
    gp.setVehiclePositionC(position);
    gp.setOmbraskPosOffsetOnMoonChip(vehicle.wscGetMoonShipOffset());
    gp.setVehicleContextByteA(vehicle.wscGetMoonShipChip(0));
    gp.setVehicleContextByteB(vehicle.wscGetMoonShipChip(1));
    const u16 zeroAngles[3] = {0, 0, 0};
    // Each slot is overwritten with the empty-record name and zeros, so nothing from an earlier
    // store remains in it.
    for (u32 i = 0; i < gp::kHiddenItemCount; ++i) {
        gp.setHiddenItemName(i, kEmptyJumpRecordName);
        gp.setHiddenItemPosition(i, FixedVec3{});
        gp.setHiddenItemDirection(i, zeroAngles);
    }
    gp.setFieldStored();
}

void wscRestoreFieldStateFrom(WorldStateContext& root, WSCMapJump& jump, WSCVehicle& vehicle, const GameParameter& gp)
{
    const char* mapName = gp.getMapName();
    if (!mapName) ORV_PANIC(kSrc, "map name is NULL!!");
    copySavedName(root.mapName, sizeof root.mapName, mapName);
    root.position = gp.getPartyPosition();
    u16 angles[3];
    gp.getPartyDirection(angles);
    widen(angles, root.direction);

    // The saved name goes through a local buffer so that the setter gets a terminated string.
    char target[WSCMapJump::kTargetNameBytes];
    copySavedName(target, sizeof target, gp.getJumpNodeName());
    s32 direction[3];
    gp.getJumpDirection(angles);
    widen(angles, direction);
    jump.wscSetJumpTarget(target, gp.getJumpPosition(), direction);

    for (u32 type = 0; type < WSCVehicle::kVehicleCount; ++type) {
        const s32 t = static_cast<s32>(type);
        vehicle.wscSetVehiclePosition(t, gp.getVehiclePosition(type));
        gp.getVehicleDirection(type, angles);
        widen(angles, direction);
        vehicle.wscSetVehicleRotation(t, direction);
        // A damaged save's map number would stop the game in the setter: such a vehicle
        // keeps the map it had.
        const u8 map = gp.getVehicleField(type);
        if (map < 3) vehicle.wscSetVehicleStayingMap(t, map);
    }
    vehicle.wscSetParkedPosition(gp.getVehiclePositionA());
    vehicle.wscSetMoonShipFirstPosition(gp.getVehiclePositionB());
    vehicle.wscSetMoonShipSecondPosition(gp.getVehiclePositionC());
    vehicle.wscSetMoonShipOffset(gp.getOmbraskPosOffsetOnMoonChip());
    vehicle.wscSetMoonShipChip(gp.getVehicleContextByteA(), gp.getVehicleContextByteB());
}

}  // namespace world
