// Stage profiles: derived corners, cells under positions, chip names, aliases and wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "tests/user/egs/staging_fixture.h"
#include "user/egs/stage_profile.h"

namespace {

// W = 4, H = 3, origin (1, 1), chips of 4096 × 4096, aliases (10, 11), (12, 13), ...; the
// outside chip (14, 15); cell (2, 0) shows alias 2 and cell (0, 2) alias 4.
stagetool::StageProfileDesc FourByThree(u8 wrap)
{
    stagetool::StageProfileDesc d;
    d.mapNumber = 7;
    d.wrap = wrap;
    d.originColumn = 1;
    d.originRow = 1;
    d.outsideColumn = 14;
    d.outsideRow = 15;
    // Alias i + 1 gets the pair (10 + 2i, 11 + 2i), so the last, alias 4, is (16, 17).
    for (u8 i = 0; i < 4; ++i) {
        d.aliasColumns[i] = static_cast<u8>(10 + 2 * i);
        d.aliasRows[i] = static_cast<u8>(11 + 2 * i);
    }
    d.columns = 4;
    d.rows = 3;
    d.cells = std::vector<u8>(12, 0);
    // Cells are stored row by row, at row * columns + column. A code of 0 means the cell shows its
    // own chip; 1 to 4 pick an alias, counted from 1.
    d.cells[0 * 4 + 2] = 2;
    d.cells[2 * 4 + 0] = 4;
    return d;
}

class StageProfileTest : public orvtest::ScratchDataTreeTest {
protected:
    // An ASSERT in a helper returns only from the helper, so a failed load is reported but the
    // calling test runs on.
    void load(u8 wrap)
    {
        // The bytes are gone once this returns, so the tests depend on the profile keeping what it
        // needs for itself.
        const std::vector<u8> bytes = stagetool::WriteStageProfile(FourByThree(wrap));
        ASSERT_TRUE(profile.loadBytes(bytes.data(), bytes.size()));
    }
    StageProfile profile;
};

TEST_F(StageProfileTest, CornersAndCellsFollowTheGrid)
{
    load(0);
    // Cell (1, 1) is centred on 0, so the near border lies one and a half chips before it: -(4096
    // + 2048) = -6144.
    EXPECT_EQ(profile.minCorner().x, -6144);
    EXPECT_EQ(profile.minCorner().y, 0);
    EXPECT_EQ(profile.minCorner().z, -6144);
    EXPECT_EQ(profile.mapSize().x, 16384);
    EXPECT_EQ(profile.mapSize().z, 12288);
    // The far borders are x = -6144 + 16384 = 10240 and z = -6144 + 12288 = 6144. A position
    // exactly on the far x border still counts as inside and gives column 4, one past the last;
    // one unit further gives 255. Leaving the grid on one axis sets both results to 255.
    const struct {
        Fixed32 x, z;
        u8 column, row;
    } cases[] = {
        {0, 0, 1, 1},       {8192, 0, 3, 1},      {10241, 0, 255, 255}, {10240, 0, 4, 1},
        {-6144, -6144, 0, 0}, {-6145, 0, 255, 255}, {0, 6143, 1, 2},     {0, 6145, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        const FixedVec3 p{c.x, 0, c.z};
        u8 column = 0, row = 0;
        profile.cellAt(&p, &column, &row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
    EXPECT_FALSE(profile.isLooping());
}

TEST_F(StageProfileTest, ChipNamesTakeOwnCellsAliasesAndTheOutsideChip)
{
    load(0);
    // A name is the map number, then column and row in upper-case hex without padding: alias (12,
    // 13) gives "CD" and (16, 17) gives "1011". Cell (4, 1) is off the grid and takes the outside
    // chip. Centres are (cell - origin) * 4096, so column 3 lies at 8192.
    const struct {
        s32 column, row;
        const char* name;
        u8 nameColumn, nameRow;
        Fixed32 cx, cz;
    } cases[] = {
        {1, 1, "f07_11", 1, 1, 0, 0},
        {3, 2, "f07_32", 3, 2, 8192, 4096},
        {2, 0, "f07_CD", 12, 13, 4096, -4096},
        {0, 2, "f07_1011", 16, 17, -4096, 4096},
        {4, 1, "f07_EF", 14, 15, 12288, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stg::ChipPlace chip;
        profile.chipNameAt(c.column, c.row, &chip);
        EXPECT_STREQ(chip.name, c.name);
        EXPECT_EQ(chip.nameColumn, c.nameColumn);
        EXPECT_EQ(chip.nameRow, c.nameRow);
        // The grid cell stays the one asked for, even where an alias or the outside chip supplies
        // the name.
        EXPECT_EQ(chip.gridColumn, c.column);
        EXPECT_EQ(chip.gridRow, c.row);
        EXPECT_EQ(chip.centre.x, c.cx);
        EXPECT_EQ(chip.centre.z, c.cz);
        EXPECT_EQ(chip.size.x, 4096);
    }
}

TEST_F(StageProfileTest, NeighboursWrapOrShowTheOutsideChip)
{
    struct Case {
        u8 wrap;
        s32 column, row, dx, dz;
        const char* name;
        s8 gridColumn, gridRow;
        Fixed32 cx, cz;
    };
    // With wrapping, column 3 + 1 becomes grid column 0, but the centre stays where the step led:
    // (4 - 1) * 4096 = 12288, not cell 0's own -4096. Without wrapping the same step keeps column
    // 4 and shows the outside chip. Hex letters are lower case here, unlike those of chipNameAt.
    const Case cases[] = {
        {1, 3, 1, 1, 0, "f07_01", 0, 1, 12288, 0},
        {1, 0, 0, -1, -1, "f07_32", 3, 2, -8192, -8192},
        {1, 1, 1, 1, -1, "f07_cd", 2, 0, 4096, -4096},
        {0, 3, 1, 1, 0, "f07_ef", 4, 1, 12288, 0},
        {0, 1, 1, -1, 1, "f07_1011", 0, 2, -4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wrapping is part of the profile, so each case loads it again into the same object.
        load(c.wrap);
        EXPECT_EQ(profile.isLooping(), c.wrap != 0);
        stg::ChipPlace from, chip;
        profile.chipNameAt(c.column, c.row, &from);
        profile.neighbourName(&from, c.dx, c.dz, &chip);
        EXPECT_STREQ(chip.name, c.name);
        EXPECT_EQ(chip.gridColumn, c.gridColumn);
        EXPECT_EQ(chip.gridRow, c.gridRow);
        // The relative cell is the step itself, untouched by wrapping.
        EXPECT_EQ(chip.relColumn, c.dx);
        EXPECT_EQ(chip.relRow, c.dz);
        EXPECT_EQ(chip.centre.x, c.cx);
        EXPECT_EQ(chip.centre.z, c.cz);
    }
}

// The bits are 1 for low x, 2 for high x, 4 for low z and 8 for high z, and they add up at a
// corner: (-8192, 8192) is past low x and high z, 1 + 8 = 9.
TEST_F(StageProfileTest, EdgeFlagsMarkCentresBeyondEachBorder)
{
    load(1);
    const struct {
        Fixed32 x, z;
        u8 flags;
    } cases[] = {{0, 0, 0}, {-8192, 0, 1}, {12288, 0, 2}, {0, -8192, 4}, {0, 8192, 8}, {-8192, 8192, 9}};
    for (const auto& c : cases) {
        const FixedVec3 p{c.x, 0, c.z};
        // Starting from 0xFF shows that the flags are written even when the position is inside and
        // the result is 0.
        u8 flags = 0xFF;
        EXPECT_EQ(profile.edgeFlags(&p, &flags), c.flags != 0);
        EXPECT_EQ(flags, c.flags) << c.x << "," << c.z;
    }
}

TEST_F(StageProfileTest, ShortOrEmptyFilesAreRefused)
{
    // The file is 28 bytes of header and 4 * 3 cells, 40 in all. One byte less cuts off the last
    // cell, and 27 bytes do not hold the header.
    const std::vector<u8> good = stagetool::WriteStageProfile(FourByThree(0));
    // Passing null for the header makes parse a pure check.
    EXPECT_TRUE(StageProfile::parse(ByteSpan(good.data(), good.size()), nullptr));
    EXPECT_FALSE(StageProfile::parse(ByteSpan(good.data(), good.size() - 1), nullptr));
    EXPECT_FALSE(StageProfile::parse(ByteSpan(good.data(), 27), nullptr));
    stagetool::StageProfileDesc empty = FourByThree(0);
    empty.columns = 0;
    const std::vector<u8> none = stagetool::WriteStageProfile(empty);
    EXPECT_FALSE(StageProfile::parse(ByteSpan(none.data(), none.size()), nullptr));
    EXPECT_FALSE(profile.loadBytes(good.data(), good.size() - 1));
    // A refused load leaves the profile unloaded.
    EXPECT_FALSE(profile.isLoaded());

    // Loading by path stops the program on a bad file, where loadBytes only returns false. f07 is
    // one byte short; f08 was not put there at all and gets the message about its size.
    put("f07.stgprf", std::vector<u8>(good.begin(), good.end() - 1));
    EXPECT_DEATH(profile.load("/MAP/STAGEPROFILE/f07.stgprf"), "stgprf file broken");
    EXPECT_DEATH(profile.load("/MAP/STAGEPROFILE/f08.stgprf"), "stgprf file size invalid \\(/MAP/STAGEPROFILE/f08.stgprf\\)");
    put("f09.stgprf", good);
    profile.load("/MAP/STAGEPROFILE/f09.stgprf");
    // The map number comes from the file's content: f09.stgprf still says 7.
    EXPECT_EQ(profile.header().mapNumber, 7);
    EXPECT_EQ(profile.header().columns, 4);
}

}  // namespace

namespace {

// The byte layout, written by hand so that the writer and the reader cannot agree on a wrong one.
TEST(StageProfileLayoutTest, EveryFieldIsReadFromItsOffset)
{
    std::vector<u8> b(28 + 3 * 2, 0);
    // In order: map number, wrap, origin column and row, outside column and row, the four alias
    // columns, the four alias rows, then columns and rows. The aliases are not stored as pairs.
    const u8 head[16] = {9, 1, 2, 1, 7, 8, 10, 11, 12, 13, 20, 21, 22, 23, 3, 2};
    std::copy(std::begin(head), std::end(head), b.begin());
    b[16] = 0xEE;  // not read
    // The chip sizes are stored low byte first, so 0x00, 0x20 reads as 0x2000.
    b[20] = 0x00, b[21] = 0x20;  // chip width 0x2000
    b[24] = 0x00, b[25] = 0x30;  // chip depth 0x3000
    b[28 + 1 * 3 + 2] = 3;       // cell (2, 1): alias 3
    stg::StageProfileHeader h;
    ASSERT_TRUE(StageProfile::parse(ByteSpan(b.data(), b.size()), &h));
    EXPECT_EQ(h.mapNumber, 9);
    EXPECT_EQ(h.wrap, 1);
    EXPECT_EQ(h.originColumn, 2);
    EXPECT_EQ(h.originRow, 1);
    EXPECT_EQ(h.outsideColumn, 7);
    EXPECT_EQ(h.outsideRow, 8);
    EXPECT_EQ(h.aliasColumns[0], 10);
    EXPECT_EQ(h.aliasColumns[3], 13);
    EXPECT_EQ(h.aliasRows[0], 20);
    EXPECT_EQ(h.aliasRows[3], 23);
    EXPECT_EQ(h.columns, 3);
    EXPECT_EQ(h.rows, 2);
    EXPECT_EQ(h.chipWidth, 0x2000);
    EXPECT_EQ(h.chipDepth, 0x3000);
    // The writer must give the same bytes as the hand-made file, which ties both directions to one
    // layout.
    EXPECT_EQ(stagetool::WriteStageProfile([] {
                  stagetool::StageProfileDesc d;
                  d.mapNumber = 9;
                  d.wrap = 1;
                  d.originColumn = 2;
                  d.originRow = 1;
                  d.outsideColumn = 7;
                  d.outsideRow = 8;
                  for (u8 i = 0; i < 4; ++i) {
                      d.aliasColumns[i] = static_cast<u8>(10 + i);
                      d.aliasRows[i] = static_cast<u8>(20 + i);
                  }
                  d.columns = 3;
                  d.rows = 2;
                  d.chipWidth = 0x2000;
                  d.chipDepth = 0x3000;
                  // The same cell as above: index 1 * 3 + 2 = 5 holds alias 3.
                  d.cells = {0, 0, 0, 0, 0, 3};
                  return d;
              }()),
              [&] {
                  std::vector<u8> w = b;
                  // The writer leaves byte 16 at 0, so the marker value is cleared in a copy
                  // before comparing.
                  w[16] = 0;
                  return w;
              }());
    StageProfile p;
    ASSERT_TRUE(p.loadBytes(b.data(), b.size()));
    stg::ChipPlace chip;
    p.chipNameAt(2, 1, &chip);
    // Alias 3 is the third entry of both lists, column 12 and row 22, which are C and 16 in hex.
    EXPECT_STREQ(chip.name, "f09_C16");
    EXPECT_EQ(chip.nameColumn, 12);
    EXPECT_EQ(chip.nameRow, 22);
}

}  // namespace
