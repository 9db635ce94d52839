// Writer of the navigation-map archive "/NAVIMAP.dat": a MASS archive whose pictures,
// fog and templates are found by index and whose per-map files by name ("%s_00.NSCR",
// "%s.NCGR", "%s.nmd", "%s.nmi"). Also the byte images of the cell table and the three
// icon placements.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

struct NaviCellTableDesc {
    s16 chipCount = 0;
    std::array<std::array<u16, 32>, 24> cell{};  // [y][x]
};

struct NaviAreaDesc {
    s16 sizeX = 0, sizeZ = 0, shiftX = 0, shiftZ = 0;
};

struct NaviTownDesc {
    s16 recordCount = 0;  // written as given (tests write counts beyond the records)
    std::array<s16, 6> landmarkX{}, landmarkZ{};
    s16 hiddenLandmarks = 0;
    NaviAreaDesc area;
    struct Record {
        s16 x = 0, z = 0, flag = 0, kind = 0;
    };
    std::array<Record, 30> records{};
};

struct NaviWorldDesc {
    s16 recordCount = 0;
    NaviAreaDesc area;
    struct Record {
        s16 x = 0, z = 0, type = 0, flag = 0;
    };
    std::array<Record, 25> records{};
};

struct NaviDungeonDesc {
    s16 boxCount = 0, gatedBoxCount = 0, stairsCount = 0;
    NaviAreaDesc area;
    s16 exitX = 0, exitZ = 0, unused = 0, completionFlag = -1, saveVisits = 0;
    struct Box {
        s16 x = 0, z = 0, flag = 0;
    };
    struct Stairs {
        s16 x = 0, z = 0;
    };
    struct Gated {
        s16 x = 0, z = 0, flag = 0, condition = 0;
    };
    std::array<Box, 30> boxes{};
    std::array<Stairs, 20> stairs{};
    std::array<Gated, 4> gated{};
};

std::vector<u8> WriteNaviCellTable(const NaviCellTableDesc& d);  // 1,538 bytes
std::vector<u8> WriteNaviTown(const NaviTownDesc& d);            // 278 bytes
std::vector<u8> WriteNaviWorld(const NaviWorldDesc& d);          // 210 bytes
std::vector<u8> WriteNaviDungeon(const NaviDungeonDesc& d);      // 316 bytes

// A 256 × 192 picture: a one-cell screen (a cell bank over the whole image) and its image.
struct NaviPicture {
    std::vector<u8> screen;     // "NSCR": the cell bank
    std::vector<u8> character;  // "NCGR": the PNG
};
// A picture of one colour, or a picture whose 8 × 8 cells alternate two colours.
NaviPicture MakeNaviPicture(u8 r, u8 g, u8 b);
NaviPicture MakeNaviCheckerPicture(const std::array<u8, 3>& a, const std::array<u8, 3>& b);

struct NaviArchiveDesc {
    // Per map name: picture, cell table, placement (any may be left empty).
    struct Map {
        NaviPicture picture;
        std::vector<u8> cells;
        std::vector<u8> placement;
    };
    std::map<std::string, Map> maps;
    NaviPicture smallFog;  // entries 594 / 593
    NaviPicture worldFog;  // entries 611 / 610
    std::vector<u8> markPalette;  // "map_mark.NCLR" when not empty
    // Template cells (cells, animation, image) are written at their indexes when set.
    bool templates = true;
};

// Template cells hold this many cells; cell k of the template whose cell bank is archive entry
// `cellsEntry` is an 8 × 8-pixel square of this colour centred on the sprite.
inline constexpr u32 kNaviTemplateCells = 16;
inline constexpr u32 kNaviTemplateSequences = 8;
std::array<u8, 3> NaviTemplateColour(u32 cellsEntry, u32 cell);
// Entry 923: a second image over the icon sheet's cells (entry 924), cell k in the colour
// NaviTemplateColour(923, k).
inline constexpr u32 kNaviSheetSecondImage = 923;

// Named entries first, padding up to the indexed entries, the indexed entries at their
// places (593-946), the named per-map entries after them.
std::vector<u8> WriteNaviArchive(const NaviArchiveDesc& d);

}  // namespace orvtool
