// The field menu's save-point and hint tables, from files made by their writers.
#include <gtest/gtest.h>

#include "tests/user/support/data_tree.h"
#include "tools/menu/menu_data_writer.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/state/user/menu/menu_hint_table.h"
#include "user/world/state/user/menu/menu_save_points.h"

namespace {

using menutool::HintDesc;
using menutool::SavePointDesc;
using world::MenuHintTable;
using world::MenuSavePointTable;

MenuSavePointTable tableOf(const std::vector<SavePointDesc>& records)
{
    const usertest::Bytes bytes = menutool::WriteSavePointTable(records);
    MenuSavePointTable table;
    table.setBytes(bytes.data(), static_cast<u32>(bytes.size()));
    return table;
}

s32 fieldChipText() { return 57123; }

TEST(MenuSavePoints, LocationTextByMapKind)
{
    const MenuSavePointTable table =
        tableOf({{"t00", 50100}, {"d00_00", 50200}, {"d01", 50300}, {"t14_01", 50400}, {"clear", 50500}, {"t14", 50600}});
    const struct {
        const char* key;
        s32 text;
    } cases[] = {
        {"d00_00", 50200},  // a dungeon by its whole name
        {"d01_03", 50300},  // else by its first three characters
        {"d07_00", 50100},  // else record 0
        {"t14_01", 50600},  // towns by prefix only, even when the whole name has a record
        {"t99_00", 50100},
        {"clear", 50500},
        {"x00_00", 50100},  // any other kind: record 0
    };
    for (const auto& c : cases) EXPECT_EQ(table.findLocationText(c.key), c.text) << c.key;
    // Field maps: the current chip's text, record 0 without a chip lookup.
    EXPECT_EQ(table.findLocationText("f01_00", &fieldChipText), 57123);
    EXPECT_EQ(table.findLocationText("f01_00"), 50100);
    // Only exact names are found.
    EXPECT_EQ(table.find("t1"), -1);
    EXPECT_EQ(table.find("d00_00"), 50200);
}

TEST(MenuSavePoints, TownWithOnlyAWholeNameRecordFallsBackToRecordZero)
{
    const MenuSavePointTable table = tableOf({{"t00", 50100}, {"t14_01", 50400}});
    EXPECT_EQ(table.findLocationText("t14_01"), 50100);
}

TEST(MenuSavePoints, NoTableGivesZeroAndAMissingClearRecordIsFatal)
{
    MenuSavePointTable none;
    EXPECT_EQ(none.findLocationText("t00_00"), 0);
    const MenuSavePointTable table = tableOf({{"t00", 50100}});
    EXPECT_DEATH(table.findLocationText("clear"), "Not Found Clear Message");
}

TEST(MenuSavePoints, PartialRecordAndUnterminatedNamesStayInsideTheFile)
{
    usertest::Bytes bytes = menutool::WriteSavePointTable({{"t00", 50100}, {"abcdefghijkl", 50700}});
    bytes.resize(bytes.size() + 10, 'x');  // a partial third record
    MenuSavePointTable table;
    testing::internal::CaptureStderr();
    table.setBytes(bytes.data(), static_cast<u32>(bytes.size()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MENU/morvo_savepoint.bbd: 42 bytes are not whole 16-byte records; the last 10 are skipped\n");
    EXPECT_EQ(table.count(), 2u);
    // A name filling all 12 bytes has no terminator: no key matches it, nothing is read past it.
    EXPECT_EQ(table.find("abcdefghijkl"), -1);
    EXPECT_EQ(table.find("abcdefghijk"), -1);
    // An empty file: no record 0 to fall back on.
    MenuSavePointTable empty;
    testing::internal::CaptureStderr();
    empty.setBytes(bytes.data(), 15);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.findLocationText("t00_00"), 0);
}

TEST(MenuSavePoints, LocationTextsAreRecordTextsOrLoadedChipTexts)
{
    const MenuSavePointTable table = tableOf({{"t00", 50100}, {"t01", 59100}});
    EXPECT_TRUE(table.isLocationText(50100));
    EXPECT_TRUE(table.isLocationText(59100));
    EXPECT_FALSE(table.isLocationText(59101));
    // A chip text that no loaded message file holds.
    EXPECT_FALSE(table.isLocationText(57000));
    EXPECT_FALSE(tableOf({{"t00", 50100}}).isLocationText(59100));
}

TEST(MenuSavePoints, LoadReadsTheFileAndAMissingFileIsFatal)
{
    usertest::DataTree tree;
    MenuSavePointTable table;
    EXPECT_DEATH(table.load(), "not load file");
    // Files are found by their base name.
    tree.put("morvo_savepoint.bbd", menutool::WriteSavePointTable({{"t00", 50100}, {"d02", 50200}}));
    table.load();
    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.findLocationText("d02_05"), 50200);
}

class MenuHintTest : public ::testing::Test {
protected:
    void SetUp() override { evt::FlagManager::clearAll(); }
    MenuHintTable tableOf(const std::vector<HintDesc>& records)
    {
        const usertest::Bytes bytes = menutool::WriteHintTable(records);
        MenuHintTable table;
        EXPECT_TRUE(table.parse(bytes.data(), static_cast<u32>(bytes.size())));
        return table;
    }
};

TEST_F(MenuHintTest, RecordFieldsAreReadAtTheirOffsets)
{
    const MenuHintTable table = tableOf({{7, 11, 52345, 13, 17, 19, "t14", "00", 0xEE}});
    ASSERT_EQ(table.count(), 1u);
    const world::MenuHintRecord& r = table.at(0);
    EXPECT_EQ(r.character, 7);
    EXPECT_EQ(r.condition, 11);
    EXPECT_EQ(r.message, 52345);
    EXPECT_EQ(r.setFlag, 13);
    EXPECT_EQ(r.clearFlag, 17);
    EXPECT_EQ(r.blockFlag, 19);
    EXPECT_STREQ(r.prefix, "t14");
    EXPECT_STREQ(r.suffix, "00");
}

TEST_F(MenuHintTest, UnconditionalRecordIsChosenAtOnceWithoutFlags)
{
    const MenuHintTable table = tableOf({{3, 0, 900, 40, 41, 0, "", ""}, {3, 10, 901, 0, 0, 0, "", ""}});
    evt::FlagManager::set(0, 41);
    EXPECT_EQ(table.selectMessage(3, "t00_00"), 900);
    EXPECT_FALSE(evt::FlagManager::isOn(0, 40));
    EXPECT_TRUE(evt::FlagManager::isOn(0, 41));
}

TEST_F(MenuHintTest, SelectionTable)
{
    // Leader 2's block: a blocked record, a map-limited one, then a general one; leader 5's
    // block follows.
    const MenuHintTable table = tableOf({
        {1, 0, 800, 0, 0, 0, "", ""},
        {2, 20, 810, 0, 0, 21, "", ""},
        {2, 22, 820, 23, 24, 0, "t14", "00"},
        {2, 25, 830, 0, 0, 0, "d03", ""},
        {2, 26, 840, 0, 0, 0, "", ""},
        {5, 0, 850, 0, 0, 0, "", ""},
    });
    const struct {
        std::vector<s16> on;
        u32 leader;
        const char* map;
        s32 message;
    } cases[] = {
        {{}, 2, "t00_00", 52000},            // no condition on: the end of the block
        {{20}, 2, "t00_00", 810},            // condition on, block flag off
        {{20, 21}, 2, "t00_00", 52000},      // block flag on
        {{22}, 2, "t14_01", 820},            // prefix matches, tail differs from the suffix
        {{22}, 2, "t14_00", 52000},          // tail equals the suffix
        {{22}, 2, "f14_01", 52000},          // field maps never match a suffix
        {{22, 26}, 2, "t15_01", 840},        // other prefix: on to the general record
        {{25}, 2, "d03_07", 830},            // prefix without suffix: any tail
        {{25}, 2, "d04_07", 52000},
        {{26}, 9, "t00_00", 52000},          // no record for the leader
        {{26}, 5, "t00_00", 850},
    };
    for (const auto& c : cases) {
        evt::FlagManager::clearAll();
        for (s16 f : c.on) evt::FlagManager::set(0, f);
        EXPECT_EQ(table.selectMessage(c.leader, c.map), c.message) << c.leader << " " << c.map;
    }
}

TEST_F(MenuHintTest, ChosenRecordSetsAndClearsItsFlagsSoItIsNotChosenAgain)
{
    const MenuHintTable table = tableOf({{4, 30, 860, 31, 30, 31, "", ""}, {4, 32, 870, 0, 0, 0, "", ""}});
    evt::FlagManager::set(0, 30);
    evt::FlagManager::set(0, 32);
    EXPECT_EQ(table.selectMessage(4, "t00_00"), 860);
    EXPECT_TRUE(evt::FlagManager::isOn(0, 31));
    EXPECT_FALSE(evt::FlagManager::isOn(0, 30));
    EXPECT_EQ(table.selectMessage(4, "t00_00"), 870);
}

TEST_F(MenuHintTest, PartialRecordIgnoredAndFlagsOutsideTheBankRefused)
{
    usertest::Bytes bytes = menutool::WriteHintTable({{1, 0, 800, 0, 0, 0, "", ""}});
    bytes.resize(bytes.size() + 23, 0xFF);
    MenuHintTable table;
    ASSERT_TRUE(table.parse(bytes.data(), static_cast<u32>(bytes.size())));
    EXPECT_EQ(table.count(), 1u);
    const HintDesc bad[] = {
        {1, 1000, 800, 0, 0, 0, "", ""}, {1, -1, 800, 0, 0, 0, "", ""}, {1, 1, 800, 1000, 0, 0, "", ""},
        {1, 1, 800, 0, 1000, 0, "", ""}, {1, 1, 800, 0, 0, -2, "", ""},
    };
    for (const HintDesc& d : bad) {
        const usertest::Bytes b = menutool::WriteHintTable({d});
        MenuHintTable refused;
        EXPECT_FALSE(refused.parse(b.data(), static_cast<u32>(b.size())));
        EXPECT_EQ(refused.count(), 0u);
    }
    // Negative set and clear flags mean none.
    const usertest::Bytes none = menutool::WriteHintTable({{1, 1, 800, -1, -5, 0, "", ""}});
    EXPECT_TRUE(table.parse(none.data(), static_cast<u32>(none.size())));
}

TEST_F(MenuHintTest, MissingFileLeavesNoHintsAndABadOneIsFatal)
{
    usertest::DataTree tree;
    MenuHintTable table;
    table.load();
    EXPECT_EQ(table.count(), 0u);
    EXPECT_EQ(table.selectMessage(0, "t00_00"), 52000);
    tree.put("morvo_speculation.bbd", menutool::WriteHintTable({{1, 5000, 800, 0, 0, 0, "", ""}}));
    EXPECT_DEATH(table.load(), "load error");
}

}  // namespace
