// Writers of the two debug-jump files: map-jump entries ("t00_00.mj" and so on, 16 bytes)
// and event-jump entries (a whole start state), each packed into a MASS archive.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

struct MapJumpSpec {
    std::string entryName;  // "<kind><map>_<room>.mj"
    std::string mapName;    // at most 7 characters
    s16 x = 0, y = 0, z = 0;
};
std::vector<u8> MapJumpEntryBytes(const MapJumpSpec& spec);

struct EventJumpMemberSpec {
    s32 characterId = 0;
    s32 level = -1;
    s32 equipment[5] = {-1, -1, -1, -1, -1};
};
struct EventJumpVehicleSpec {
    s32 vehicleId = 0;
    std::string stayMap;
    s32 x = 0, y = 0, z = 0;
};
struct EventJumpSpec {
    std::string mapFirst, mapSecond;  // the map name is first + "_" + second
    s32 x = 0, y = 0, z = 0;
    s32 money = 0;
    std::vector<s32> items;
    std::vector<EventJumpMemberSpec> members;
    std::vector<s32> flags;
    std::vector<EventJumpVehicleSpec> vehicles;
};
// The entry as written (texts of any length: tests write over-long ones on purpose).
std::vector<u8> EventJumpEntryBytes(const EventJumpSpec& spec);

// A MASS archive of map-jump entries, named by their entry names.
std::vector<u8> MapJumpArchive(const std::vector<MapJumpSpec>& entries);
// A MASS archive of event-jump entries in order; an empty byte list makes an empty entry.
std::vector<u8> EventJumpArchive(const std::vector<std::vector<u8>>& entries);

}  // namespace orvtool
