// The sample tree as the game reads it: through the data tree, the archive reader and the
// archiver.
#include "tools/orv-mkdata/sample_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/scratch_data_tree.h"

namespace {

TEST(SampleTree, IsReadableByTheEngine)
{
    const orvtest::ScratchDataTree tree("orv-sample");
    ASSERT_TRUE(orvtool::MakeSampleTree(tree.root()));
    FS_ReleaseFileCache();
    ds::CHeap::initialize(0x10000);

    ds::CFileData plain, packed, entry;
    ASSERT_TRUE(plain.load("sample.txt", 0));
    ASSERT_TRUE(packed.load("sample.txt.lz", 1));
    EXPECT_EQ(std::string(static_cast<char*>(packed.data()), packed.size()),
              std::string(static_cast<char*>(plain.data()), plain.size()));

    ds::fs::CMassFile mass;
    mass.open("SAMPLE.dat");
    const int index = mass.getIndex("packed.bin.lz");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(entry.loadFromMass(&mass, index, 1));
    EXPECT_EQ(std::string(static_cast<char*>(entry.data()), 17), "compressed entry,");
    for (ds::CFileData* f : {&plain, &packed, &entry}) f->release();
    mass.close();
}

}  // namespace
