// The windows' files of the sample tree: the common messages and the menu archive load.
#include <gtest/gtest.h>

#include "system/dgs/message/dgs_msd.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"

namespace {

TEST(SampleTreeWindows, MessagesAndMenuArchiveAreReadable)
{
    const orvtest::ScratchDataTree tree("orv-sample-windows");
    ASSERT_TRUE(orvtool::MakeSampleTree(tree.root()));
    FS_ReleaseFileCache();
    ds::CHeap::initialize(0x10000);

    ds::CFileData common;
    ASSERT_TRUE(common.load("morvo_common.msd", 0));
    EXPECT_EQ(DGSMsdValidate(ByteSpan(static_cast<const u8*>(common.data()), common.size())), nullptr);
    common.release();

    ds::fs::CMassFile mass;
    mass.open("MENU_Common.dat");
    EXPECT_EQ(mass.getEntryCount(), 65u);
    // Cell banks and bitmaps where the windows look for them.
    for (int entry : {3, 38, 42, 57, 14, 18, 11}) EXPECT_GT(mass.getEntrySize(entry), 16u) << entry;
    for (int entry : {4, 9, 39, 43, 48, 58, 63, 15, 17, 12}) EXPECT_GT(mass.getEntrySize(entry), 16u) << entry;
    mass.close();
    ds::CFileData sheet;
    EXPECT_TRUE(sheet.load("MORVO_SYMBOL.NFTR", 0));
    sheet.release();
}

}  // namespace
