/*
 * Checks the file record with its open, seek, read and close calls, and the global object that
 * loads whole files and the file table. Ordinary calls report a problem by their result, while
 * load() ends the process on a bad file or destination.
 */
#include "system/ds/device/file/ds_file.h"

#include <gtest/gtest.h>

#include "tests/system/ds/device/file/data_tree_fixture.h"

namespace {

using namespace filetest;

class FileTest : public DataTreeTest {};

TEST_F(FileTest, RecordOperations)
{
    put("f.bin", Bytes{1, 2, 3, 4, 5});
    ds::CFile file;
    u8 buf[8] = {};
    EXPECT_EQ(file.read(buf, 4), 0) << "not open";
    EXPECT_EQ(file.close(), 0u);
    ASSERT_TRUE(file.open("f.bin"));
    EXPECT_TRUE(file.isOpen());
    file.seek(3);
    // Five bytes minus the 3 skipped leave 2, so a read past the end returns what there is and is
    // no error.
    EXPECT_EQ(file.read(buf, 8), 2);
    EXPECT_EQ(Bytes(buf, buf + 2), (Bytes{4, 5}));
    EXPECT_EQ(file.close(), 1u);
    EXPECT_FALSE(file.open("nope.bin"));
}

TEST_F(FileTest, SizeAndWholeLoads)
{
    put("f.bin", Bytes{9, 8, 7});
    EXPECT_EQ(ds::g_File.getFileSize("f.bin"), 3u);
    EXPECT_EQ(ds::g_File.getFileSize("nope.bin"), 0u);
    u8 buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_TRUE(ds::g_File.load(buf, "f.bin"));
    // The last byte keeps its 0xEE: exactly the file's 3 bytes are written, with no terminator
    // behind them.
    EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{9, 8, 7, 0xEE}));
    EXPECT_TRUE(Logged("ds::g_File.load  : "));

    u8 untouched[2] = {0xEE, 0xEE};
    // A true result therefore does not mean that the buffer was filled; load() is the strict one
    // of the two.
    EXPECT_TRUE(ds::g_File.loadFile(untouched, "nope.bin")) << "kept: a missing file reports success";
    EXPECT_EQ(Bytes(untouched, untouched + 2), (Bytes{0xEE, 0xEE}));
}

TEST_F(FileTest, LoadFatalChecks)
{
    put("empty.bin", Bytes{});
    u8 buf[4];
    EXPECT_EXIT(ds::g_File.load(buf, "nope.bin"), testing::ExitedWithCode(1), "file not open. \\[ nope.bin \\]");
    // An empty file ends with the same message as a missing one.
    EXPECT_EXIT(ds::g_File.load(buf, "empty.bin"), testing::ExitedWithCode(1), "file not open. \\[ empty.bin \\]");
    // This file would be refused too, so the message shows that the destination is checked first.
    EXPECT_EXIT(ds::g_File.load(nullptr, "empty.bin"), testing::ExitedWithCode(1), "destination is null.");
}

TEST_F(FileTest, TableIsInstalledOnce)
{
    const s32 before = ds::CHeap::get_block_count_app();
    void* table = ds::g_File.loadTable();
    ASSERT_NE(table, nullptr);
    // A second load returns the installed table. Loads are not counted: the single unload below
    // removes it and frees its memory.
    EXPECT_EQ(ds::g_File.loadTable(), table);
    EXPECT_EQ(FS_GetLoadedTable(), table);
    ds::g_File.unloadTable();
    EXPECT_EQ(FS_GetLoadedTable(), nullptr);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before);
}

}  // namespace
