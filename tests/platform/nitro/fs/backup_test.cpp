#include "platform/nitro/fs/backup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/port/data_folder.h"
#include "tests/support/temp_dir.h"

namespace {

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

    TempDir dir;
};

std::string zeros(std::size_t n) { return std::string(n, '\0'); }

TEST_F(BackupImage, FirstReadCreatesAnEmptyFileAndGivesZeros)
{
    std::vector<u8> buf(64, 0xCC);
    EXPECT_EQ(CARD_ReadSaveFile(15808, buf.data(), 64), 1);
    EXPECT_EQ(buf, std::vector<u8>(64, 0));
    EXPECT_TRUE(dir.exists("SAVE.BIN"));
    EXPECT_EQ(file().size(), 0u);
}

TEST_F(BackupImage, FirstWriteCreatesTheWholeImage)
{
    const std::string header(36, 'h');
    EXPECT_EQ(CARD_WriteSaveFile(15808, header.data(), 36), 1);
    const std::string image = file();
    ASSERT_EQ(image.size(), kBackupImageSize);
    EXPECT_EQ(image, zeros(15808) + header + zeros(kBackupImageSize - 15808 - 36));

    std::vector<char> back(40, 'x');
    EXPECT_EQ(CARD_ReadBackupData(15806, back.data(), 40), 1);
    EXPECT_EQ(std::string(back.data(), 40), zeros(2) + header + zeros(2));
}

TEST_F(BackupImage, FullSizeFileIsChangedInPlace)
{
    dir.write("SAVE.BIN", std::string(kBackupImageSize, 's'));
    EXPECT_EQ(CARD_WriteBackupData(100, "abcd", 4), 1);
    EXPECT_EQ(file(), std::string(100, 's') + "abcd" + std::string(kBackupImageSize - 104, 's'));
}

TEST_F(BackupImage, WrongSizedFileIsReplacedByTheImageOfThisRun)
{
    // Kept as designed: only the blocks written since start survive.
    EXPECT_EQ(CARD_WriteSaveFile(0, "first", 5), 1);  // creates the file
    for (std::size_t badSize : {std::size_t(1000), std::size_t(kBackupImageSize + 1)}) {
        dir.write("SAVE.BIN", std::string(badSize, 'u'));
        EXPECT_EQ(CARD_WriteSaveFile(200, "second", 6), 1);
        EXPECT_EQ(file(), "first" + zeros(195) + "second" + zeros(kBackupImageSize - 206));
    }
}

TEST_F(BackupImage, ShortFileReadsAsZerosBeyondItsEnd)
{
    dir.write("SAVE.BIN", "0123456789");
    char buf[12];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(CARD_ReadSaveFile(5, buf, 12), 1);
    EXPECT_EQ(std::string(buf, 12), "56789" + zeros(7));
}

TEST_F(BackupImage, WritesOutsideTheBackupMemoryAreRefused)
{
    dir.write("SAVE.BIN", std::string(kBackupImageSize, 's'));
    const std::vector<u8> data(64, 'w');
    EXPECT_EQ(CARD_WriteSaveFile(kBackupImageSize - 10, data.data(), 11), 0);
    EXPECT_EQ(CARD_WriteSaveFile(0xFFFFFFF0u, data.data(), 0x20), 0);  // would wrap in 32 bits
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
        std::fill(buf.begin(), buf.end(), 0xCC);
        EXPECT_EQ(CARD_ReadSaveFile(0, buf.data(), 8), 0) << path;
        EXPECT_EQ(buf, std::vector<u8>(8, 0)) << path;
        EXPECT_EQ(CARD_WriteSaveFile(0, buf.data(), 8), 0) << path;
        EXPECT_FALSE(OS_WriteSaveImage(buf.data(), 0, 8)) << path;
    }
    EXPECT_FALSE(dir.exists("missing"));
}

}  // namespace
