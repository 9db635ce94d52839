/*
 * Runs the script commands that move the player to another map and those that place or tune the
 * triggers for it. A warp writes the map name, position and direction into the field's root,
 * appends the states that carry out the jump and marks the event node as leaving the field.
 * Trigger commands either create a map-jump object or find one by name and edit its record, so the
 * object must have been created first. Operands are read in full before anything changes, and a
 * faulted read ends the command there.
 */
#include "user/event/cast/map_jump_commands.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "user/egs/stage_mng.h"
#include "user/event/cast/cast_objects.h"
#include "user/event/cast/field_nodes.h"
#include "user/event/cast/morvo_commands.h"
#include "user/script/script_machine.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr s32 kFixedOne = 4096;

// Subtracting as unsigned avoids signed overflow: 4096 becomes -4096, and the lowest s32 comes
// back as itself.
s32 negate(s32 v) { return static_cast<s32>(0u - static_cast<u32>(v)); }

// Trigger destinations and the place of a trigger object carry z with the opposite sign; warps,
// history entries and box corners are used as read.
FixedVec3 readPosition(VMContext& c, bool zNegated)
{
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    return {x, y, zNegated ? negate(z) : z};
}

// A history record for the map name; a name too long for the record leaves it empty (and
// says so).
world::MapJumpRecord jumpRecord(const char* map, const FixedVec3& position, u16 yaw)
{
    world::MapJumpRecord record;
    if (!record.setMapName(map)) std::printf("map jump: map name \"%.31s\" too long, left empty\n", map);
    record.position = position;
    record.direction[0] = 0;
    record.direction[1] = yaw;
    record.direction[2] = 0;
    return record;
}

// The search is limited to the map-jump type, which is what makes the downcast valid. The what
// text only names the pointer in the panic.
object::MapJumpObject* findJumpObject(const char* name, const char* what)
{
    object::MapObject* found = object::findMapObjectByName(name, object::MapJumpObject::classTypeId());
    if (found == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (%s)", what);
    return static_cast<object::MapJumpObject*>(found);
}

world::WSCVehicle& vehicleNode()
{
    auto* node = static_cast<world::WSCVehicle*>(morvoRoot().wscFindNode("vehicle"));
    if (node == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (wscv)");
    return *node;
}

void warp(VMContext& c, bool worldMap)
{
    const char* map = c.readString();
    const FixedVec3 position = readPosition(c, false);
    const u32 direction = c.readU32();
    const u32 kind = c.readU32();
    // This operand is unused but still consumed, so that the script stays in step.
    c.readU16();
    if (c.faulted()) return;
    const u16 yaw = morvoCompassYaw(direction);
    const s32 type = morvoVehicleType(kind);
    // A world warp sets the vehicle type whatever it is; a plain warp leaves the current one alone
    // when the type comes out as on foot or 0.
    if (worldMap || (type != world::WSCVehicle::kOnFoot && type != 0)) vehicleNode().wscSetVehicleType(type);
    world::WorldStateContext& root = morvoRoot();
    // The destination is complete in the root before any state is scheduled, so it is there
    // whenever those states run.
    root.wscSetMapName(map);
    root.position = position;
    root.direction[0] = 0;
    root.direction[1] = yaw;
    root.direction[2] = 0;
    // Already faded out (an event closed the screens): no leaving effect.
    if (GX_GetMainBrightness() == 0) morvoSchedule("world mapjump direction");
    // States are appended in call order, so the jump stands ahead of the prepare state, and the
    // leaving effect, if scheduled, ahead of both.
    morvoSchedule("world mapjump");
    morvoSchedule("world prepare");
    morvoEventNode().leavesField = 1;
}

void mapWarp(VMContext& c) { warp(c, false); }
void mapWarpWorld(VMContext& c) { warp(c, true); }

void printVector(const char* label, const FixedVec3& v)
{
    // Coordinates are fixed point with 4096 as one, so 6144 prints as 1.500.
    std::printf("%s%.3f, %.3f, %.3f\n", label, v.x / static_cast<double>(kFixedOne),
                v.y / static_cast<double>(kFixedOne), v.z / static_cast<double>(kFixedOne));
}

// Inside and outside triggers take the same operands and differ only in the last argument of the
// create call, 1 or 0. Only the destination has its z negated; corners a and b go through
// unchanged.
void setBoxMapJump(VMContext& c, bool inside)
{
    const char* name = c.readString();
    const char* map = c.readString();
    const FixedVec3 position = readPosition(c, true);
    const u32 direction = c.readU32();
    const FixedVec3 a = readPosition(c, false);
    const FixedVec3 b = readPosition(c, false);
    if (c.faulted()) return;
    const u16 yaw = morvoCompassYaw(direction);
    std::printf("obj name    = %s\n", name);
    std::printf("map name    = %s\n", map);
    printVector("jump pos    = ", position);
    std::printf("rotation idx = %d\n", yaw);
    printVector("v1           = ", a);
    printVector("v2           = ", b);
    std::printf("[CAST_COMMAND_END]\n");
    const s32 rotation[3] = {0, yaw, 0};
    morvoCreateMapJumpObject(name, map, position, a, b, rotation, inside ? 1 : 0);
}

void setInsideMapJump(VMContext& c) { setBoxMapJump(c, true); }
void setOutsideMapJump(VMContext& c) { setBoxMapJump(c, false); }

void setMapJumpObject(VMContext& c)
{
    const char* name = c.readString();
    const char* map = c.readString();
    const FixedVec3 destination = readPosition(c, true);
    c.readU32();
    c.readU32();
    c.readU32();
    const FixedVec3 place = readPosition(c, true);
    if (c.faulted()) return;
    // The object stands at the given place; its box is parked where the player never reaches.
    const FixedVec3 parked{kParkedJumpBoxCentre, kParkedJumpBoxCentre, kParkedJumpBoxCentre};
    const s32 rotation[3] = {0, 0, 0};
    morvoCreateMapJumpObject(name, map, destination, parked, parked, rotation, 1);
    // The create call takes the box corners but not the standing place, so the object is looked up
    // again under its name and moved. This has to follow the creation, since a name that is not
    // found panics.
    findJumpObject(name, "mjo")->moSetPosition(place);
}

void setMapJumpDestination(VMContext& c)
{
    const char* map = c.readString();
    const FixedVec3 position = readPosition(c, true);
    const u32 direction = c.readU32();
    if (c.faulted()) return;
    // The destination goes to the map-jump node here, not into the root as with a warp, and no
    // state is scheduled, so this command alone starts no jump.
    auto* node = static_cast<world::WSCMapJump*>(morvoRoot().wscFindNode("wscmj"));
    if (node == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (wscmj)");
    const s32 rotation[3] = {0, morvoCompassYaw(direction), 0};
    node->wscSetJumpTarget(map, position, rotation);
}

void pushMapJumpHistory(VMContext& c)
{
    const char* map = c.readString();
    const FixedVec3 position = readPosition(c, false);
    const u32 direction = c.readU32();
    if (!c.faulted()) morvoGetMapJumpHistory().push(jumpRecord(map, position, morvoCompassYaw(direction)));
}

void resetMapJumpHistory(VMContext& c)
{
    c.readU32();
    c.readU32();
    c.readU32();
    if (!c.faulted()) morvoGetMapJumpHistory().reset();
}

void setMapjumpBGMOperation(VMContext& c)
{
    const char* name = c.readString();
    const u32 flag = c.readU32();
    const u16 value = c.readU16();
    c.readU16();
    if (c.faulted()) return;
    world::MapJumpRecord& record = findJumpObject(name, "p")->getRecord();
    // Any nonzero flag is stored as 1, while the slot value is kept as read.
    record.stopMusic = flag != 0 ? 1 : 0;
    record.musicSlot = value;
}

void setMapJumpObjectEntry(VMContext& c)
{
    // The entry string comes before the object's name, the reverse of the order in the music
    // command; swapping the reads would search for an object under the material's name.
    const char* entry = c.readString();
    const char* name = c.readString();
    const u32 a = c.readU32();
    const u32 b = c.readU32();
    c.readU32();
    if (c.faulted()) return;
    world::MapJumpRecord& record = findJumpObject(name, "p")->getRecord();
    record.soundArchive = static_cast<s32>(a);
    record.soundNumber = static_cast<s32>(b);
    // Both sound numbers are already stored at this point, so a name that is too long loses only
    // the door material.
    if (!record.setDoorMaterial(entry)) std::printf("map jump: door material \"%.31s\" too long, ignored\n", entry);
}

void setMapJumpObjectName(VMContext& c)
{
    const char* attribute = c.readString();
    const char* name = c.readString();
    c.readU32();
    if (c.faulted()) return;
    world::MapJumpRecord& record = findJumpObject(name, "p")->getRecord();
    if (!record.setJumpAttribute(attribute))
        std::printf("map jump: attribute \"%.31s\" too long, ignored\n", attribute);
}

void addMapJumpObjectPair(VMContext& c)
{
    const char* name = c.readString();
    const u16 a = c.readU16();
    const u16 b = c.readU16();
    c.readU32();
    if (c.faulted()) return;
    object::MapJumpObject* object = findJumpObject(name, "pmjo");
    // A full list stops the program instead of dropping the pair. The check must come before the
    // add, so that the count never goes past kMax from here.
    if (object->flagPairs().count >= object::JumpFlagPairs::kMax) ORV_PANIC(kSrc, "map jump pair list is full");
    object->addFlagPair(a, b);
}

void scheduleWorldState(VMContext& c)
{
    const char* state = c.readString();
    // Five unused words follow the state name and are consumed to reach the next command.
    for (u32 i = 0; i < 5; ++i) c.readU32();
    if (c.faulted()) return;
    morvoSchedule(state);
    // The field is marked as being left whichever state was named, just as after a warp.
    morvoEventNode().leavesField = 1;
}

void checkMapNameJump(VMContext& c)
{
    const char* name = c.readString();
    const u32 equal = c.readU32();
    const u32 target = c.readU32();
    if (c.faulted()) return;
    const char* current = morvoRoot().wscGetMapName();
    // Only the operand's length is compared, so a prefix matches.
    const bool match = std::strncmp(current, name, std::strlen(name)) == 0;
    // The equal operand picks the sense of the test: on map "town01" the operand "town" matches,
    // so a nonzero equal jumps and 0 lets the script go on.
    if (match == (equal != 0)) c.jump(target);
}

void changeStage(VMContext& c)
{
    const char* stage = c.readString();
    if (c.faulted()) return;
    CStageMng& stages = CStageMng::instance();
    // The current stage is released before the next one is set, so the release cannot hit the new
    // stage.
    stages.releaseStage();
    stages.setStage(stage, 0, true);
}

void goTitle(VMContext&)
{
    morvoEventNode().leavesField = 1;
    morvoSchedule("go title");
}

// Nothing is set in the stage's place, so a script that needs one afterwards has to issue a stage
// change.
void releaseStageMap(VMContext&) { CStageMng::instance().releaseStage(); }

}  // namespace

// Rows are indexed by opcode, so the table must reach at least row 443, the highest of this
// family.
void registerMapJumpCommands(CommandTable& t)
{
    t.rows[kOpPushMapJumpHistory] = pushMapJumpHistory;
    t.rows[kOpResetMapJumpHistory] = resetMapJumpHistory;
    t.rows[kOpMapWarp] = mapWarp;
    t.rows[kOpMapWarpWorld] = mapWarpWorld;
    t.rows[kOpCheckMapNameJump] = checkMapNameJump;
    t.rows[kOpChangeStage] = changeStage;
    t.rows[kOpGoTitle] = goTitle;
    t.rows[kOpReleaseStageMap] = releaseStageMap;
    t.rows[kOpSetMapJumpObject] = setMapJumpObject;
    t.rows[kOpSetInsideMapJump] = setInsideMapJump;
    t.rows[kOpSetOutsideMapJump] = setOutsideMapJump;
    t.rows[kOpSetMapjumpBGMOperation] = setMapjumpBGMOperation;
    t.rows[kOpSetMapJumpObjectName] = setMapJumpObjectName;
    t.rows[kOpSetMapJumpObjectEntry] = setMapJumpObjectEntry;
    t.rows[kOpSetMapJumpDestination] = setMapJumpDestination;
    t.rows[kOpScheduleWorldState] = scheduleWorldState;
    t.rows[kOpAddMapJumpObjectPair] = addMapJumpObjectPair;
}

}  // namespace evt
