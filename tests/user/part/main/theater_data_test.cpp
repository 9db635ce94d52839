// The event theatre's list: unlocked records in file order, their fields, partial records
// and the list's limit.
#include <gtest/gtest.h>

#include "system/ds/heap/ds_heap.h"
#include "tests/user/support/data_tree.h"
#include "tools/wayfowl/wayfowl_writer.h"
#include "user/state/flags/flag_manager.h"
#include "user/part/main/wayfowlmenu/theater/et_page_logic.h"
#include "user/part/main/wayfowlmenu/theater/theater_data.h"

using evt::FlagManager;

// Checks the theatre list from file to player's choice. A test writes a table into the scratch
// data tree, switches on flags and loads the list, which counts the unlocked records; the page
// logic then turns item ids into choices from that list. Flags must be set before the load, since
// the count is taken there. The flag bank is shared by all tests, so set-up clears it.
class TheaterDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        FlagManager::clearAll();
    }
    void TearDown() override { et::theaterDataRelease(&list); }
    usertest::DataTree tree;
    et::TheaterList list;
};

TEST_F(TheaterDataTest, ListsUnlockedRecordsInFileOrder)
{
    usertest::Bytes bytes = orvtool::WriteTheaterTable(
        {{1, 2, 10, 90001}, {3, 4, 11, 90002}, {5, 6, 12, 90003}, {7, 8, 999, 90004}, {9, 9, 1000, 90005}});
    bytes.push_back(0x77);  // a partial record at the end is not read
    tree.put("theater_data.bbd", bytes);
    // Set out of order on purpose: entries must follow the file, not the order of unlocking.
    FlagManager::set(0, 12);
    FlagManager::set(0, 10);
    FlagManager::set(0, 999);
    et::theaterDataLoad(&list);
    // Records are 8 bytes, so 41 bytes give 5 whole ones.
    EXPECT_EQ(list.recordCount, 5u);
    ASSERT_EQ(list.unlockedCount, 3u);  // flag 1000 lies outside the bank: locked
    et::TheaterRecord r{};
    // The index counts unlocked records only: flags 10, 12 and 999 leave file records 0, 2 and 3,
    // so entry 1 is record 2.
    ASSERT_TRUE(et::theaterDataGet(&list, 1, &r));
    EXPECT_EQ(r.first, 5);
    EXPECT_EQ(r.second, 6);
    EXPECT_EQ(r.flagIndex, 12);
    EXPECT_EQ(r.titleMessage, 90003u);
    ASSERT_TRUE(et::theaterDataGet(&list, 2, &r));
    EXPECT_EQ(r.titleMessage, 90004u);
    EXPECT_FALSE(et::theaterDataGet(&list, 3, &r));
}

TEST_F(TheaterDataTest, EmptyOrShortFileListsNothing)
{
    // Seven bytes is one short of a record.
    for (usertest::Bytes bytes : {usertest::Bytes{}, usertest::Bytes(7, 0)}) {
        tree.put("theater_data.bbd", bytes);
        et::theaterDataLoad(&list);
        EXPECT_EQ(list.recordCount, 0u);
        EXPECT_EQ(list.unlockedCount, 0u);
        et::TheaterRecord r{};
        EXPECT_FALSE(et::theaterDataGet(&list, 0, &r));
        // TearDown releases the list again, so a second release has to be harmless.
        et::theaterDataRelease(&list);
    }
}

TEST(TheaterDataDeathTest, FatalChecks)
{
    ds::CHeap::initialize(0x10000);
    usertest::DataTree tree;
    et::TheaterList list;
    // The death check runs in a child process, so this list stays unloaded here and needs no
    // release.
    EXPECT_DEATH(et::theaterDataLoad(&list), "not load file");
    // All share flag 5, so one flag unlocks 41 entries, one more than the list takes.
    std::vector<orvtool::TheaterEntryDesc> many(41, {1, 1, 5, 1});
    tree.put("theater_data.bbd", orvtool::WriteTheaterTable(many));
    FlagManager::clearAll();
    FlagManager::set(0, 5);
    EXPECT_DEATH(et::theaterDataLoad(&list), "vector size over");
}

class TheaterPageTest : public TheaterDataTest {
protected:
    // Set the flags before calling this; later changes do not alter the list.
    void load(std::vector<orvtool::TheaterEntryDesc> records)
    {
        tree.put("theater_data.bbd", orvtool::WriteTheaterTable(records));
        et::theaterDataLoad(&list);
    }
};

TEST_F(TheaterPageTest, TouchSelectsAndDecidePlaysTheSelectedCutScene)
{
    FlagManager::set(0, 30);
    FlagManager::set(0, 31);
    // Flag 32 is off, so item 0x10001 is the third record, {6, 3}.
    load({{4, 1, 30, 1}, {9, 2, 32, 2}, {6, 3, 31, 3}});
    ASSERT_EQ(list.unlockedCount, 2u);
    et::ETPageLogic page(&list, 0, 0);
    // Item ids are 0x10000 plus the entry index. Deciding on an entry that was not yet selected
    // only selects it; the same input again plays it.
    EXPECT_EQ(page.input(0x10001, 0x10001).action, et::ETAction::kSelect);  // selected, not yet played
    EXPECT_EQ(page.selection(), 1);
    EXPECT_EQ(page.input(0x10005, 0).action, et::ETAction::kNone);  // no such item
    EXPECT_EQ(page.input(0, 0x10000).action, et::ETAction::kNone);  // not the selected item
    const et::ETChoice c = page.input(0x10001, 0x10001);
    EXPECT_EQ(c.action, et::ETAction::kPlay);
    EXPECT_EQ(c.first, 6);
    EXPECT_EQ(c.second, 3);
    EXPECT_TRUE(page.leaving());
    // Once the page is leaving, even cancel is ignored.
    EXPECT_EQ(page.input(0, et::kCancelId).action, et::ETAction::kNone);
}

TEST_F(TheaterPageTest, EntryLockedSinceListingDoesNotPlay)
{
    FlagManager::set(0, 30);
    load({{4, 1, 30, 1}});
    et::ETPageLogic page(&list, 0, 0);
    // The list still holds the entry, so the refusal shows that the flag is checked again on
    // deciding.
    FlagManager::clear(0, 30);
    EXPECT_EQ(page.input(0, 0x10000).action, et::ETAction::kLocked);
    EXPECT_FALSE(page.leaving());
}

TEST_F(TheaterPageTest, EmptyListAllowsOnlyCancel)
{
    load({{4, 1, 30, 1}});
    ASSERT_EQ(list.unlockedCount, 0u);
    FlagManager::set(0, et::kTheatreOpenFlag);
    et::ETPageLogic page(&list, 0, 0);
    EXPECT_EQ(page.input(0x10000, 0).action, et::ETAction::kNone);
    // Deciding with no entries is answered as locked, while touching a missing item does nothing.
    EXPECT_EQ(page.input(0, 0x10000).action, et::ETAction::kLocked);
    EXPECT_EQ(page.input(0, et::kCancelId).action, et::ETAction::kCancel);
    EXPECT_FALSE(FlagManager::isOn(0, et::kTheatreOpenFlag));
}

TEST(TheaterResumeTest, PositionKeptOnlyAcrossACutScene)
{
    FlagManager::clearAll();
    et::ETResume resume;
    resume.onEnd(et::kCutScenePartId, 96, 5);
    EXPECT_EQ(resume.listOffset, 96);
    EXPECT_EQ(resume.selection, 5);
    FlagManager::set(0, et::kTheatreOpenFlag);  // still open when the theatre comes back
    resume.onStart();
    EXPECT_EQ(resume.listOffset, 96);
    FlagManager::clear(0, et::kTheatreOpenFlag);
    // With the flag off only the offset is reset; the selection survives until onEnd.
    resume.onStart();
    EXPECT_EQ(resume.listOffset, 0);
    EXPECT_EQ(resume.selection, 5);
    // Leaving for another part drops the position passed in, 64 and 2, and stores zeros.
    resume.onEnd(et::kFieldPartId, 64, 2);
    EXPECT_EQ(resume.listOffset, 0);
    EXPECT_EQ(resume.selection, 0);
}
