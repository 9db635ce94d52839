// The map view's place lists: entries chosen by map name, the checked list and town readers,
// which places are listed (flags, explored floors, the hidden floor d12_99), the town t17's
// mark by flags 851-854, and loading from a written "/FARSEE.dat".
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/farsee/farsee_writer.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/state/user/menu/page/farsee/farsee_places.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"

namespace {

using orvtool::FarseeRecordDesc;

// Both sets outlive a test, so each test that lists places or picks a mark assigns or clears what
// it relies on first.
std::set<s32> g_flags;
std::set<std::string> g_explored;
bool flagOn(s32 flag) { return g_flags.count(flag) != 0; }
bool explored(const char* floor) { return g_explored.count(floor) != 0; }

ByteSpan span(const std::vector<u8>& b) { return ByteSpan(b.data(), b.size()); }

TEST(FarseeList, ReadsEveryRecordFieldAndRefusesACountThatOutrunsTheEntry)
{
    // A record is written as number, name message and flag. The second leaves its flag out and
    // must read back as kFarseeNoFlag.
    const std::vector<u8> bytes = orvtool::WriteFarseePlaceList('d', 7, {{3, 61003, 12}, {4, 61004}});
    world::FarseePlaceList list;
    ASSERT_TRUE(world::farseeReadPlaceList(span(bytes), &list));
    EXPECT_EQ(list.prefix, 'd');
    EXPECT_EQ(list.mapNumber, 7);
    ASSERT_EQ(list.records.size(), 2u);
    EXPECT_EQ(list.records[0].number, 3u);
    EXPECT_EQ(list.records[0].nameMessage, 61003u);
    EXPECT_EQ(list.records[0].flag, 12u);
    EXPECT_EQ(list.records[1].flag, world::kFarseeNoFlag);

    // A count of three over two records, a cut last record, a cut header.
    const std::vector<u8> outrun = orvtool::WriteFarseePlaceList('d', 7, {{3, 1}, {4, 2}}, 3);
    // The writer's last argument overrides the stored count. Three records need 8 + 12 * 3 = 44
    // bytes and only two follow the header, so the reader refuses.
    EXPECT_FALSE(world::farseeReadPlaceList(span(outrun), &list));
    // Stepping back from end() is undefined on an empty vector, so this stops the test before the
    // cut copy is made.
    ASSERT_FALSE(bytes.empty());
    const std::vector<u8> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(world::farseeReadPlaceList(span(cut), &list));
    // Seven bytes is one short of the 8-byte header, so not even the count may be trusted.
    EXPECT_FALSE(world::farseeReadPlaceList(ByteSpan(bytes.data(), 7), &list));
    // An empty list is a list.
    EXPECT_TRUE(world::farseeReadPlaceList(span(orvtool::WriteFarseePlaceList('f', 0, {})), &list));
    // The same list object held two records after the first read, so this also shows that a
    // successful read replaces the old contents.
    EXPECT_TRUE(list.records.empty());
}

TEST(FarseeList, EntryNamesAndKinds)
{
    char name[16];
    // Only the first three characters choose the entry: "d05_02" drops its floor and gives
    // "d05.bbd".
    ASSERT_TRUE(world::farseeEntryName("d05_02", name));
    EXPECT_STREQ(name, "d05.bbd");
    ASSERT_TRUE(world::farseeEntryName("f01", name));
    EXPECT_STREQ(name, "f01.bbd");
    EXPECT_FALSE(world::farseeEntryName("d5", name));
    // Entries 18 to 20 are the world fields 0 to 2, so their kind is the entry less 18. The
    // neighbours on both sides, 17 and 21, are dungeons.
    EXPECT_EQ(world::farseeKindOfEntry(17), world::kFarseeKindDungeon);
    EXPECT_EQ(world::farseeKindOfEntry(18), 0u);
    EXPECT_EQ(world::farseeKindOfEntry(19), 1u);
    EXPECT_EQ(world::farseeKindOfEntry(20), 2u);
    EXPECT_EQ(world::farseeKindOfEntry(21), world::kFarseeKindDungeon);
}

TEST(FarseeList, ListedPlacesFollowFlagsAndExploredFloors)
{
    world::FarseePlaceList list;
    ASSERT_TRUE(world::farseeReadPlaceList(
        span(orvtool::WriteFarseePlaceList('d', 12, {{1, 1}, {2, 2, 40}, {3, 3}, {99, 4}})), &list));
    // Results are positions in the list, not floor numbers: floor 99 is the fourth record and
    // shows up as 3.
    g_explored = {"d12_01", "d12_02"};
    g_flags.clear();
    // Floor 3 never explored, floor 2's flag off, d12_99 without flag 977.
    EXPECT_EQ(world::farseeListedRecords(list, world::kFarseeKindDungeon, &flagOn, &explored), (std::vector<u32>{0}));
    g_flags = {40};
    EXPECT_EQ(world::farseeListedRecords(list, world::kFarseeKindDungeon, &flagOn, &explored), (std::vector<u32>{0, 1}));
    g_flags = {40, world::kSecretFloorFlag};
    // d12_99 is not in g_explored, yet it is listed once its flag is on: for this floor the flag
    // replaces exploration.
    EXPECT_EQ(world::farseeListedRecords(list, world::kFarseeKindDungeon, &flagOn, &explored),
              (std::vector<u32>{0, 1, 3}));
    // On a world field nothing needs exploring.
    g_explored.clear();
    g_flags.clear();
    // Record flags still count on a field, so position 1 waits for flag 40. Number 99 needs no
    // secret flag here, as that rule belongs to the dungeon.
    EXPECT_EQ(world::farseeListedRecords(list, 1, &flagOn, &explored), (std::vector<u32>{0, 2, 3}));
}

TEST(FarseeList, MoreThanThirtyListedPlacesAreFatal)
{
    // The 31 records are identical and carry no flag, so all are listed; duplicates are not
    // merged. Reading accepts them, and the limit applies only when listing.
    std::vector<FarseeRecordDesc> records(31, FarseeRecordDesc{1, 1});
    world::FarseePlaceList list;
    ASSERT_TRUE(world::farseeReadPlaceList(span(orvtool::WriteFarseePlaceList('f', 1, records)), &list));
    EXPECT_DEATH(world::farseeListedRecords(list, 1, &flagOn, &explored), "vector size over.");
    // The death check runs in a child process, so the list here is still whole; dropping one
    // record brings it to the limit of 30.
    list.records.pop_back();
    EXPECT_EQ(world::farseeListedRecords(list, 1, &flagOn, &explored).size(), 30u);
}

TEST(FarseeTown, FindsTheTownsFieldAndMarkAndChecksTheFormat)
{
    // A town record is town number, field, then the mark's x and z; y is not stored and reads as
    // 0.
    const std::vector<u8> towns = orvtool::WriteFarseeTownTable({{3, 2, 4096, -8192}, {17, 1, 1, 2}});
    // Starting from 9, a field no record uses, proves that the lookup wrote the 2.
    u8 field = 9;
    FixedVec3 mark{};
    EXPECT_EQ(world::farseeFindTown(span(towns), "t03_01", &field, &mark), world::TownLookup::kFound);
    EXPECT_EQ(field, 2);
    EXPECT_EQ(mark.x, 4096);
    EXPECT_EQ(mark.y, 0);
    EXPECT_EQ(mark.z, -8192);
    EXPECT_EQ(world::farseeFindTown(span(towns), "t04_00", &field, &mark), world::TownLookup::kMissing);
    // Town 3 is in this table, so the refusal can only come from the altered format value.
    EXPECT_EQ(world::farseeFindTown(span(orvtool::WriteFarseeTownTable({{3, 2, 0, 0}}, 0x7F)), "t03", &field, &mark),
              world::TownLookup::kBadFormat);
    // A count past the records held reads only what is there.
    std::vector<u8> cut = orvtool::WriteFarseeTownTable({{3, 2, 0, 0}});
    // Byte 0 is the count. With 200 claimed and one record held, looking for the absent town 5
    // makes the search run to the end of the data.
    cut[0] = 200;
    EXPECT_EQ(world::farseeFindTown(span(cut), "t05", &field, &mark), world::TownLookup::kMissing);
}

TEST(FarseeTown, T17TakesItsMarkFromTheFirstFlagThatIsOn)
{
    constexpr Fixed32 kOne = 4096;
    // Flags are tried from 851 upwards and the first one on wins, so {851, 854} gives the same
    // mark as all four. With none on, the default mark in the first case applies.
    const struct {
        std::set<s32> flags;
        FixedVec3 mark;
    } cases[] = {
        {{}, {-406 * kOne, 0, 543 * kOne}},
        {{854}, {-448 * kOne, 0, -490 * kOne}},
        {{853, 854}, {-1165 * kOne, 0, -228 * kOne}},
        {{852, 853, 854}, {1265 * kOne, 0, 1089 * kOne}},
        {{851, 852, 853, 854}, {1475 * kOne, 0, -865 * kOne}},
        {{851, 854}, {1475 * kOne, 0, -865 * kOne}},
    };
    for (const auto& c : cases) {
        g_flags = c.flags;
        const FixedVec3 m = world::farseeT17Mark(&flagOn);
        EXPECT_EQ(m.x, c.mark.x);
        EXPECT_EQ(m.y, c.mark.y);
        EXPECT_EQ(m.z, c.mark.z);
    }
    EXPECT_TRUE(world::farseeIsT17("t17_02"));
    EXPECT_FALSE(world::farseeIsT17("t1"));
}

// Writes an archive where town 0 lies on field 2 and town 17 on field 1. The d01 list claims five
// records but holds one, for the failure test.
class FarseeFileTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        const std::vector<u8> fields[3] = {orvtool::WriteFarseePlaceList('f', 0, {}),
                                           orvtool::WriteFarseePlaceList('f', 1, {{1, 61010}, {2, 61011, 30}}),
                                           orvtool::WriteFarseePlaceList('f', 2, {{1, 62000}})};
        put("FARSEE.dat",
            orvtool::WriteFarseeArchive({{"d01.bbd", orvtool::WriteFarseePlaceList('d', 1, {{0, 61001}}, 5)}}, fields,
                                        orvtool::WriteFarseeTownTable({{0, 2, 10, 20}, {17, 1, 0, 0}})));
    }
};

TEST_F(FarseeFileTest, ATownUsesItsWorldFieldsListAndAFieldItsOwn)
{
    g_flags.clear();
    const world::FarseePlaces town = world::farseeLoadPlaces("/FARSEE.dat", "t00_01");
    EXPECT_TRUE(town.town);
    // Town 0 is on field 2, so the entry is 18 + 2 = 20, and the places come from that field's
    // list.
    EXPECT_EQ(town.entry, 20u);
    EXPECT_EQ(town.kind, 2u);
    EXPECT_EQ(town.townMark.x, 10);
    EXPECT_EQ(town.townMark.z, 20);
    EXPECT_EQ(town.listed, (std::vector<u32>{0}));
    const world::FarseePlaces field = world::farseeLoadPlaces("/FARSEE.dat", "f01");
    EXPECT_FALSE(field.town);
    EXPECT_EQ(field.entry, 19u);
    EXPECT_EQ(field.kind, 1u);
    EXPECT_EQ(field.listed, (std::vector<u32>{0}));  // the second place waits for flag 30
    // t17 is on field 1 and takes its mark from the flags.
    evt::FlagManager::set(0, 852);
    // The table holds (0, 0) for town 17, so this x can only come from flag 852, which the loader
    // reads from FlagManager and not from g_flags.
    EXPECT_EQ(world::farseeLoadPlaces("/FARSEE.dat", "t17_00").townMark.x, 1265 * 4096);
    // The flag manager is shared by the whole test program, so the flag must not stay on for later
    // tests.
    evt::FlagManager::clear(0, 852);
}

TEST_F(FarseeFileTest, AMissingEntryAndACutListStopWithTheLoadMessage)
{
    // Three different causes end in the same message: no d02 entry, no town 5 in the table, and
    // the d01 list whose count outruns its data.
    EXPECT_DEATH(world::farseeLoadPlaces("/FARSEE.dat", "d02_00"), "Can't Load FARSEE.dat");
    EXPECT_DEATH(world::farseeLoadPlaces("/FARSEE.dat", "t05_00"), "Can't Load FARSEE.dat");
    EXPECT_DEATH(world::farseeLoadPlaces("/FARSEE.dat", "d01_00"), "Can't Load FARSEE.dat");
}

}  // namespace
