#include "platform/port/user_file.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/port/regular_file.h"
#include "platform/port/user_folder_lock.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<AtomicWriteStep> g_steps;
void recordStep(AtomicWriteStep step) { g_steps.push_back(step); }

std::string pattern(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 251);
    return bytes;
}

mode_t modeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(UserFileRead, ReadsAtMostTheLimitAndNothingOfAMissingFile)
{
    TempDir tmp;
    const std::string bytes = pattern(5000, 3);
    tmp.write("f.bin", bytes);
    std::vector<unsigned char> out;
    ASSERT_TRUE(OS_ReadUserFile((tmp / "f.bin").c_str(), 4096, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes.substr(0, 4096));
    ASSERT_TRUE(OS_ReadUserFile((tmp / "f.bin").c_str(), 6000, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    EXPECT_FALSE(OS_ReadUserFile((tmp / "missing").c_str(), 10, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(OS_ReadUserFile(tmp.path().c_str(), 10, out));  // a folder cannot be read
    EXPECT_TRUE(out.empty());
}

// A FIFO with no writer, a device or a folder in a user file's place is refused at once (a
// blocking open of the FIFO would wait for ever), with the cause in errno.
TEST(UserFileRead, SpecialFilesAreRefusedWithoutWaiting)
{
    TempDir tmp;
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((tmp / "pipe").c_str(), (tmp / "pipe_link").c_str()), 0);
    std::filesystem::create_directory(tmp / "dir");
    const struct {
        std::string path;
        int error;
    } cases[] = {{tmp / "pipe", EINVAL}, {tmp / "pipe_link", EINVAL}, {tmp / "dir", EISDIR},
                 {"/dev/null", EINVAL}, {tmp / "missing", ENOENT}};
    std::vector<unsigned char> out{1, 2};
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_FALSE(OS_ReadUserFile(c.path.c_str(), 10, out)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_TRUE(out.empty()) << c.path;
    }
    EXPECT_STREQ(OS_OpenFailureText(EINVAL), "not a regular file");
    EXPECT_STREQ(OS_OpenFailureText(EISDIR), "not a regular file");
    EXPECT_STREQ(OS_OpenFailureText(ENOENT), std::strerror(ENOENT));
}

int g_faultCalls = 0;
int fullDiskAtSecondChunk(AtomicWriteStep step)
{
    return step == AtomicWriteStep::kChunkWritten && ++g_faultCalls == 2 ? ENOSPC : 0;
}

// The test seam for a full disk: the write fails at the chosen step with the chosen cause, the
// temporary file goes and the old file stays.
TEST(AtomicUserFile, InjectedFullDiskFailsTheWriteAndKeepsTheOldFile)
{
    TempDir dir;
    dir.write("f.bin", "old");
    g_faultCalls = 0;
    OS_SetAtomicWriteFault(&fullDiskAtSecondChunk);
    const std::string bytes = pattern(kAtomicWriteChunk * 3, 5);
    errno = 0;
    EXPECT_FALSE(OS_WriteUserFileAtomic((dir / "f.bin").c_str(), bytes.data(), bytes.size()));
    EXPECT_EQ(errno, ENOSPC);
    OS_SetAtomicWriteFault(nullptr);
    EXPECT_EQ(g_faultCalls, 2);
    EXPECT_EQ(dir.read("f.bin"), "old");
    EXPECT_FALSE(dir.exists("f.bin.tmp"));
    EXPECT_TRUE(OS_WriteUserFileAtomic((dir / "f.bin").c_str(), bytes.data(), bytes.size()));
    EXPECT_EQ(dir.read("f.bin"), bytes);
}

TEST(AtomicUserFile, ReplacesTheWholeFileInChunksThenSyncsRenamesAndSyncsTheFolder)
{
    TempDir dir;
    const std::string path = dir / "SAVE.BIN";
    dir.write("SAVE.BIN", "old contents that are longer than the new ones");
    ::chmod(path.c_str(), 0640);
    const std::string bytes = pattern(2 * kAtomicWriteChunk + 1808, 3);
    g_steps.clear();
    OS_SetAtomicWriteProbe(recordStep);
    EXPECT_TRUE(OS_WriteUserFileAtomic(path.c_str(), bytes.data(), bytes.size()));
    OS_SetAtomicWriteProbe(nullptr);
    EXPECT_EQ(dir.read("SAVE.BIN"), bytes);
    EXPECT_EQ(modeOf(path), 0640u);  // the old file's permissions carry over
    EXPECT_FALSE(dir.exists("SAVE.BIN.tmp"));
    const std::vector<AtomicWriteStep> expected = {
        AtomicWriteStep::kTempOpened,   AtomicWriteStep::kChunkWritten, AtomicWriteStep::kChunkWritten,
        AtomicWriteStep::kChunkWritten, AtomicWriteStep::kSynced,       AtomicWriteStep::kRenamed,
        AtomicWriteStep::kFolderSynced};
    EXPECT_EQ(g_steps, expected);

    // A new file is private to its owner; an empty one is written too.
    EXPECT_TRUE(OS_WriteUserFileAtomic((dir / "new.bin").c_str(), "", 0));
    EXPECT_EQ(modeOf(dir / "new.bin"), 0600u);
    EXPECT_EQ(dir.read("new.bin"), "");
}

TEST(AtomicUserFile, TemporaryFileLeftByAKillIsReplacedAndRemoved)
{
    TempDir dir;
    dir.write("f.bin", "old");
    dir.write("f.bin.tmp", "half of a killed write");
    EXPECT_TRUE(OS_WriteUserFileAtomic((dir / "f.bin").c_str(), "new", 3));
    EXPECT_EQ(dir.read("f.bin"), "new");
    EXPECT_FALSE(dir.exists("f.bin.tmp"));
}

// Whatever else holds the temporary file's name is never opened: a FIFO there would hold a
// blocking open for ever, a link would lead the write elsewhere. A FIFO or link is replaced;
// a folder makes the write fail with the old file kept.
TEST(AtomicUserFile, SpecialFileInTheTemporaryFilesPlaceIsNeverWaitedOnOrFollowed)
{
    TempDir dir;
    dir.write("elsewhere/target", "outside");
    ASSERT_EQ(::mkfifo((dir / "pipe.bin.tmp").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "elsewhere/target", dir / "link.bin.tmp");
    std::filesystem::create_directories(dir / "folder.bin.tmp/inside");
    const struct {
        const char* name;
        bool written;
    } cases[] = {{"pipe.bin", true}, {"link.bin", true}, {"folder.bin", false}};
    for (const auto& c : cases) {
        dir.write(c.name, "old");
        EXPECT_EQ(OS_WriteUserFileAtomic((dir / c.name).c_str(), "new", 3), c.written) << c.name;
        EXPECT_EQ(dir.read(c.name), c.written ? "new" : "old") << c.name;
    }
    EXPECT_FALSE(dir.exists("pipe.bin.tmp"));
    EXPECT_FALSE(dir.exists("link.bin.tmp"));
    EXPECT_EQ(dir.read("elsewhere/target"), "outside");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.bin.tmp/inside"));
}

TEST(AtomicUserFile, LinkStaysAndTheFileItPointsToIsReplacedAndKept)
{
    TempDir dir;
    dir.write("elsewhere/SAVE.BIN", "old");
    std::filesystem::create_symlink(dir / "elsewhere/SAVE.BIN", dir / "SAVE.BIN");
    const std::string copy = OS_KeepUserFileCopy((dir / "SAVE.BIN").c_str());
    EXPECT_TRUE(OS_WriteUserFileAtomic((dir / "SAVE.BIN").c_str(), "new", 3));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "SAVE.BIN"));
    // The copy holds the old bytes, not a second link to the replaced file.
    EXPECT_FALSE(std::filesystem::is_symlink(copy));
    EXPECT_EQ(dir.read(std::filesystem::path(copy).filename()), "old");
    EXPECT_EQ(dir.read("elsewhere/SAVE.BIN"), "new");
    EXPECT_FALSE(dir.exists("SAVE.BIN.tmp"));
    EXPECT_FALSE(dir.exists("elsewhere/SAVE.BIN.tmp"));
}

TEST(AtomicUserFile, FailuresKeepTheOldFileAndSayWhy)
{
    TempDir dir;
    errno = 0;
    EXPECT_FALSE(OS_WriteUserFileAtomic((dir / "missing/f.bin").c_str(), "x", 1));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(dir.exists("missing"));
    // A folder in the file's place cannot be replaced by a file.
    std::filesystem::create_directory(dir / "taken");
    EXPECT_FALSE(OS_WriteUserFileAtomic((dir / "taken").c_str(), "x", 1));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_FALSE(dir.exists("taken.tmp"));
    EXPECT_FALSE(OS_WriteUserFileAtomic("", "x", 1));
    EXPECT_EQ(errno, EINVAL);
}

TEST(AtomicUserFileDeathTest, ReadOnlyFolderKeepsTheOldFile)
{
    TempDir dir;
    dir.write("f.bin", "old");
    const std::string path = dir / "f.bin";
    EXPECT_EXIT(
        {
            if (!orvtest::MakeFolderReadOnlyForThisProcess(dir.path())) _exit(3);
            const bool wrote = OS_WriteUserFileAtomic(path.c_str(), "new", 3);
            const int error = errno;
            _exit(!wrote && error == EACCES && dir.read("f.bin") == "old" && !dir.exists("f.bin.tmp") ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    orvtest::RestoreFolderMode(dir.path());
}

TEST(KeptCopy, KeepsTheOldBytesUnderADatedNameThatNoReplacementTouches)
{
    TempDir dir;
    const std::string path = dir / "SAVE.BIN";
    const std::string old = pattern(1000, 9);
    dir.write("SAVE.BIN", old);
    const std::string first = OS_KeepUserFileCopy(path.c_str());
    const std::string second = OS_KeepUserFileCopy(path.c_str());
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(std::regex_match(first, std::regex(std::regex_replace(path, std::regex("\\."), "\\.") +
                                                   "\\.bad-20[0-9]{6}-[0-9]{6}")))
        << first;
    EXPECT_NE(first, second);  // a second copy in the same second gets its own name

    // The original is replaced as every user file is; the copies keep what it held.
    ASSERT_TRUE(OS_WriteUserFileAtomic(path.c_str(), "new", 3));
    EXPECT_EQ(dir.read("SAVE.BIN"), "new");
    for (const std::string& copy : {first, second}) {
        EXPECT_EQ(dir.read(std::filesystem::path(copy).filename()), old) << copy;
    }

    errno = 0;
    EXPECT_EQ(OS_KeepUserFileCopy((dir / "absent").c_str()), "");
    EXPECT_EQ(errno, ENOENT);
}

TEST(UserFolderLock, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    TempDir dir;
    const std::string lockPath = dir / kUserFolderLockName;
    // Another copy of the program holds the lock.
    const int other = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(OS_LockUserFolder(dir.path()), FolderLock::kHeldElsewhere);
    ::close(other);

    EXPECT_EQ(OS_LockUserFolder(dir.path() + "/"), FolderLock::kLocked);
    const int probe = ::open(lockPath.c_str(), O_RDWR);
    ASSERT_GE(probe, 0);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    OS_UnlockUserFolder();
    EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);

    EXPECT_EQ(OS_LockUserFolder(dir / "missing"), FolderLock::kUnavailable);
}

}  // namespace
