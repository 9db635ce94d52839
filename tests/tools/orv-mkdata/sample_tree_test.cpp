// The sample tree as the game reads it: through the data tree, the archive reader and the
// archiver.
#include "tools/orv-mkdata/sample_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"

namespace {

TEST(SampleTree, IsReadableByTheEngine)
{
    char tmpl[] = "/tmp/orv-sample-XXXXXX";
    const std::string root = mkdtemp(tmpl);
    ASSERT_TRUE(orvtool::MakeSampleTree(root));
    OS_SetDataRoot(root.c_str());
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

    FS_ReleaseFileCache();
    OS_SetDataRoot(nullptr);
    std::filesystem::remove_all(root);
}

}  // namespace
