// The two debug-jump data files and their readers. Both readers take the bytes of one archive
// entry and check every count, length and size against them: an entry that runs short, holds
// a count beyond its table or a text longer than its field is refused, never read past.
//
// "<kind><map>_<room>.mj" in "/TEST/DEBUGJUMP.dat" (16 bytes, little-endian):
//   0 map name (8 bytes, zero-terminated), 8 x, 10 y, 12 z (s16, whole units), 14 unused.
// Entry n of "/TEST/EVENTJUMP.dat" (little-endian, numbers s32; a text is {u16 unused;
// s16 length; the characters, no terminator}):
//   text map name first half (<= 7), text second half (<= 7), x, y, z, money,
//   item count (0-128) and ids, member count (0-5) and per member {character, level (-1
//   keeps it), five equipment ids (-1 none)}, flag count (0-1024) and flag numbers,
//   vehicle count (0-4) and per vehicle {id, text stay map (<= 7), x, y, z}.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace world {

inline constexpr const char* kMapJumpArchive = "/TEST/DEBUGJUMP.dat";
inline constexpr const char* kEventJumpArchive = "/TEST/EVENTJUMP.dat";

// Whole units of the files become fixed point by this factor.
inline constexpr s32 kJumpUnit = 4096;

inline constexpr u32 kMapJumpEntryBytes = 16;
// Entries of 16 to 127 bytes are accepted (only the first 16 are used).
inline constexpr u32 kMapJumpEntryLimit = 127;
inline constexpr u32 kMapJumpNameBytes = 8;

struct MapJumpEntry {
    char mapName[kMapJumpNameBytes] = {};  // at most 7 characters
    FixedVec3 position = {};
};

// Fills out from one entry. False when size is below 16 or above 127, or the map name has
// no terminator within its 8 bytes.
bool parseMapJumpEntry(const u8* data, u32 size, MapJumpEntry* out);

inline constexpr u32 kEventJumpTextLimit = 7;      // each half of the map name, a stay map
inline constexpr u32 kEventJumpMapNameBytes = 16;  // "%s_%s"
inline constexpr u32 kEventJumpItemLimit = 128;
inline constexpr u32 kEventJumpMemberLimit = 5;
inline constexpr u32 kEventJumpFlagLimit = 1024;
inline constexpr u32 kEventJumpVehicleLimit = 4;
inline constexpr u32 kEquipSlots = 5;
inline constexpr s32 kJumpFlagCount = 1000;    // flags of bank 0
inline constexpr s32 kJumpCharacterCount = 15;
inline constexpr s32 kKeepLevel = -1;
inline constexpr s32 kNoEquipment = -1;

struct EventJumpMember {
    s32 characterId = 0;
    s32 level = kKeepLevel;
    s32 equipment[kEquipSlots] = {kNoEquipment, kNoEquipment, kNoEquipment, kNoEquipment, kNoEquipment};
};

struct EventJumpVehicle {
    s32 vehicleId = 0;
    char stayMap[kEventJumpTextLimit + 1] = {};
    FixedVec3 position = {};
};

struct EventJumpEntry {
    char mapName[kEventJumpMapNameBytes] = {};
    FixedVec3 position = {};
    s32 money = 0;
    u32 itemCount = 0;
    s32 items[kEventJumpItemLimit] = {};
    u32 memberCount = 0;
    EventJumpMember members[kEventJumpMemberLimit];
    u32 flagCount = 0;
    s32 flags[kEventJumpFlagLimit] = {};
    u32 vehicleCount = 0;
    EventJumpVehicle vehicles[kEventJumpVehicleLimit];
};

// Why an event-jump entry was refused; the text is the message the fatal check shows.
enum class EventJumpError : u8 {
    kNone,
    kTruncated,    // the entry ends inside a field
    kTextTooLong,  // a text longer than 7 characters, or a negative length
    kItemOver,     // item count beyond 128 (or negative)
    kMemberOver,   // member count beyond 5 (or negative)
    kFlagOver,     // flag count beyond 1024 (or negative)
    kVehicleOver,  // vehicle count beyond 4 (or negative)
    kBadFlag,      // a flag number outside bank 0's 0-999
    kBadMember,    // a character id outside 0-14
};
const char* eventJumpErrorText(EventJumpError error);

EventJumpError parseEventJumpEntry(const u8* data, u32 size, EventJumpEntry* out);

// The world number of a vehicle's stay map: the third character's digit for a name "f?0",
// "f?1" or "f?2", else -1.
s32 jumpStayWorld(const char* mapName);

}  // namespace world
