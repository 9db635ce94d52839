// The music player's table: loading, the heard-flag hook and bad tables.
#include <gtest/gtest.h>

#include "system/ds/heap/ds_heap.h"
#include "tests/user/support/data_tree.h"
#include "tools/wayfowl/wayfowl_writer.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/flags/music_player_table.h"

using evt::FlagManager;
using usertest::Bytes;

namespace {
// Writes small music tables into a scratch data tree, loads them and checks which flags of bank 0
// the music hook sets. Most tables are built here from 12-byte records; the title and length test
// uses the shared writer. A table has to be put into the tree before the loader runs, and loaded
// before the hook or the getters are asked about it. Heap and flags are set up before each test
// and the table is unloaded after it, so tests do not see each other's flags.
Bytes record(u16 music, u16 flag)
{
    Bytes b;
    usertest::putU16(b, music);
    usertest::putU16(b, flag);
    // Fills the eight bytes after the two ids, up to the 12-byte record size. They land in the
    // title and length fields, which the tests using this helper do not check for whole records.
    b.resize(12, 0xEE);
    return b;
}
Bytes table(std::initializer_list<std::pair<u16, u16>> records)
{
    Bytes all;
    for (auto [music, flag] : records) {
        Bytes r = record(music, flag);
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}
}  // namespace

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        FlagManager::clearAll();
    }
    // Also runs after the test whose loads all end in a child process, so unloading has to work
    // with no table loaded here.
    void TearDown() override { sfUnloadMusicPlayerTable(); }
    // Only runs the hook; the table must already be loaded. The result is what the hook printed:
    // empty when a record has the id, the miss line otherwise.
    std::string loadAndRun(s32 id)
    {
        ::testing::internal::CaptureStdout();
        sfOnMusicLoad(id);
        return ::testing::internal::GetCapturedStdout();
    }
    usertest::DataTree tree;
};

TEST_F(MusicPlayerTest, LoadPrintsTheCountAndTheHookMarksPiecesHeard)
{
    // Music id 3 appears twice, with flags 10 and 11, to show which record the hook uses; 999 is
    // the last index a bank accepts.
    tree.put("music_player.bbd", table({{3, 10}, {7, 999}, {3, 11}}));
    ::testing::internal::CaptureStdout();
    sfLoadMusicPlayerTable();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("- Max MPData Number : [3]\n"), std::string::npos);
    EXPECT_EQ(sfGetMusicPlayerCount(), 3u);

    EXPECT_EQ(loadAndRun(7), "");
    EXPECT_TRUE(FlagManager::isOn(0, 999));
    // The first record of a music id wins.
    loadAndRun(3);
    EXPECT_TRUE(FlagManager::isOn(0, 10));
    EXPECT_FALSE(FlagManager::isOn(0, 11));
    EXPECT_FALSE(FlagManager::isOn(1, 10));

    EXPECT_EQ(loadAndRun(42), "\nMiss! Not Find Out this BGM[ 42 ]\n");
    EXPECT_EQ(loadAndRun(-1), "\nMiss! Not Find Out this BGM[ -1 ]\n");
}

TEST_F(MusicPlayerTest, PartialLastRecordCountsWithItsMissingBytesZero)
{
    // 25 bytes: two whole records and one byte of a third.
    Bytes bytes = table({{1, 1}, {4, 2}});
    // The count rounds up: 25 / 12 gives 3. The extra byte is the low byte of the third music id,
    // so that id reads as 9.
    bytes.push_back(9);
    ASSERT_EQ(bytes.size(), 25u);
    tree.put("music_player.bbd", bytes);
    ::testing::internal::CaptureStdout();
    sfLoadMusicPlayerTable();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("- Max MPData Number : [3]\n"), std::string::npos);
    EXPECT_EQ(sfGetMusicPlayerCount(), 3u);
    // Left uninitialised, so the zeros checked below must have been written by the getter.
    MusicPlayerRecord r;
    ASSERT_TRUE(sfGetMusicPlayerRecord(2, &r));
    EXPECT_EQ(r.musicId, 9);
    EXPECT_EQ(r.flagIndex, 0);
    EXPECT_EQ(r.titleMessage, 0u);
    EXPECT_EQ(r.seconds, 0);
    EXPECT_FALSE(sfGetMusicPlayerRecord(3, &r));
    EXPECT_EQ(loadAndRun(9), "");
    // A flag index filled in as zero is still a valid index, so playing music 9 marks flag 0.
    EXPECT_TRUE(FlagManager::isOn(0, 0));
}

TEST_F(MusicPlayerTest, FlagIndexOutsideTheBankMarksNothing)
{
    // 1000 is the first index past a bank and 0xFFFF the largest a record can hold. Both ids are
    // in the table, so the hook finds them and prints no miss line.
    tree.put("music_player.bbd", table({{5, 1000}, {6, 0xFFFF}}));
    ::testing::internal::CaptureStdout();
    sfLoadMusicPlayerTable();
    ::testing::internal::GetCapturedStdout();
    // The line naming the table goes to the console (standard error), not with the traces.
    for (const s32 id : {5, 6}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(loadAndRun(id), "") << id;
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("out of range in"), std::string::npos) << id;
        EXPECT_NE(errors.find("music_player.bbd"), std::string::npos) << id;
    }
    for (u32 bank = 0; bank < 3; ++bank) {
        for (s32 i = 0; i < FlagManager::kFlagsPerBank; ++i) ASSERT_FALSE(FlagManager::isOn(bank, i));
    }
}

TEST_F(MusicPlayerTest, MissingOrEmptyTableIsFatalNamingTheFile)
{
    // The fatal exit happens in a child process, so the test goes on to the second case, a file of
    // zero bytes.
    EXPECT_EXIT(sfLoadMusicPlayerTable(), ::testing::ExitedWithCode(1), "music_player.bbd");
    tree.put("music_player.bbd", {});
    EXPECT_EXIT(sfLoadMusicPlayerTable(), ::testing::ExitedWithCode(1), "music_player.bbd");
}

TEST_F(MusicPlayerTest, RecordsCarryTitleAndLength)
{
    // 81234 and 70000 do not fit in 16 bits, so a title cut to a halfword would read back as 15698
    // and 4464.
    tree.put("music_player.bbd", orvtool::WriteMusicPlayerTable({{4, 20, 81234, 95, 0xBEEF}, {9, 21, 70000, 30, 0}}));
    ::testing::internal::CaptureStdout();
    sfLoadMusicPlayerTable();
    ::testing::internal::GetCapturedStdout();
    MusicPlayerRecord r{};
    ASSERT_TRUE(sfGetMusicPlayerRecord(0, &r));
    EXPECT_EQ(r.musicId, 4);
    EXPECT_EQ(r.flagIndex, 20);
    EXPECT_EQ(r.titleMessage, 81234u);
    EXPECT_EQ(r.seconds, 95);
    ASSERT_TRUE(sfGetMusicPlayerRecord(1, &r));
    EXPECT_EQ(r.titleMessage, 70000u);
    EXPECT_EQ(r.seconds, 30);
}
