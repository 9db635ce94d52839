/*
 * Turns a field map's name into the number of its area text. The world digit selects one of three
 * tables built at compile time, the code after the underscore selects a row, and the row's region
 * is added to that world's first text number. Only world 0 has differing regions, so every name of
 * world 1 gives 58000 and every name of world 2 gives 59000.
 */
#include "user/world/state/user/menu/mss_area_names.h"

#include <cstring>

namespace world {

namespace {
constexpr u32 kWorld0Text = 57000, kWorld1Text = 58000, kWorld2Text = 59000;
constexpr u32 kWorld1Rows = 78, kWorld2Rows = 34;

// Regions of world 0 by area code: row = first digit, column = second digit.
constexpr u8 kWorld0Regions[16][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 0, 0},
    {0, 0, 0, 0, 6, 6, 6, 6, 0, 0, 0, 7, 7, 7, 7, 7},
    {0, 0, 0, 0, 6, 6, 6, 6, 0, 0, 0, 7, 7, 7, 7, 7},
    {0, 0, 0, 0, 6, 6, 6, 6, 0, 0, 0, 0, 7, 7, 7, 7},
    {0, 0, 0, 0, 6, 6, 6, 0, 1, 1, 1, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 8, 1, 1, 1, 1, 0, 0, 0, 0},
    {0, 0, 3, 3, 3, 2, 2, 8, 1, 1, 1, 1, 9, 9, 0, 0},
    {0, 0, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0, 9, 9, 0, 0},
    {0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0, 5, 0, 0, 0},
    {0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0, 5, 5, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 0, 0},
    {0, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 4, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// One row of an area table: a three-byte code and its region.
struct AreaRow {
    // Two hex digits and a terminator.
    char code[3];
    u8 region;
};

// World w's table: codes whose digits are both below `digits` in the first rows, then empty
// rows up to `rows`.
template <u32 Rows>
struct AreaTable {
    AreaRow rows[Rows] = {};
    constexpr AreaTable(u32 digits, bool regions)
    {
        constexpr char kHex[] = "0123456789abcdef";
        u32 i = 0;
        for (u32 a = 0; a < digits; ++a) {
            // The row index runs on across both loops, so a code's row is a * digits + b.
            for (u32 b = 0; b < digits; ++b, ++i) {
                rows[i].code[0] = kHex[a];
                rows[i].code[1] = kHex[b];
                rows[i].code[2] = '\0';
                rows[i].region = regions ? kWorld0Regions[a][b] : 0;
            }
        }
    }
};
constexpr AreaTable<256> kWorld0(16, true);
// Eight digits fill 64 of the 78 rows, and the other 14 stay empty. The square of digits must not
// exceed Rows, or the constructor would write past the array.
constexpr AreaTable<kWorld1Rows> kWorld1(8, false);
constexpr AreaTable<kWorld2Rows> kWorld2(4, false);

template <u32 Rows>
u32 find(const AreaTable<Rows>& table, const char* code)
{
    for (u32 i = 0; i < Rows; ++i) {
        const AreaRow& row = table.rows[i];
        // Empty rows are skipped so that an empty code cannot match one. Three characters are
        // compared, terminator included, so a longer code does not match on its first two digits;
        // the digits must be lower case.
        if (row.code[0] != '\0' && std::strncmp(row.code, code, 3) == 0) return i;
    }
    // A miss gives the same result as a match on the first row, so callers cannot tell them apart.
    return 0;
}
}  // namespace

u32 mssFindAreaCode(char worldChar, const char* code)
{
    switch (worldChar) {
    case '0': return find(kWorld0, code);
    case '1': return find(kWorld1, code);
    case '2': return find(kWorld2, code);
    default: return 0;
    }
}

u32 mssWorldAreaNameMessage(const char* mapName)
{
    if (!mapName) return 0;
    const std::size_t length = std::strlen(mapName);
    // The world digit is at index 2, so shorter names have none.
    if (length < 3) return 0;
    // A three-character name ends at index 3, so index 4 would lie past its terminator.
    const char* code = length > 4 ? mapName + 4 : "";
    const u32 row = mssFindAreaCode(mapName[2], code);
    switch (mapName[2]) {
    // For "f00_48" the row is 4 * 16 + 8 = 72 with region 1, giving 57001. An unknown code uses
    // row 0 and gives 57000.
    case '0': return kWorld0Text + kWorld0.rows[row].region;
    case '1': return kWorld1Text + kWorld1.rows[row].region;
    case '2': return kWorld2Text + kWorld2.rows[row].region;
    default: return 0;
    }
}

}  // namespace world
