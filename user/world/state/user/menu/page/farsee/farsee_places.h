// The map view's place lists ("/FARSEE.dat"): which entry serves a map, the town table that
// gives a town's world field and mark, the place list records, and which places are listed.
// The readers work on the bytes of one entry and check every record against them.
#pragma once

#include <vector>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace world {

inline constexpr u32 kFarseeFirstFieldEntry = 18;  // entries 18-20: the three world fields
inline constexpr u32 kFarseeTownEntry = 21;        // "town.bbd"
inline constexpr u32 kFarseeKindDungeon = 3;
inline constexpr u32 kFarseeMaxListed = 30;
inline constexpr u32 kFarseeNoFlag = 0xFFFFFFFF;
inline constexpr u32 kFarseeHeaderBytes = 8;
inline constexpr u32 kFarseeRecordBytes = 12;
inline constexpr u32 kTownHeaderBytes = 12;
inline constexpr u32 kTownRecordBytes = 12;
inline constexpr u8 kTownFormatMark = 0xFF;
inline constexpr s32 kSecretFloorFlag = 977;  // "d12_99" is listed only with it on

struct FarseeRecord {
    u32 number;       // dungeon: the floor; world field: the world mark's number (1 = first)
    u32 nameMessage;  // in "/morvo_farseeo.msd"
    u32 flag;         // bank 0 event flag that must be on, kFarseeNoFlag for none
};

struct FarseePlaceList {
    char prefix = 0;
    u8 mapNumber = 0;
    std::vector<FarseeRecord> records;
};

// Reads a place list. False when the bytes end before the header or before the records its
// count announces (the list is then refused as a whole).
bool farseeReadPlaceList(ByteSpan bytes, FarseePlaceList* out);

enum class TownLookup { kFound, kMissing, kBadFormat };
// The town's world field and mark (x, z) from "town.bbd" for a map name "tNN...". Records
// past the bytes held are not read.
TownLookup farseeFindTown(ByteSpan bytes, const char* mapName, u8* field, FixedVec3* mark);

// The entry name of a map that is not a town: "%c%02d.bbd" (c the first letter, the number
// the next two digits); false when the name is too short.
bool farseeEntryName(const char* mapName, char out[16]);
// 0-2 for the field entries 18-20, 3 (a dungeon) for every other entry.
u32 farseeKindOfEntry(u32 entryIndex);

// Town "t17" takes its mark from event flags 851-854, the first that is on.
FixedVec3 farseeT17Mark(bool (*flagOn)(s32 flag));
bool farseeIsT17(const char* mapName);

// The floor name "%c%02d_%02d" of a dungeon record.
void farseeFloorName(const FarseePlaceList& list, const FarseeRecord& record, char out[16]);

// The records shown: the flag on (or none); for a dungeon also an explored floor, or
// "d12_99" with flag 977 on. Fatal "vector size over." past 30 places.
std::vector<u32> farseeListedRecords(const FarseePlaceList& list, u32 kind, bool (*flagOn)(s32 flag),
                                     bool (*explored)(const char* floorName));

}  // namespace world
