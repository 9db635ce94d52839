// Writer of the map view's place lists "/FARSEE.dat": a MASS archive whose entries 18-20 are
// the three world fields' lists ("f00.bbd" .. "f02.bbd"), entry 21 the town table
// "town.bbd", and the other entries dungeon lists named "%c%02d.bbd".
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

struct FarseeRecordDesc {
    u32 number = 0;       // a dungeon's floor, or a world mark's number (1 = the first)
    u32 nameMessage = 0;  // in "/morvo_farseeo.msd"
    u32 flag = 0xFFFFFFFF;
};

// The 8-byte head {prefix, map number, count, 5 filler bytes} and 12 bytes per record. count
// may differ from the records given (for damaged lists).
std::vector<u8> WriteFarseePlaceList(char prefix, u8 mapNumber, const std::vector<FarseeRecordDesc>& records,
                                     int count = -1);

struct FarseeTownDesc {
    u8 town = 0;   // "tNN"
    u8 field = 0;  // world field 0-2
    s32 x = 0, z = 0;  // the town's world mark (20.12)
};
// {count, format mark (0xFF unless given), 10 filler bytes} and 12 bytes per record.
std::vector<u8> WriteFarseeTownTable(const std::vector<FarseeTownDesc>& towns, u8 mark = 0xFF);

struct FarseeDungeonDesc {
    std::string name;  // "d01.bbd"
    std::vector<u8> list;
};
// Dungeon entries first (at most 18; filled up with empty entries "x%02d.bbd"), then the
// three field lists, then the town table.
std::vector<u8> WriteFarseeArchive(const std::vector<FarseeDungeonDesc>& dungeons, const std::vector<u8> (&fields)[3],
                                   const std::vector<u8>& towns);

}  // namespace orvtool
