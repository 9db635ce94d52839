/*
 * Turns the raw bytes of the place data into records and picks those the page may list. A town's
 * name leads through the town table to a world field and a mark, any other name becomes an entry
 * name, and the resulting entry index gives the kind. That kind decides whether the exploration
 * test applies to the records. Flags and explored floors are asked through functions passed in, so
 * nothing here holds state between calls.
 */
#include "user/world/state/user/menu/page/farsee/farsee_places.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_farsee";
constexpr const char* kSecretFloor = "d12_99";

struct T17Mark {
    s32 flag;
    FixedVec3 mark;
};
// 1.0 with 12 fraction bits: 1475 * kOne is stored as 6041600.
constexpr Fixed32 kOne = 4096;
// The order is a priority: farseeT17Mark returns the first entry whose flag is on, so with 852 and
// 854 both set the mark of 852 wins.
constexpr T17Mark kT17Marks[] = {
    {851, {1475 * kOne, 0, -865 * kOne}},
    {852, {1265 * kOne, 0, 1089 * kOne}},
    {853, {-1165 * kOne, 0, -228 * kOne}},
    {854, {-448 * kOne, 0, -490 * kOne}},
};
constexpr FixedVec3 kT17Default = {-406 * kOne, 0, 543 * kOne};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool farseeReadPlaceList(ByteSpan bytes, FarseePlaceList* out)
{
    u8 prefix = 0, number = 0, count = 0;
    if (!bytes.contains(0, kFarseeHeaderBytes) || !bytes.readU8(0, prefix) || !bytes.readU8(1, number) ||
        !bytes.readU8(2, count))
        return false;
    // Three records need 8 + 36 = 44 bytes. Once this passes, the reads in the loop stay inside
    // the bytes, which is why their results go unchecked. `out` is untouched until then, so a
    // refused list leaves the caller's data as it was.
    if (!bytes.contains(kFarseeHeaderBytes, u64{kFarseeRecordBytes} * count)) return false;
    out->prefix = static_cast<char>(prefix);
    out->mapNumber = number;
    out->records.clear();
    for (u32 i = 0; i < count; ++i) {
        const u64 at = kFarseeHeaderBytes + u64{kFarseeRecordBytes} * i;
        FarseeRecord r{};
        bytes.readU32(at, r.number);
        bytes.readU32(at + 4, r.nameMessage);
        bytes.readU32(at + 8, r.flag);
        out->records.push_back(r);
    }
    return true;
}

TownLookup farseeFindTown(ByteSpan bytes, const char* mapName, u8* field, FixedVec3* mark)
{
    u8 count = 0, format = 0;
    if (!bytes.readU8(0, count) || !bytes.readU8(1, format) || format != kTownFormatMark) return TownLookup::kBadFormat;
    if (!mapName || mapName[0] != 't' || !isDigit(mapName[1]) || !isDigit(mapName[2])) return TownLookup::kMissing;
    const u32 town = static_cast<u32>((mapName[1] - '0') * 10 + (mapName[2] - '0'));
    for (u32 i = 0; i < count; ++i) {
        const u64 at = kTownHeaderBytes + u64{kTownRecordBytes} * i;
        u8 number = 0, world = 0;
        u32 x = 0, z = 0;
        // A table cut short ends the search and is reported as kMissing, not kBadFormat. The field
        // number is handed on unchecked; farseeLoadPlaces tests its range.
        if (!bytes.readU8(at, number) || !bytes.readU8(at + 1, world) || !bytes.readU32(at + 4, x) ||
            !bytes.readU32(at + 8, z))
            break;
        if (number != town) continue;
        *field = world;
        *mark = {static_cast<Fixed32>(x), 0, static_cast<Fixed32>(z)};
        return TownLookup::kFound;
    }
    return TownLookup::kMissing;
}

bool farseeEntryName(const char* mapName, char out[16])
{
    // Tested from left to right, a short name fails at its terminator before a later character is
    // read. "d12_03" gives "d12.bbd".
    if (!mapName || !mapName[0] || !isDigit(mapName[1]) || !isDigit(mapName[2])) return false;
    std::snprintf(out, 16, "%c%02d.bbd", mapName[0], (mapName[1] - '0') * 10 + (mapName[2] - '0'));
    return true;
}

u32 farseeKindOfEntry(u32 entryIndex)
{
    // Entry 19 gives 1, while 17 and 21 both give 3.
    return entryIndex >= kFarseeFirstFieldEntry && entryIndex < kFarseeFirstFieldEntry + 3
               ? entryIndex - kFarseeFirstFieldEntry
               : kFarseeKindDungeon;
}

bool farseeIsT17(const char* mapName) { return mapName && std::strncmp(mapName, "t17", 3) == 0; }

FixedVec3 farseeT17Mark(bool (*flagOn)(s32 flag))
{
    for (const T17Mark& m : kT17Marks)
        if (flagOn(m.flag)) return m.mark;
    return kT17Default;
}

void farseeFloorName(const FarseePlaceList& list, const FarseeRecord& record, char out[16])
{
    std::snprintf(out, 16, "%c%02u_%02u", list.prefix, static_cast<u32>(list.mapNumber), record.number);
}

std::vector<u32> farseeListedRecords(const FarseePlaceList& list, u32 kind, bool (*flagOn)(s32 flag),
                                     bool (*explored)(const char* floorName))
{
    std::vector<u32> listed;
    for (u32 i = 0; i < list.records.size(); ++i) {
        const FarseeRecord& r = list.records[i];
        // kFarseeNoFlag is compared first because it also exceeds the signed range. Another value
        // above 0x7FFFFFFF hides the record without asking flagOn.
        if (r.flag != kFarseeNoFlag && (r.flag > 0x7FFFFFFF || !flagOn(static_cast<s32>(r.flag)))) continue;
        if (kind == kFarseeKindDungeon) {
            char name[16];
            farseeFloorName(list, r, name);
            const bool secret = std::strcmp(name, kSecretFloor) == 0;
            // The secret floor depends on its own flag instead of exploration, so having visited
            // it is not enough to list it.
            if (secret ? !flagOn(kSecretFloorFlag) : !explored(name)) continue;
        }
        // Tested before the push: the 30th place still fits and the 31st is fatal.
        if (listed.size() >= kFarseeMaxListed) ORV_PANIC(kSrc, "vector size over.");
        listed.push_back(i);
    }
    return listed;
}

}  // namespace world
