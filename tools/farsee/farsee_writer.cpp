/*
 * Lays out place lists and the town table as byte vectors and packs them into one archive.
 * Position matters: the dungeon lists are padded to a fixed number of slots, so the field lists
 * and the town table keep their entry numbers however few dungeons are given.
 */
#include "tools/farsee/farsee_writer.h"

#include <cstdio>

#include "tools/common/byte_writer.h"
#include "tools/mass/mass_writer.h"

namespace orvtool {

namespace {
constexpr u32 kDungeonSlots = 18;
}

std::vector<u8> WriteFarseePlaceList(char prefix, u8 mapNumber, const std::vector<FarseeRecordDesc>& records, int count)
{
    std::vector<u8> b(8 + 12 * records.size(), 0);
    le::PutU8(b, 0, static_cast<u8>(prefix));
    le::PutU8(b, 1, mapNumber);
    // A negative count means the real number of records. Only the low byte is stored, so 256
    // records would be written as 0.
    le::PutU8(b, 2, static_cast<u8>(count < 0 ? records.size() : static_cast<u32>(count)));
    for (std::size_t i = 0; i < records.size(); ++i) {
        le::PutU32(b, 8 + 12 * i, records[i].number);
        le::PutU32(b, 12 + 12 * i, records[i].nameMessage);
        le::PutU32(b, 16 + 12 * i, records[i].flag);
    }
    return b;
}

std::vector<u8> WriteFarseeTownTable(const std::vector<FarseeTownDesc>& towns, u8 mark)
{
    std::vector<u8> b(12 + 12 * towns.size(), 0);
    le::PutU8(b, 0, static_cast<u8>(towns.size()));
    le::PutU8(b, 1, mark);
    for (std::size_t i = 0; i < towns.size(); ++i) {
        le::PutU8(b, 12 + 12 * i, towns[i].town);
        le::PutU8(b, 13 + 12 * i, towns[i].field);
        // Bytes 2 and 3 of the record stay 0, which puts x at record offset 4 and z at 8.
        le::PutU32(b, 16 + 12 * i, static_cast<u32>(towns[i].x));
        le::PutU32(b, 20 + 12 * i, static_cast<u32>(towns[i].z));
    }
    return b;
}

std::vector<u8> WriteFarseeArchive(const std::vector<FarseeDungeonDesc>& dungeons, const std::vector<u8> (&fields)[3],
                                   const std::vector<u8>& towns)
{
    MassWriter mass;
    // Dungeons past the 18th are left out. A missing one, say slot 5, becomes "x05.bbd", which is
    // just the 8-byte head with count 0.
    for (u32 i = 0; i < kDungeonSlots; ++i) {
        if (i < dungeons.size()) {
            mass.add(dungeons[i].name, dungeons[i].list);
        } else {
            char name[16];
            std::snprintf(name, sizeof name, "x%02u.bbd", i);
            mass.add(name, WriteFarseePlaceList('x', static_cast<u8>(i), {}));
        }
    }
    for (u32 f = 0; f < 3; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02u.bbd", f);
        mass.add(name, fields[f]);
    }
    mass.add("town.bbd", towns);
    return mass.build();
}

}  // namespace orvtool
