// What the menu motion archive holds: entry names, entries that are left out, damaged
// archives, and the models asking only for motions the archive holds.
#include <gtest/gtest.h>

#include <vector>

#include "system/ds/device/file/mass_format.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/menu/menu_motion_writer.h"
#include "user/world/state/user/menu/menu_motion_catalog.h"
#include "user/world/state/user/menu/mss_chara_motion.h"

namespace {

using world::MenuMotionCatalog;

// A name must match in full and in case: menu_p, two digits, an underscore, four digits, then
// .ncap.lz with nothing after it. The motion must also be at least 1000, which is why 0999 fails
// despite its four digits.
TEST(MenuMotionCatalog, EntryNames)
{
    const struct {
        const char* name;
        bool ok;
        s32 character;
        u16 motion;
    } cases[] = {
        {"menu_p03_1111.ncap.lz", true, 3, 1111},
        {"menu_p14_1112.ncap.lz", true, 14, 1112},
        {"menu_p99_9999.ncap.lz", true, 99, 9999},
        {"menu_p03_0999.ncap.lz", false, 0, 0},  // below the four-digit ids
        {"menu_p3_1111.ncap.lz", false, 0, 0},
        {"menu_p03-1111.ncap.lz", false, 0, 0},
        {"menu_p03_1111.ncap", false, 0, 0},
        {"menu_p03_1111.ncap.lzx", false, 0, 0},
        {"menu_pa3_1111.ncap.lz", false, 0, 0},
        {"MENU_p03_1111.ncap.lz", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Neither start value occurs in the table, so an accepted name must have written both
        // outputs.
        s32 character = -7;
        u16 motion = 7;
        ASSERT_EQ(world::mssParseMenuMotionEntryName(c.name, &character, &motion), c.ok) << c.name;
        // For a refused name only the return value is checked; what the outputs hold is left open.
        if (c.ok) {
            EXPECT_EQ(character, c.character) << c.name;
            EXPECT_EQ(motion, c.motion) << c.name;
        }
    }
    s32 character;
    u16 motion;
    EXPECT_FALSE(world::mssParseMenuMotionEntryName(nullptr, &character, &motion));
}

TEST(MenuMotionCatalog, ListsTheUsableMotionsAndLeavesOutTheRest)
{
    orvtool::MassWriter mass;
    mass.add(menutool::MenuMotionEntryName(3, 1111), orvtool::LzCompress({1, 2, 3, 4, 5}));
    mass.add(menutool::MenuMotionEntryName(14, 1113), orvtool::LzCompress({9, 9}));
    mass.add("readme.txt", orvtool::LzCompress({1}));
    // The names of these three entries are well formed, so only their data can be the reason they
    // are left out.
    mass.add(menutool::MenuMotionEntryName(5, 1112), {0x10, 0, 0, 0, 0xFF});   // an empty image
    mass.add(menutool::MenuMotionEntryName(6, 1112), {0x30, 8, 0, 0, 0xFF});   // not LZ
    mass.add(menutool::MenuMotionEntryName(7, 1112), {0x10, 8, 0});            // header cut short
    mass.add(menutool::MenuMotionEntryName(3, 1111), orvtool::LzCompress({7}));  // listed once
    const std::vector<u8> image = mass.build();

    MenuMotionCatalog catalog;
    // Unusable entries do not make the archive damaged: seven are added, five are skipped and the
    // result is still Ok.
    ASSERT_EQ(catalog.read(ByteSpan(image.data(), image.size())), MenuMotionCatalog::Result::Ok);
    ASSERT_EQ(catalog.count(), 2u);
    EXPECT_EQ(catalog.key(0).character, 3);
    EXPECT_EQ(catalog.key(0).motion, 1111);
    EXPECT_EQ(catalog.key(1).character, 14);
    EXPECT_EQ(catalog.key(1).motion, 1113);
    EXPECT_TRUE(catalog.has(14, 1113));
    // Character 14 and motion 1111 are both listed, but not as a pair, and has looks for the pair.
    EXPECT_FALSE(catalog.has(14, 1111));
    EXPECT_FALSE(catalog.has(5, 1112));
    EXPECT_FALSE(catalog.has(6, 1112));
    EXPECT_FALSE(catalog.has(7, 1112));
}

TEST(MenuMotionCatalog, DamagedArchivesGiveAnEmptyCatalog)
{
    const std::vector<u8> good = menutool::WriteMenuMotionArchive({{3, 1111, 4}, {4, 1112, 4}});
    MenuMotionCatalog catalog;
    // The same catalog is filled first, so the zero counts below show that a failed read also
    // drops what an earlier one had listed.
    ASSERT_EQ(catalog.read(ByteSpan(good.data(), good.size())), MenuMotionCatalog::Result::Ok);
    EXPECT_EQ(catalog.count(), 2u);

    // The last entry's data cut short, the table cut short, and no head at all.
    ds::fs::MassEntry last{};
    ASSERT_TRUE(ds::fs::MassReadEntry(ByteSpan(good.data(), good.size()), 1, &last));
    // An entry's offset counts from the start of the data area, which lies behind the table of two
    // entries. Taking the end from the entry makes sure that one byte less really cuts into its
    // data.
    const std::size_t lastEnd = ds::fs::MassDataStart(2) + last.offset + last.size;
    // 8 + 40 bytes hold the head and one table entry of the two the head announces; 7 bytes are
    // too few even for the head.
    for (std::size_t size : {lastEnd - 1, std::size_t{8 + 40}, std::size_t{7}, std::size_t{0}}) {
        ASSERT_EQ(catalog.read(ByteSpan(good.data(), size)), MenuMotionCatalog::Result::Damaged) << size;
        EXPECT_EQ(catalog.count(), 0u) << size;
    }
    // An entry offset pointing past the end.
    std::vector<u8> bad = good;
    // This is the second byte of the second entry's offset. 0xF0 there makes the offset at least
    // 0xF000, or 61440, far beyond this small archive.
    bad[8 + 40 + 1] = 0xF0;
    EXPECT_EQ(catalog.read(ByteSpan(bad.data(), bad.size())), MenuMotionCatalog::Result::Damaged);
    EXPECT_EQ(catalog.count(), 0u);
}

class MenuMotionArchiveTest : public orvtest::ScratchDataTreeTest {
protected:
    void TearDown() override
    {
        // The open archive is shared state outside the fixture, so it is closed before the base
        // class clears up the files. A test may have closed it already, so closing twice has to be
        // allowed.
        world::mssCloseMotionArchive();
        ScratchDataTreeTest::TearDown();
    }
};

TEST_F(MenuMotionArchiveTest, OpeningReadsWhatTheArchiveHoldsAndADamagedOneIsFatal)
{
    put("MOTION_MENU.dat", menutool::WriteMenuMotionArchive({{3, 1111, 4}, {15, 1113, 4}}));
    world::mssOpenMotionArchive();
    ASSERT_NE(world::mssMotionArchive(), nullptr);
    EXPECT_TRUE(world::mssMotionCatalog().has(15, 1113));
    EXPECT_FALSE(world::mssMotionCatalog().has(3, 1112));
    // Closing also empties the catalog, so no motion of the old archive is still reported.
    world::mssCloseMotionArchive();
    EXPECT_EQ(world::mssMotionCatalog().count(), 0u);

    std::vector<u8> bad = menutool::WriteMenuMotionArchive({{3, 1111, 4}});
    bad[8 + 1] = 0xF0;  // the entry's data far past the end
    put("MOTION_MENU.dat", bad);
    // The failing open happens in the death test's child process, so the archive stays closed
    // here. The pattern is a regular expression, hence the escaped brackets.
    EXPECT_DEATH(world::mssOpenMotionArchive(), "Broken MassFile. \\[MOTION_MENU.dat\\]");
}

TEST_F(MenuMotionArchiveTest, AMotionTheArchiveLacksIsNotAskedFor)
{
    // The archive has 1111 for character 3, while the set is about to want 1112.
    put("MOTION_MENU.dat", menutool::WriteMenuMotionArchive({{3, 1111, 4}}));
    world::mssOpenMotionArchive();
    world::MenuMotionSet set;
    // No model to take it: the request is dropped, but the id leaves the pending list either way.
    set.prepareFor(3, 8, -1, 4);
    // An id is queued without looking at the archive; whether it is held is first asked in step.
    ASSERT_EQ(set.pendingCount, 1u);
    EXPECT_EQ(set.pending[0], 1112);
    set.step();
    EXPECT_EQ(set.pendingCount, 0u);
    // The count goes up although no motion was read, so it covers ids that have been dealt with,
    // not only motions in memory.
    EXPECT_EQ(set.loadedCount, 1u);
}

}  // namespace
