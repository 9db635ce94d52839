/*
 * Builds the archive file names that belong to a map and swaps macro names for real maps. A
 * generator forwards through its pointer to one shared object, whose cast-list, map-script and
 * message calls end in mapFileName, where wsMapKind picks the pattern; the global script's name is
 * fixed. wsResolveMapJumpMacro instead changes the context's map name and adjusts the vehicle or
 * map-jump node. A macro has to be resolved before its name is used for files: "goto_moon" starts
 * with g, counts as MapKind::Other and yields no file name.
 */
#include "user/world/state/user/flow/event_file_name.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/flow/event_file_name";

void checkArguments(const char* mapName, const char* buffer)
{
    if (!mapName) ORV_PANIC(kSrc, "Pointer must not be NULL (map_name)");
    if (!buffer) ORV_PANIC(kSrc, "Pointer must not be NULL (buffer)");
}

// "<name><extension>" for towns and dungeons, "f<d><d><extension>" for field maps.
void mapFileName(const char* mapName, char* buffer, const char* extension)
{
    checkArguments(mapName, buffer);
    switch (wsMapKind(mapName)) {
    case MapKind::Town:
    case MapKind::Dungeon:
        std::snprintf(buffer, kEventFileNameBytes, "%s%s", mapName, extension);
        break;
    // "f05_02" becomes "f05.script.lz", so field maps that agree in their first three characters
    // share one set of files.
    case MapKind::Field:
        // A name shorter than three characters ends at its terminator.
        std::snprintf(buffer, kEventFileNameBytes, "f%.2s%s", mapName + 1, extension);
        break;
    case MapKind::Other:
        break;
    }
}

// Holds no data, so every generator can point at this one object and none has to free it.
const EventFileNameGeneratorImplMassFile kMassFileNames;
}  // namespace

// An empty name is Other because its first character is the terminator. Null is accepted here,
// while the file-name calls panic on it before they get this far.
MapKind wsMapKind(const char* mapName)
{
    if (!mapName) return MapKind::Other;
    switch (mapName[0]) {
    case 'f': return MapKind::Field;
    case 't': return MapKind::Town;
    case 'd': return MapKind::Dungeon;
    default: return MapKind::Other;
    }
}

void EventFileNameGeneratorImplMassFile::castListName(const char* mapName, char* buffer) const
{
    mapFileName(mapName, buffer, ".hich.lz");
}

void EventFileNameGeneratorImplMassFile::mapScriptName(const char* mapName, char* buffer) const
{
    mapFileName(mapName, buffer, ".script.lz");
}

void EventFileNameGeneratorImplMassFile::globalScriptName(const char* mapName, char* buffer) const
{
    // The map name does not enter the result, yet a null one is still fatal, as in the other
    // calls.
    checkArguments(mapName, buffer);
    std::snprintf(buffer, kEventFileNameBytes, "%s", "global.script.lz");
}

void EventFileNameGeneratorImplMassFile::mapMessageName(const char* mapName, char* buffer) const
{
    mapFileName(mapName, buffer, ".msd.lz");
}

EventFileNameGenerator::EventFileNameGenerator() : m_impl(&kMassFileNames) {}

namespace {
constexpr s32 kMoonShip = 3;

template <typename T>
T* findNode(WorldStateContext* root, const char* name)
{
    return static_cast<T*>(root->wscFindNode(name));
}
}  // namespace

bool wsResolveMapJumpMacro(WorldStateContext* root)
{
    if (!root) ORV_PANIC(kSrc, "Pointer must not be NULL (context)");
    auto* vehicle = findNode<WSCVehicle>(root, "vehicle");
    if (!vehicle) ORV_PANIC(kSrc, "Pointer must not be NULL (wscv)");
    auto* mapJump = findNode<WSCMapJump>(root, "wscmj");
    if (!mapJump) ORV_PANIC(kSrc, "Pointer must not be NULL (wscmj)");

    const char* name = root->mapName;
    if (std::strcmp(name, "back_from_ombrask") == 0) {
        const s32 stay = vehicle->wscVehicleStayingMap(kMoonShip);
        // The map the ship stays on picks the field: 0 gives "f00", 2 gives "f02". The jump then
        // lands at the ship's own position.
        if (stay == 0) root->wscSetMapName("f00");
        else if (stay == 2) root->wscSetMapName("f02");
        root->position = vehicle->wscGetVehiclePosition(kMoonShip);
    } else if (std::strcmp(name, "goto_moon") == 0) {
        root->wscSetMapName("f02");
        mapJump->travelDirection = 0;
    } else if (std::strcmp(name, "goto_earth") == 0) {
        root->wscSetMapName("f00");
        mapJump->travelDirection = 1;
    } else if (std::strcmp(name, "come_from_moon") == 0) {
        // The "come_from" names state the origin, so the target is the opposite field: from the
        // moon to "f00", like "goto_earth", but setting the vehicle type instead of a travel
        // direction.
        vehicle->wscSetVehicleType(kMoonShip);
        root->wscSetMapName("f00");
    } else if (std::strcmp(name, "come_from_earth") == 0) {
        vehicle->wscSetVehicleType(kMoonShip);
        root->wscSetMapName("f02");
    } else if (std::strcmp(name, "d12_99") == 0) {
        root->wscSetMapName("d12_17");
    } else {
        std::printf("mapjump macro not found [ %s ]\n", name);
        return false;
    }
    return true;
}

}  // namespace world
