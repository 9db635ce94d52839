// The sample tree as the game reads it: through the data tree, the archive reader and the
// archiver.
#include "tools/orv-mkdata/sample_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/support/temp_dir.h"
#include "tools/msd/msd_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace {

// Builds sample trees in scratch folders and checks them from both ends: the engine's loaders read
// a finished tree back, and raw file bytes are compared with what the writer was given. Messages
// added to a SampleTree wait until finish(), while put() writes at once; a failure stays in the
// object and is read through ok() and error(). MakeSampleTree runs the whole build and reports
// failure by its return value and an optional error text.
TEST(SampleTree, IsReadableByTheEngine)
{
    const orvtest::ScratchDataTree tree("orv-sample");
    ASSERT_TRUE(orvtool::MakeSampleTree(tree.root()));
    FS_ReleaseFileCache();
    ds::CHeap::initialize(0x10000);

    ds::CFileData plain, packed, entry;
    ASSERT_TRUE(plain.load("sample.txt", 0));
    // The last argument is 1 for the packed copy and 0 for the plain one; the equal bytes below
    // show that unpacking gives the text back.
    ASSERT_TRUE(packed.load("sample.txt.lz", 1));
    EXPECT_EQ(std::string(static_cast<char*>(packed.data()), packed.size()),
              std::string(static_cast<char*>(plain.data()), plain.size()));

    ds::fs::CMassFile mass;
    mass.open("SAMPLE.dat");
    const int index = mass.getIndex("packed.bin.lz");
    ASSERT_GE(index, 0);
    ASSERT_TRUE(entry.loadFromMass(&mass, index, 1));
    // 17 is the length of the expected prefix, so only the start of the unpacked entry is
    // compared.
    EXPECT_EQ(std::string(static_cast<char*>(entry.data()), 17), "compressed entry,");
    for (ds::CFileData* f : {&plain, &packed, &entry}) f->release();
    mass.close();
}

// Parts that share a message file: the file is written once, its messages in number order,
// whichever part gave them first.
TEST(SampleTree, SharedMessageFileHoldsEveryPartsMessagesInOrder)
{
    TempDir dir;
    orvtool::SampleTree tree(dir.path());
    // 30 is given before 10, and 20 comes in a later call, so the order 10, 20, 30 can only come
    // from sorting across calls.
    tree.addMessages("shared.msd", {{30, {u"thirty"}}, {10, {u"ten"}}});
    tree.addMessages("shared.msd", {{20, {u"twenty", u"second line"}}});
    tree.addMessages("other.msd", {{5, {u"five"}}});
    EXPECT_FALSE(dir.exists("files/shared.msd"));  // nothing until finish()
    tree.finish();
    ASSERT_TRUE(tree.ok()) << tree.error();

    // The expected bytes come from the message writer, fed the merged list, so this pins the merge
    // and not the file format.
    const std::vector<u8> expected =
        msdtool::WriteMsd({{10, {u"ten"}}, {20, {u"twenty", u"second line"}}, {30, {u"thirty"}}});
    EXPECT_EQ(dir.read("files/shared.msd"), std::string(expected.begin(), expected.end()));
    const std::vector<u8> other = msdtool::WriteMsd({{5, {u"five"}}});
    EXPECT_EQ(dir.read("files/other.msd"), std::string(other.begin(), other.end()));
}

TEST(SampleTree, MessageNumberGivenTwiceFailsNamingIt)
{
    TempDir dir;
    orvtool::SampleTree tree(dir.path());
    tree.addMessages("shared.msd", {{7, {u"first"}}});
    tree.addMessages("shared.msd", {{7, {u"second"}}});
    // The clash is reported without any call to finish().
    EXPECT_FALSE(tree.ok());
    EXPECT_EQ(tree.error(), "message 7 of shared.msd is given twice");
}

TEST(SampleTree, PutMakesFoldersAndAnUnwritableRootFails)
{
    TempDir dir;
    orvtool::SampleTree tree(dir.path());
    // Neither folder level exists yet, so put() has to make both.
    tree.put("sound/deep/a.bin", {1, 2, 3});
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(dir.read("sound/deep/a.bin"), std::string("\x01\x02\x03"));

    // A plain file where the tree's folder should be.
    dir.write("blocked", "x");
    std::string error;
    // The root is itself a plain file, so making a folder there fails whatever rights the user
    // has.
    EXPECT_FALSE(orvtool::MakeSampleTree(dir / "blocked", &error));
    EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

TEST(SampleTree, WholeTreeHoldsEveryPartsFiles)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(orvtool::MakeSampleTree(dir.path(), &error)) << error;
    for (const orvtool::SamplePart& part : orvtool::SampleParts()) {
        EXPECT_TRUE(part.name && *part.name);
        EXPECT_NE(part.add, nullptr);
    }
    // One file from each of the parts listed at the time of writing.
    for (const char* file : {"files/SAMPLE.dat", "files/ability.bbd", "files/morvo_menu.msd", "files/MAPPARAMETER.dat"})
        EXPECT_TRUE(dir.exists(file)) << file;
}

}  // namespace
