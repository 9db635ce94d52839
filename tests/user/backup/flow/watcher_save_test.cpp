// Saves through the watcher, checked on SAVE.BIN byte by byte.
#include <gmock/gmock.h>

#include "tests/user/backup/save_fixture.h"
#include "user/backup/flow/card_utility.h"

using gameparamtool::GetU16;
using gameparamtool::GetU32;

namespace {

// Start of the common block in the image. Offsets added to it below count from the block's own
// header, so its payload begins at kCommon + 36.
constexpr u32 kCommon = savetool::kCommonOffset;

// The block at `at` carries "cd1000", "MORvo", version 32, the payload size and a
// checksum over it as the writer computes it.
void expectValidBlock(const std::vector<u8>& image, u32 at, u32 payload, u32 generation, u64 user)
{
    // Each std::string is built up to the first zero byte, so the check also needs the
    // terminators: "cd1000" and its zero fill bytes 0 to 6, and "MORvo" starts at 7.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[at])), "cd1000");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[at + 7])), "MORvo");
    EXPECT_EQ(GetU16(image, at + 20), 32);
    EXPECT_EQ(GetU32(image, at + 24), generation);
    EXPECT_EQ(GetU32(image, at + 32), payload);
    // The payload starts right after the 36-byte header, and the user id goes into the checksum,
    // so a block written for another user is expected to fail here. The header fields themselves
    // lie outside the summed bytes.
    EXPECT_EQ(GetU32(image, at + 28), savetool::Checksum(&image[at + 36], payload, user));
}

}  // namespace

using WatcherSaveTest = SaveTest;

// Steps the save by hand, one tick and one update per frame, to pin the state after each.
// startSave does the first frame's work itself, which is why only three updates follow.
TEST_F(WatcherSaveTest, SavingToSlot1TakesFourFramesAndWritesSlotAndCommonBlock)
{
    PlaceMember(1, 0);
    gp().setMurnel(500);
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.startSave(1);  // frame 1: prepare and compress
    EXPECT_EQ(watcher.state(), GameParameterWatcher::STATE_WRITE_PARAMETER);
    // The current slot already changes when the save starts, before anything is written.
    EXPECT_EQ(gpGetCurrentSlot(), 1);

    watcher.tick();
    EXPECT_TRUE(watcher.update());  // frame 2: the slot write
    EXPECT_EQ(watcher.state(), GameParameterWatcher::STATE_WRITE_COMMON);
    watcher.tick();
    EXPECT_TRUE(watcher.update());  // frame 3: the common block
    EXPECT_EQ(watcher.state(), GameParameterWatcher::STATE_SAVE_DONE);
    watcher.tick();
    // Only the three ticks are counted; the work done inside startSave adds nothing.
    EXPECT_EQ(watcher.frameCount(), 3u);
    // A false return means only that the watcher has stopped. Success has to be read from
    // lastError, as a failed write returns false too.
    EXPECT_FALSE(watcher.update());  // frame 4: done
    EXPECT_EQ(watcher.state(), GameParameterWatcher::STATE_IDLE);
    EXPECT_EQ(watcher.lastError(), 0);
    EXPECT_EQ(watcher.isWatching(), 0u);
    EXPECT_FALSE(GPCompresser::hasWork());  // both work areas released

    const std::vector<u8> image = readImage();
    ASSERT_EQ(image.size(), 65536u);
    // A slot takes 36 header bytes plus 15772 of payload, 15808 in all, so slot 1 starts at 15808
    // and slot 0 fills the bytes before it.
    expectValidBlock(image, 15808, 15772, 1, userId());
    EXPECT_EQ(GetU32(image, 15808 + 8960), 500u);
    EXPECT_EQ(image[15808 + 36 + 20 + 2], 1);  // member 1 present in the summary
    EXPECT_EQ(GetU32(image, 0), 0u);          // slot 0 untouched
    expectValidBlock(image, kCommon, 2060, 1, userId());
    EXPECT_EQ(image[kCommon + 2084], 1);      // last used slot

    // A second save to the same slot raises the generation of both blocks from 1 to 2. runWatcher
    // returns 3 because the third update is the one that returns false.
    watcher.startSave(1);
    EXPECT_EQ(runWatcher(), 3);
    const std::vector<u8> again = readImage();
    expectValidBlock(again, 15808, 15772, 2, userId());
    expectValidBlock(again, kCommon, 2060, 2, userId());
}

// Slot 2 is saved first so that the common block holds a last used slot that is neither 0 nor 3.
// The save to slot 3 must then leave that byte at 2, although the current slot does change.
TEST_F(WatcherSaveTest, SuspendSaveKeepsTheLastUsedSlot)
{
    PlaceMember(0, 0);
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.startSave(2);
    runWatcher();
    watcher.startSave(3);
    EXPECT_EQ(gpGetCurrentSlot(), kSuspendSlotByte);
    runWatcher();
    EXPECT_EQ(watcher.lastError(), 0);
    EXPECT_EQ(gpGetCurrentSlot(), kSuspendSlotByte);
    const std::vector<u8> image = readImage();
    // Slot 3 starts at 3 * 15808 = 47424. This is its first save in the test, yet it carries
    // generation 2, the count of both saves.
    expectValidBlock(image, 47424, 15772, 2, userId());  // the slot follows the block's generation
    EXPECT_EQ(image[kCommon + 2084], 2);
    EXPECT_TRUE(cuCheckSuspendData());
}

TEST_F(WatcherSaveTest, StartsAreIgnoredWhileBusyAndForSlotsAbove3)
{
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.startSave(4);
    EXPECT_EQ(watcher.state(), GameParameterWatcher::STATE_IDLE);
    watcher.startLoad(4);
    EXPECT_EQ(watcher.state(), GameParameterWatcher::STATE_IDLE);

    // A load only gets going with a valid slot to read, so slot 0 is built with one member and
    // written out before startLoad.
    std::vector<u8> image = savetool::EmptyImage();
    std::vector<u8> block = gameparamtool::NewGameBlock();
    gameparamtool::PutMember(block, 0, {});
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, block, userId()));
    writeImage(image);
    watcher.startLoad(0);
    ASSERT_EQ(watcher.state(), GameParameterWatcher::STATE_LOADING);
    watcher.startSave(1);  // a load is running
    EXPECT_EQ(watcher.state(), GameParameterWatcher::STATE_LOADING);
    // An accepted startSave(1) would have moved the current slot to 1, so 0 shows that the refused
    // call left no trace.
    EXPECT_EQ(gpGetCurrentSlot(), 0);
    EXPECT_EQ(runWatcher(), 2);
}

// The path is broken before the save starts, yet the failure only shows in the first update, where
// the slot is written. The common block's state is never reached.
TEST_F(WatcherSaveTest, AFailedSlotWriteReportsError100)
{
    breakSavePath();
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.startSave(0);
    watcher.tick();
    EXPECT_FALSE(watcher.update());
    EXPECT_EQ(watcher.lastError(), 100);
    EXPECT_EQ(watcher.state(), GameParameterWatcher::STATE_IDLE);
    // The next frame's update does not turn the failure into success.
    watcher.tick();
    EXPECT_FALSE(watcher.update());
    EXPECT_EQ(watcher.lastError(), 100);
}

// Here the file is fine but the card manager turns the write down. That must end in the same error
// 100, not pass as a finished save.
TEST_F(WatcherSaveTest, AWriteRefusedByADisabledManagerIsNoSuccess)
{
    ds::CCard::instance().SetEnabled(false);
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.startSave(0);
    runWatcher();
    EXPECT_EQ(watcher.lastError(), 100);
    // The manager is one shared instance, so it is switched on again for whatever runs next in the
    // process.
    ds::CCard::instance().SetEnabled(true);
}

using WatcherSaveDeathTest = SaveTest;

// startSave runs outside EXPECT_EXIT and must survive; the exit has to come from the tick and
// update that follow it. The pattern accepts a reported size starting with 1 and four more digits.
TEST_F(WatcherSaveDeathTest, AnOversizedNavigationMapStopsTheSave)
{
    u8* map = gp().naviMap();
    u32 x = 1;
    for (u32 i = 0; i < gp::kNaviMapBytes; ++i) {
        // Fills the map with noise that hardly compresses. The u32 product wraps by definition and
        // the seed is fixed, so each run gets the same bytes: the first x is 0x41C67EA6, which
        // stores 0xC6.
        x = x * 1103515245u + 12345u;
        map[i] = static_cast<u8>(x >> 16);
    }
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.startSave(0);
    EXPECT_EXIT(
        {
            watcher.tick();
            watcher.update();
        },
        ::testing::ExitedWithCode(1), "NAVIMAP OVER : 1[0-9]{4}");
}
