// A save killed at every step of its file writes: SAVE.BIN afterwards always holds the old or
// the new slot and the old or the new common block, each valid, never a mix within a block.
// Each run happens in a forked child that the write path's test probe kills with SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/port/user_file.h"
#include "tests/support/read_only_folder.h"
#include "tests/user/backup/save_fixture.h"
#include "user/backup/flow/card_utility.h"

namespace {

constexpr u32 kSlot1 = 15808;
constexpr u32 kSlotBytes = 15808;
constexpr u32 kCommon = savetool::kCommonOffset;
constexpr u32 kDateOffset = 14;
constexpr u32 kDateBytes = 6;

int g_steps = 0;
int g_killAt = 0;

void countStep(AtomicWriteStep) { ++g_steps; }

void killAtChosenStep(AtomicWriteStep)
{
    if (++g_steps == g_killAt) ::raise(SIGKILL);
}

// Bytes [at, at + size) of the image with the block's save date cleared: the date stamps the
// time of each run, which the runs do not share.
std::vector<u8> block(const std::vector<u8>& image, u32 at, u32 size)
{
    std::vector<u8> bytes(image.begin() + at, image.begin() + at + size);
    std::memset(bytes.data() + kDateOffset, 0, kDateBytes);
    return bytes;
}

class WatcherKillTest : public SaveTest {
protected:
    // Saves party member 0 with `money` to slot 1 in a forked child; the child ends with the
    // number of write steps it went through (0 when the save failed) unless the probe kills
    // it first. Returns the wait status.
    int saveInChild(u32 money, AtomicWriteProbe probe, int killAt)
    {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            g_steps = 0;
            g_killAt = killAt;
            gp().setMurnel(money);
            OS_SetAtomicWriteProbe(probe);
            GameParameterWatcher::instance().startSave(1);
            runWatcher();
            const bool ok = GameParameterWatcher::instance().lastError() == 0;
            _exit(ok ? g_steps : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
};

TEST_F(WatcherKillTest, KillAtEveryWriteStepLeavesTheOldOrTheNewSave)
{
    PlaceMember(0, 0);
    gp().setMurnel(100);
    GameParameterWatcher::instance().startSave(1);
    runWatcher();
    ASSERT_EQ(GameParameterWatcher::instance().lastError(), 0);
    const std::vector<u8> old = readImage();
    ASSERT_EQ(old.size(), savetool::kImageSize);

    // A whole save without a kill gives the new image and the number of steps to kill at.
    const int done = saveInChild(200, countStep, 0);
    ASSERT_TRUE(WIFEXITED(done));
    const int steps = WEXITSTATUS(done);
    // Two writes (slot, common block): open, 16 chunks, sync, rename, folder sync each.
    ASSERT_EQ(steps, 2 * (1 + savetool::kImageSize / kAtomicWriteChunk + 3));
    const std::vector<u8> fresh = readImage();
    ASSERT_EQ(fresh.size(), savetool::kImageSize);
    ASSERT_NE(block(fresh, kSlot1, kSlotBytes), block(old, kSlot1, kSlotBytes));
    ASSERT_NE(block(fresh, kCommon, savetool::kCommonSize), block(old, kCommon, savetool::kCommonSize));
    for (const std::vector<u8>* image : {&old, &fresh}) {
        EXPECT_TRUE(gpCheckSaveHeader(image->data() + kSlot1));
        EXPECT_TRUE(gpCheckCommonHeader(image->data() + kCommon));
    }

    int newSlotOldCommon = 0;
    for (int killAt = 1; killAt <= steps; ++killAt) {
        writeImage(old);
        const int status = saveInChild(200, killAtChosenStep, killAt);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << killAt;
        const std::vector<u8> after = readImage();
        ASSERT_EQ(after.size(), savetool::kImageSize) << "step " << killAt;
        const bool oldSlot = block(after, kSlot1, kSlotBytes) == block(old, kSlot1, kSlotBytes);
        const bool newSlot = block(after, kSlot1, kSlotBytes) == block(fresh, kSlot1, kSlotBytes);
        const bool oldCommon = block(after, kCommon, savetool::kCommonSize) == block(old, kCommon, savetool::kCommonSize);
        const bool newCommon =
            block(after, kCommon, savetool::kCommonSize) == block(fresh, kCommon, savetool::kCommonSize);
        EXPECT_TRUE(oldSlot || newSlot) << "step " << killAt;
        EXPECT_TRUE(oldCommon || newCommon) << "step " << killAt;
        EXPECT_FALSE(oldSlot && newCommon) << "the common block was written before the slot, step " << killAt;
        EXPECT_TRUE(gpCheckSaveHeader(after.data() + kSlot1)) << "step " << killAt;
        EXPECT_TRUE(gpCheckCommonHeader(after.data() + kCommon)) << "step " << killAt;
        // Everything outside the two blocks is untouched.
        std::vector<u8> rest = after;
        std::copy(old.begin() + kSlot1, old.begin() + kSlot1 + kSlotBytes, rest.begin() + kSlot1);
        std::copy(old.begin() + kCommon, old.begin() + kCommon + savetool::kCommonSize, rest.begin() + kCommon);
        EXPECT_TRUE(rest == old) << "step " << killAt;
        newSlotOldCommon += newSlot && oldCommon;
    }
    // Kills between the two writes leave the new slot beside the old common block.
    EXPECT_EQ(newSlotOldCommon, steps / 2);

    // The temporary file a kill left behind does not stand in the way of the next save.
    writeImage(old);
    const int again = saveInChild(300, countStep, 0);
    ASSERT_TRUE(WIFEXITED(again));
    EXPECT_EQ(WEXITSTATUS(again), steps);
    EXPECT_FALSE(::access((path + ".tmp").c_str(), F_OK) == 0);
}

using WatcherReadOnlyDeathTest = SaveTest;

TEST_F(WatcherReadOnlyDeathTest, ReadOnlyUserFolderGivesTheSaveFailedPathAndNamesTheFolder)
{
    PlaceMember(0, 0);
    writeImage(savetool::EmptyImage());
    const std::string folder = s_dir;
    EXPECT_EXIT(
        {
            if (!orvtest::MakeFolderReadOnlyForThisProcess(folder)) _exit(3);
            GameParameterWatcher& watcher = GameParameterWatcher::instance();
            watcher.startSave(0);
            runWatcher();
            _exit(watcher.lastError() == 100 && readImage() == savetool::EmptyImage() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "SAVE.BIN not saved: the file cannot be written in " + folder);
    orvtest::RestoreFolderMode(folder);
}

}  // namespace
