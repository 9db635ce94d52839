// The navigation map's files in "/NAVIMAP.dat": the cell table ("%s.nmd") and the icon
// placements ("%s.nmi") of town, world and dungeon maps. Readers check the byte count and
// every record count against its array; a file that fails is treated as missing.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace map2d {

inline constexpr u32 kCellColumns = 32;
inline constexpr u32 kCellRows = 24;
inline constexpr u16 kVisitableCell = 1;

// "%s.nmd": i16 chipCount, u16 cell[24][32].
struct NaviCellTable {
    static constexpr u32 kBytes = 1538;
    s16 chipCount = 0;
    u16 cell[kCellRows][kCellColumns] = {};
};

// The mapped area: world values in whole units.
struct NaviArea {
    s16 sizeX = 0, sizeZ = 0, shiftX = 0, shiftZ = 0;
};

struct NaviTownPlacement {
    static constexpr u32 kBytes = 278;
    static constexpr s32 kRecords = 30;
    static constexpr u32 kLandmarks = 6;
    struct Record {
        s16 x, z, flag, kind;
    };
    s16 recordCount = 0;
    s16 landmarkX[kLandmarks] = {};
    s16 landmarkZ[kLandmarks] = {};
    s16 hiddenLandmarks = 0;
    NaviArea area;
    Record records[kRecords] = {};
};

struct NaviWorldPlacement {
    static constexpr u32 kBytes = 210;
    static constexpr s32 kRecords = 25;
    static constexpr s16 kPlaceTypes = 4;  // record types 0-3, the four world place icons
    struct Record {
        s16 x, z, type, flag;
    };
    s16 recordCount = 0;
    NaviArea area;
    Record records[kRecords] = {};
};

struct NaviDungeonPlacement {
    static constexpr u32 kBytes = 316;
    static constexpr s32 kBoxes = 30;
    static constexpr s32 kGatedBoxes = 4;
    static constexpr s32 kStairs = 20;
    struct Box {
        s16 x, z, flag;
    };
    struct Stairs {
        s16 x, z;
    };
    struct GatedBox {
        s16 x, z, flag, condition;
    };
    s16 boxCount = 0, gatedBoxCount = 0, stairsCount = 0;
    NaviArea area;
    s16 exitX = 0, exitZ = 0;
    s16 completionFlag = -1;
    s16 saveVisits = 0;
    Box boxes[kBoxes] = {};
    Stairs stairs[kStairs] = {};
    GatedBox gatedBoxes[kGatedBoxes] = {};
};

// False for a short file or a count outside 0..its array.
bool readNaviCellTable(ByteSpan file, NaviCellTable* out);
bool readNaviTownPlacement(ByteSpan file, NaviTownPlacement* out);
bool readNaviWorldPlacement(ByteSpan file, NaviWorldPlacement* out);
bool readNaviDungeonPlacement(ByteSpan file, NaviDungeonPlacement* out);

}  // namespace map2d
