/*
 * Checks opening, reading, seeking and closing file records against a scratch data folder holding
 * one ten-byte and one four-byte file. The data root and a one-file cache are shared by the whole
 * process, so the fixture resets both around each test. Several tests delete or rewrite a file on
 * disk between a close and the next open: whether that open succeeds, and with what size, tells if
 * the bytes came from the cache or the disk.
 */
#include "platform/nitro/fs/emu_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/port/data_tree.h"
#include "tests/support/temp_dir.h"

namespace {

class EmuFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each digit equals its own offset, so a wrong read position shows in the bytes
        // themselves.
        tree.write("files/a.bin", "0123456789");
        tree.write("files/b.bin", "bbbb");
        OS_SetDataRoot(tree.path().c_str());
        // A file left in the cache by an earlier test could otherwise satisfy an open that should
        // go to this folder.
        FS_ReleaseFileCache();
        testing::internal::CaptureStdout();  // missing-file warnings
    }
    void TearDown() override
    {
        // Ends the capture begun in SetUp and drops the text; googletest allows one stdout capture
        // at a time, so the two calls must stay paired.
        testing::internal::GetCapturedStdout();
        FS_ReleaseFileCache();
        OS_SetDataRoot(nullptr);
    }

    // Deletes the disk copy and leaves the cache alone.
    void remove(const char* name) { std::filesystem::remove(tree / (std::string("files/") + name)); }

    TempDir tree;
};

TEST_F(EmuFileTest, OpensByBaseNameAndReadsInPieces)
{
    EmuFile file;
    FS_InitFileHandle(&file);
    EXPECT_FALSE(FS_IsFileOpened(&file));
    // The folders in the name are dropped: this finds files/a.bin.
    ASSERT_EQ(FS_OpenFileByName(&file, "/some/folder/a.bin"), 1);
    EXPECT_TRUE(FS_IsFileOpened(&file));
    EXPECT_STREQ(file.name, "a.bin");
    EXPECT_EQ(FS_GetFileSize(&file), 10u);
    EXPECT_EQ(file.position, 0u);

    char buf[16] = {};
    EXPECT_EQ(FS_ReadFileData(&file, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(FS_CloseFileHandle(&file), 1);
    EXPECT_EQ(file.data, nullptr);
    EXPECT_EQ(file.name, nullptr);
}

TEST_F(EmuFileTest, MissingFileLeavesTheRecordEmpty)
{
    EmuFile file;
    FS_InitFileHandle(&file);
    EXPECT_EQ(FS_OpenFileByName(&file, "/x/none.bin"), 0);
    EXPECT_FALSE(FS_IsFileOpened(&file));
    EXPECT_EQ(file.name, nullptr);
    EXPECT_EQ(FS_OpenFileByName(&file, "files/.."), 0);  // unsafe base name
    // Nothing follows the last slash, so the base name is empty and the open must fail.
    EXPECT_EQ(FS_OpenFileByName(&file, "dir/"), 0);
}

TEST_F(EmuFileTest, ReadCopiesWhatIsLeftAndReportsTheBytesCopied)
{
    struct Case {
        u32 seek;
        s32 request;
        s32 result;
        const char* copied;
        u32 positionAfter;
    };
    // With ten bytes, seeking to 15 leaves 10 - 15 = -5. Seeking to 0xFFFFFFFF leaves -4294967285,
    // which does not fit an s32: the result must stop at the minimum, where plain truncation would
    // give 11.
    const Case cases[] = {
        {0, 4, 4, "0123", 4},
        {6, 100, 4, "6789", 10},  // a short read reports what it copied
        {10, 5, 0, "", 10},       // at the end
        {15, 5, -5, "", 15},      // past the end: the negative remainder, nothing copied
        {0xFFFFFFFFu, 1, -2147483648, "", 0xFFFFFFFFu},
        {3, 0, 0, "", 3},
        {3, -4, 0, "", 3},
    };
    EmuFile file;
    FS_InitFileHandle(&file);
    ASSERT_EQ(FS_OpenFileByName(&file, "a.bin"), 1);
    for (const Case& c : cases) {
        char buf[128];
        std::memset(buf, '#', sizeof buf);
        // Seeking past the end succeeds too; the position is absolute, so cases do not depend on
        // each other.
        EXPECT_EQ(FS_SeekFileTo(&file, c.seek), 1);
        EXPECT_EQ(FS_ReadFileData(&file, buf, c.request), c.result) << c.seek << " " << c.request;
        const std::size_t n = std::strlen(c.copied);
        EXPECT_EQ(std::string(buf, n), c.copied);
        EXPECT_EQ(buf[n], '#') << "nothing beyond the copied bytes is written";
        EXPECT_EQ(file.position, c.positionAfter);
    }
    FS_CloseFileHandle(&file);
}

TEST_F(EmuFileTest, FileClosedUnreadIsReopenedWithoutADiskLoad)
{
    EmuFile file;
    FS_InitFileHandle(&file);
    ASSERT_EQ(FS_OpenFileByName(&file, "a.bin"), 1);
    FS_CloseFileHandle(&file);
    remove("a.bin");  // only the cache can serve it now
    // Another folder with the same base name still matches the cached file.
    ASSERT_EQ(FS_OpenFileByName(&file, "other/dir/a.bin"), 1);
    EXPECT_EQ(FS_GetFileSize(&file), 10u);
    EXPECT_EQ(file.position, 0u);
    char buf[10];
    EXPECT_EQ(FS_ReadFileData(&file, buf, 10), 10);
    EXPECT_EQ(std::string(buf, 10), "0123456789");

    // The cache was handed over: a second record cannot take it again.
    EmuFile second;
    FS_InitFileHandle(&second);
    EXPECT_EQ(FS_OpenFileByName(&second, "a.bin"), 0);
    FS_CloseFileHandle(&file);  // read: released, not cached
    EXPECT_EQ(FS_OpenFileByName(&second, "a.bin"), 0);
}

TEST_F(EmuFileTest, FileThatWasReadIsLoadedAgain)
{
    EmuFile file;
    FS_InitFileHandle(&file);
    ASSERT_EQ(FS_OpenFileByName(&file, "a.bin"), 1);
    char buf[4];
    FS_ReadFileData(&file, buf, 4);
    FS_CloseFileHandle(&file);
    // Seven bytes in place of ten, so the size alone proves a fresh load.
    tree.write("files/a.bin", "changed");
    ASSERT_EQ(FS_OpenFileByName(&file, "a.bin"), 1);
    EXPECT_EQ(FS_GetFileSize(&file), 7u);
    FS_CloseFileHandle(&file);
}

TEST_F(EmuFileTest, CacheHoldsOnlyTheLastFileClosedUnread)
{
    EmuFile file;
    FS_InitFileHandle(&file);
    ASSERT_EQ(FS_OpenFileByName(&file, "a.bin"), 1);
    FS_CloseFileHandle(&file);
    ASSERT_EQ(FS_OpenFileByName(&file, "b.bin"), 1);
    FS_CloseFileHandle(&file);  // releases the cached a.bin
    remove("a.bin");
    remove("b.bin");
    // This failed open must also leave the cached b.bin in place for the next one.
    EXPECT_EQ(FS_OpenFileByName(&file, "a.bin"), 0);
    ASSERT_EQ(FS_OpenFileByName(&file, "b.bin"), 1);
    EXPECT_EQ(FS_GetFileSize(&file), 4u);
    FS_CloseFileHandle(&file);
}

TEST(FsTable, KeepsTheLastTablePointer)
{
    // Holds as long as nothing earlier in the process has loaded a table.
    EXPECT_EQ(FS_GetLoadedTable(), nullptr);
    int table[4];
    EXPECT_EQ(FS_LoadTable(table, 16), 1);
    EXPECT_EQ(FS_GetLoadedTable(), table);
    // Clearing the pointer also lets the test pass when repeated in one process.
    FS_LoadTable(nullptr, 0);
    EXPECT_EQ(FS_GetLoadedTable(), nullptr);
}

}  // namespace
