/*
 * Checks the save image's reads and writes against a real file in a temporary folder: the bytes
 * that come back, what is left on disk, when an old file is copied aside and what is printed on
 * stderr. The fixture points the save path at SAVE.BIN in that folder, and a test then puts a file
 * there first, leaves it missing or switches to another path. Many checks compare the whole file
 * or the list of kept copies, so a stray byte or an extra copy fails them too.
 */
#include "platform/nitro/fs/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/port/data_folder.h"
#include "platform/port/user_file.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_dir.h"

namespace {

// The save path is set through free functions and outlives a test, so SetUp and TearDown both set
// it. TearDown runs before the members are destroyed, so the path no longer points into dir when
// dir goes away.
class BackupImage : public testing::Test {
protected:
    void SetUp() override
    {
        OS_ResetSaveImage();
        OS_SetSaveFilePath(savePath().c_str());
    }
    void TearDown() override { OS_SetSaveFilePath(""); }

    std::string savePath() const { return dir / "SAVE.BIN"; }
    std::string file() const { return dir.read("SAVE.BIN"); }
    // The names of the kept copies, in name order.
    std::vector<std::string> copies() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 tests for a prefix, so SAVE.BIN itself and SAVE.BIN.tmp are
            // not counted as copies.
            if (name.rfind("SAVE.BIN.bad-", 0) == 0) names.push_back(name);
        }
        // directory_iterator gives entries in no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
};

std::string zeros(std::size_t n) { return std::string(n, '\0'); }

// Bytes that are never zero and differ from their neighbours.
std::string pattern(std::size_t n)
{
    std::string bytes(n, '\0');
    // Values run from 1 to 250: i = 0 gives 1, i = 1 gives 14, i = 20 gives 11 (260 % 250 + 1).
    // The sequence repeats only after 250 bytes, so content shifted by a few bytes does not
    // compare equal, and padding zeros cannot pass for content.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(1 + (i * 13) % 250);
    return bytes;
}

// A missing file reads as zeros and is not created: only a write makes SAVE.BIN, so a start
// that cannot write (a full disk) leaves no empty file behind.
TEST_F(BackupImage, FirstReadGivesZerosAndLeavesNoFile)
{
    // The 0xCC fill shows that the zeros were written by the read and were not there before.
    std::vector<u8> buf(64, 0xCC);
    EXPECT_EQ(CARD_ReadSaveFile(15808, buf.data(), 64), 1);
    EXPECT_EQ(buf, std::vector<u8>(64, 0));
    EXPECT_FALSE(dir.exists("SAVE.BIN"));
}

// Fault hook for the atomic write: a nonzero result is the errno that the step fails with, and 0
// lets the step go on. Here the failure comes once a chunk has been written, when there is already
// something to clean up.
int fullDisk(AtomicWriteStep step) { return step == AtomicWriteStep::kChunkWritten ? ENOSPC : 0; }

// A full disk: the write fails, says so naming the folder, and leaves no file at all.
TEST_F(BackupImage, FullDiskFailsTheFirstWriteAndLeavesNoFile)
{
    std::vector<u8> buf(8, 0xCC);
    EXPECT_EQ(CARD_ReadSaveFile(0, buf.data(), 8), 1);
    OS_SetAtomicWriteFault(&fullDisk);
    testing::internal::CaptureStderr();
    const std::vector<u8> image(kBackupImageSize, 0);
    EXPECT_EQ(CARD_WriteBackupData(0, image.data(), kBackupImageSize), 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The hook is global, so it is taken out before the checks and cannot reach later writes.
    OS_SetAtomicWriteFault(nullptr);
    EXPECT_EQ(printed, "SAVE.BIN not saved: the file cannot be written in " + dir.path() + ": " +
                           std::strerror(ENOSPC) + "\n");
    // An empty folder rules out a leftover temporary file as well as a SAVE.BIN.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A FIFO (with no writer), a link to one, a device or a folder in SAVE.BIN's place: every
// access fails at once (a blocking open would wait for ever), the read says why once, and the
// special file stays as it is.
TEST_F(BackupImage, SpecialFileInTheSavesPlaceFailsAtOnce)
{
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((dir / "pipe").c_str(), (dir / "pipe_link").c_str()), 0);
    std::filesystem::create_directory(dir / "folder");
    for (const std::string& path : {dir / "pipe", dir / "pipe_link", dir / "folder", std::string("/dev/zero")}) {
        OS_SetSaveFilePath(path.c_str());
        std::vector<u8> buf(8, 0xCC);
        testing::internal::CaptureStderr();
        EXPECT_EQ(CARD_ReadSaveFile(0, buf.data(), 8), 0) << path;
        // A failed read still clears the caller's buffer, so stale bytes are not taken for save
        // data.
        EXPECT_EQ(buf, std::vector<u8>(8, 0)) << path;
        EXPECT_EQ(CARD_WriteSaveFile(0, "slot", 4), 0) << path;
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("not a regular file"), std::string::npos) << path << ": " << printed;
    }
    struct stat st {};
    // lstat looks at the name itself without following links or opening the pipe.
    ASSERT_EQ(::lstat((dir / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST_F(BackupImage, FirstWriteCreatesTheWholeImage)
{
    const std::string header(36, 'h');
    EXPECT_EQ(CARD_WriteSaveFile(15808, header.data(), 36), 1);
    const std::string image = file();
    ASSERT_EQ(image.size(), kBackupImageSize);
    EXPECT_EQ(image, zeros(15808) + header + zeros(kBackupImageSize - 15808 - 36));

    std::vector<char> back(40, 'x');
    // Starts two bytes before the header and ends two after it: 2 + 36 + 2 = 40. An offset wrong
    // by one in either direction would show.
    EXPECT_EQ(CARD_ReadBackupData(15806, back.data(), 40), 1);
    EXPECT_EQ(std::string(back.data(), 40), zeros(2) + header + zeros(2));
}

TEST_F(BackupImage, FullSizeFileKeepsEverythingButTheWrittenBytes)
{
    dir.write("SAVE.BIN", std::string(kBackupImageSize, 's'));
    // Bytes 100 to 103 change. The file already has the right size, so no copy is due.
    EXPECT_EQ(CARD_WriteBackupData(100, "abcd", 4), 1);
    EXPECT_EQ(file(), std::string(100, 's') + "abcd" + std::string(kBackupImageSize - 104, 's'));
    EXPECT_EQ(copies(), std::vector<std::string>());
    EXPECT_FALSE(dir.exists("SAVE.BIN.tmp"));
}

TEST_F(BackupImage, WrongSizedFileKeepsWhatItHoldsAndACopyNamedOnTheConsole)
{
    struct Case {
        std::size_t size;
        u32 offset;
        const char* data;
    };
    // With an image of 65536 bytes, the first case gains one zero at its end and the second loses
    // its last byte. The third holds 32768 bytes and is written at 65504, so the gap between must
    // read as zeros.
    const Case cases[] = {
        {kBackupImageSize - 1, 200, "second"},                    // one byte short
        {kBackupImageSize + 1, 15808, "slot one"},                // one byte long
        {kBackupImageSize / 2, kBackupImageSize - 32, "marker"},  // cut in half
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder; otherwise copies from the case before would break
        // the count of one below.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        const std::string original = pattern(c.size);
        dir.write("SAVE.BIN", original);
        testing::internal::CaptureStderr();
        EXPECT_EQ(CARD_WriteSaveFile(c.offset, c.data, static_cast<u32>(std::strlen(c.data))), 1) << c.size;
        const std::string printed = testing::internal::GetCapturedStderr();

        // The expected image is built in the order old content cut to size, zeros up to full size,
        // then the new bytes on top. The replacement has the same length as what it covers, so the
        // size stays right.
        std::string expected = original.substr(0, std::min<std::size_t>(c.size, kBackupImageSize));
        expected.resize(kBackupImageSize, '\0');
        expected.replace(c.offset, std::strlen(c.data), c.data);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole images.
        EXPECT_TRUE(file() == expected) << c.size;

        const std::vector<std::string> kept = copies();
        ASSERT_EQ(kept.size(), 1u) << c.size;
        EXPECT_TRUE(dir.read(kept[0]) == original) << c.size;
        EXPECT_EQ(printed, "SAVE.BIN is " + std::to_string(c.size) +
                               " bytes instead of 65536; what it holds is carried over: the old file is kept as " +
                               (dir / kept[0]) + "\n");
    }
}

// An empty SAVE.BIN is a damaged one: formatted over, it is kept beside and named, as a cut one is.
TEST_F(BackupImage, EmptyFileIsKeptAndNamedWhenFormatted)
{
    std::vector<u8> buf(8);
    dir.write("SAVE.BIN", "");
    EXPECT_EQ(CARD_ReadSaveFile(0, buf.data(), 8), 1);
    std::string formatted = zeros(kBackupImageSize);
    // The text is 26 bytes long and starts 32 before the end, so the last six bytes stay zero.
    formatted.replace(kBackupImageSize - 32, 26, "This card was initialized.");
    testing::internal::CaptureStderr();
    EXPECT_EQ(CARD_WriteBackupData(0, formatted.data(), kBackupImageSize), 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(file() == formatted);
    const std::vector<std::string> kept = copies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(dir.read(kept[0]), "");
    EXPECT_EQ(printed, "SAVE.BIN is 0 bytes instead of 65536 and is formatted: the old file is kept as " + (dir / kept[0]) + "\n");
}

TEST_F(BackupImage, FormattingAFileWithContentKeepsACopy)
{
    std::string formatted = zeros(kBackupImageSize);
    formatted.replace(kBackupImageSize - 32, 26, "This card was initialized.");
    // All zeros: nothing to keep; the same image again loses nothing either.
    dir.write("SAVE.BIN", zeros(kBackupImageSize));
    EXPECT_EQ(CARD_WriteBackupData(0, formatted.data(), kBackupImageSize), 1);
    EXPECT_EQ(CARD_WriteBackupData(0, formatted.data(), kBackupImageSize), 1);
    EXPECT_EQ(copies(), std::vector<std::string>());

    const std::string old = pattern(kBackupImageSize);
    dir.write("SAVE.BIN", old);
    // Changes the first six bytes in place, which also changes what the later format has to
    // preserve.
    EXPECT_EQ(CARD_WriteSaveFile(0, "header", 6), 1);  // a slot write is not a format
    EXPECT_EQ(copies(), std::vector<std::string>());
    testing::internal::CaptureStderr();
    EXPECT_EQ(CARD_WriteBackupData(0, formatted.data(), kBackupImageSize), 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(file() == formatted);
    const std::vector<std::string> kept = copies();
    ASSERT_EQ(kept.size(), 1u);
    // The copy holds the file as it was just before the format, slot write included, not the
    // pattern first put there.
    EXPECT_TRUE(dir.read(kept[0]) == "header" + old.substr(6));
    // The size was right, so this line gives no byte count, unlike the one for a wrong-sized file.
    EXPECT_EQ(printed, "SAVE.BIN is formatted: the old file is kept as " + (dir / kept[0]) + "\n");
}

TEST_F(BackupImage, ShortFileReadsAsZerosBeyondItsEnd)
{
    dir.write("SAVE.BIN", "0123456789");
    char buf[12];
    std::memset(buf, '#', sizeof buf);
    // Bytes 5 to 9 exist and give five characters; the other seven lie past the end and become
    // zeros. The read still counts as a success.
    EXPECT_EQ(CARD_ReadSaveFile(5, buf, 12), 1);
    EXPECT_EQ(std::string(buf, 12), "56789" + zeros(7));
}

TEST_F(BackupImage, WritesOutsideTheBackupMemoryAreRefused)
{
    dir.write("SAVE.BIN", std::string(kBackupImageSize, 's'));
    const std::vector<u8> data(64, 'w');
    // 65526 + 11 is 65537, one byte too many.
    EXPECT_EQ(CARD_WriteSaveFile(kBackupImageSize - 10, data.data(), 11), 0);
    // The 32-bit sum is 0x10, which would look like a valid end near the start of the image.
    EXPECT_EQ(CARD_WriteSaveFile(0xFFFFFFF0u, data.data(), 0x20), 0);  // would wrap in 32 bits
    // This call takes the data first, then the offset and the size: one byte just past the end.
    EXPECT_FALSE(OS_WriteSaveImage(data.data(), kBackupImageSize, 1));
    EXPECT_EQ(file(), std::string(kBackupImageSize, 's'));
    EXPECT_EQ(CARD_WriteSaveFile(kBackupImageSize - 10, data.data(), 10), 1);  // the last bytes fit
    EXPECT_EQ(file().size(), kBackupImageSize);
}

TEST_F(BackupImage, UnusableSavePathIsReportedAsFailure)
{
    std::vector<u8> buf(8, 0xCC);
    for (const std::string& path : {dir / "missing/folder/SAVE.BIN", dir.path(), std::string()}) {
        OS_SetSaveFilePath(path.c_str());
        // Filled again on each pass, since the read before left zeros that would hide a read that
        // touches nothing.
        std::fill(buf.begin(), buf.end(), 0xCC);
        EXPECT_EQ(CARD_ReadSaveFile(0, buf.data(), 8), 0) << path;
        EXPECT_EQ(buf, std::vector<u8>(8, 0)) << path;
        EXPECT_EQ(CARD_WriteSaveFile(0, buf.data(), 8), 0) << path;
        EXPECT_FALSE(OS_WriteSaveImage(buf.data(), 0, 8)) << path;
    }
    // A failed write does not create the missing parent folders either.
    EXPECT_FALSE(dir.exists("missing"));
}

TEST_F(BackupImage, ReadOnlyFolderFailsTheWriteKeepsTheFileAndNamesTheFolder)
{
    const std::string old = pattern(kBackupImageSize);
    dir.write("SAVE.BIN", old);
    // The block runs in a child process, so the change made for this process does not reach the
    // other tests. Exit code 3 means the folder could not be made read-only, 2 that a check
    // failed, and 0 that all held. _exit skips destructors, so the child leaves dir to the parent.
    // The last argument is matched against the child's stderr.
    EXPECT_EXIT(
        {
            if (!orvtest::MakeFolderReadOnlyForThisProcess(dir.path())) _exit(3);
            const bool failed = CARD_WriteSaveFile(15808, "slot", 4) == 0;
            _exit(failed && file() == old && copies().empty() ? 0 : 2);
        },
        testing::ExitedWithCode(0),
        "SAVE.BIN not saved: the file cannot be written in " + dir.path() + ": Permission denied");
    // A folder's mode is kept on disk and outlives the child, so the parent puts it back to let
    // the folder's files be removed.
    orvtest::RestoreFolderMode(dir.path());
}

}  // namespace
