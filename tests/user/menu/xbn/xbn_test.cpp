// The xbn reader: lookups over documents made by the writer, batches of children, typed
// values, and the refusal of damaged images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/common/byte_writer.h"
#include "tools/xbn/xbn_writer.h"
#include "user/menu/xbn/xbn.h"

namespace {

using xbntool::Element;

struct Doc {
    std::vector<u8> bytes;
    XbnDocument handle;
    explicit Doc(const Element& root) : bytes(xbntool::WriteXbn(root)) {}
    XbnRecord root()
    {
        EXPECT_TRUE(xbnRelocate(&handle, bytes.data(), bytes.size())) << xbnLastError();
        return xbnGetRoot(&handle);
    }
};

TEST(XbnReader, SeventyChildrenComeInBatchesOf32_32_6)
{
    // Children named "frame" with other names between them; each frame carries its number.
    std::vector<Element> kids;
    for (s32 i = 0; i < 70; ++i) {
        kids.push_back(Element::Int("frame", i));
        if (i % 9 == 0) kids.push_back(Element::Node("other", {Element::Int("frame", 1000 + i)}));
    }
    Doc doc(Element::Node("root", {Element::Node("unit", kids)}));
    const XbnRecord unit = xbnFindChild(doc.root(), "unit");
    ASSERT_TRUE(unit);

    XbnBatch batch;
    std::vector<s32> seen;
    std::vector<bool> results;
    std::vector<s32> sizes;
    bool more = true;
    while (more) {
        more = xbnGetChildren(unit, "frame", &batch);
        results.push_back(more);
        sizes.push_back(batch.count);
        for (s32 i = 0; i < batch.count; ++i) seen.push_back(xbnGetInt(batch.items[i]));
    }
    EXPECT_EQ(results, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(sizes, (std::vector<s32>{32, 32, 6}));
    ASSERT_EQ(seen.size(), 70u);
    for (s32 i = 0; i < 70; ++i) EXPECT_EQ(seen[i], i);  // grandchildren (1000+) never delivered

    // Calling again after false without clearing starts over from the first child.
    EXPECT_TRUE(xbnGetChildren(unit, "frame", &batch));
    EXPECT_EQ(batch.count, 32);
    EXPECT_EQ(xbnGetInt(batch.items[0]), 0);
}

TEST(XbnReader, AFreshBatchOnANameThatIsAbsentOrARecordWithoutChildren)
{
    Doc doc(Element::Node("root", {Element::Int("x", 3)}));
    const XbnRecord root = doc.root();
    XbnBatch batch;
    EXPECT_FALSE(xbnGetChildren(root, "frame", &batch));
    EXPECT_EQ(batch.count, 0);
    EXPECT_FALSE(xbnGetChildren(xbnFindChild(root, "x"), "frame", &batch));
    EXPECT_EQ(batch.count, 0);
}

TEST(XbnReader, ChildAndDescendantLookups)
{
    Doc doc(Element::Node("root", {
        Element::Node("unit", {Element::Node("frame", {Element::Str("label", "deep")})}),
        Element::Str("label", "top"),
        Element::Int("id", 7),
    }));
    const XbnRecord root = doc.root();
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.name(), "root");

    // The child search skips the unit's subtree and finds the top-level label.
    const XbnRecord child = xbnFindChild(root, "label");
    ASSERT_TRUE(child);
    EXPECT_STREQ(xbnGetString(child), "top");
    // The descendant search walks in document order and finds the deep one first.
    const XbnRecord desc = xbnFindDescendant(root, "label");
    ASSERT_TRUE(desc);
    EXPECT_STREQ(xbnGetString(desc), "deep");
    // A grandchild is not a child.
    EXPECT_FALSE(xbnFindChild(root, "frame"));
    EXPECT_TRUE(xbnFindDescendant(root, "frame"));
    EXPECT_EQ(xbnGetInt(xbnFindChild(root, "id")), 7);
    // Case matters.
    EXPECT_FALSE(xbnFindChild(root, "ID"));

    // First child and next sibling.
    const XbnRecord unit = xbnFirstChild(root);
    EXPECT_STREQ(unit.name(), "unit");
    EXPECT_EQ(xbnNextSibling(unit), child);
    EXPECT_FALSE(xbnNextSibling(xbnFindChild(root, "id")));  // the last record: nothing after it
}

TEST(XbnReader, ARootWithoutChildrenFindsNothing)
{
    Doc doc(Element::Node("root"));
    const XbnRecord root = doc.root();
    ASSERT_TRUE(root);
    EXPECT_FALSE(xbnFirstChild(root));
    EXPECT_FALSE(xbnFindChild(root, "root"));
    EXPECT_FALSE(xbnFindDescendant(root, "root"));
    EXPECT_EQ(xbnCountByName(root, "root"), 0);
    XbnBatch batch;
    EXPECT_FALSE(xbnGetChildren(root, "root", &batch));
}

TEST(XbnReader, CountByNameCountsEveryDepthAndNothingForAnAbsentName)
{
    // "root" is the pool's first string (offset 0) and also names a descendant: a name that
    // occurs nowhere must still count 0, not the records at offset 0.
    Doc doc(Element::Node("root", {
        Element::Node("unit", {
            Element::Node("frame", {Element::Node("frame", {Element::Node("frame")})}),
            Element::Node("root"),
        }),
    }));
    const XbnRecord root = doc.root();
    const XbnRecord unit = xbnFindChild(root, "unit");
    EXPECT_EQ(xbnCountByName(unit, "frame"), 3);
    EXPECT_EQ(xbnCountByName(root, "frame"), 3);
    EXPECT_EQ(xbnCountByName(unit, "root"), 1);
    EXPECT_EQ(xbnCountByName(unit, "nothing"), 0);
    EXPECT_EQ(xbnCountByName(xbnFindDescendant(unit, "root"), "frame"), 0);
}

using XbnReaderDeathTest = ::testing::Test;

TEST(XbnReaderDeathTest, AValueOfTheOtherTypeIsFatalNamingTheRecord)
{
    Doc doc(Element::Node("root", {Element::Str("label", "text"), Element::Int("width", 5), Element::Node("choices")}));
    const XbnRecord root = doc.root();
    EXPECT_DEATH(xbnGetInt(xbnFindChild(root, "label")), "<label>のデータは文字列です。");
    EXPECT_DEATH(xbnGetString(xbnFindChild(root, "width")), "<width>のデータは数値です。");
    EXPECT_DEATH(xbnGetString(xbnFindChild(root, "choices")), "<choices>のデータは数値です。");
}

// Damaged images: each is refused and leaves a handle without root.
TEST(XbnReader, DamagedImagesAreRefused)
{
    const Element tree = Element::Node("root", {
        Element::Node("unit", {Element::Str("name", "title"), Element::Int("x", 4)}),
        Element::Int("y", 9),
    });
    const std::vector<u8> good = xbntool::WriteXbn(tree);
    const u32 records = 5;
    const u32 poolSize = static_cast<u32>(good.size() - xbntool::RecordOffset(records));
    struct Case {
        const char* what;
        std::size_t at;  // byte offset of the word to change (SIZE_MAX: cut the image)
        u32 value;
    };
    const Case cases[] = {
        {"count past the end", 8, 1000},
        {"count zero", 8, 0},
        {"name past the pool", xbntool::RecordOffset(3) + 0, poolSize + 8},
        {"string value past the pool", xbntool::RecordOffset(2) + 8, poolSize},
        {"root subtree past the last record", xbntool::RecordOffset(0) + 16, 5},
        {"child subtree past its parent", xbntool::RecordOffset(1) + 16, 3},
        {"more children than the subtree holds", xbntool::RecordOffset(1) + 12, 3},
        {"fewer children than the subtree holds", xbntool::RecordOffset(0) + 12, 1},
        {"descendant count wraps", xbntool::RecordOffset(2) + 16, 0xFFFFFFFF},
        {"cut in the header", SIZE_MAX, 10},
        {"cut in the records", SIZE_MAX, 40},
    };
    for (const Case& c : cases) {
        std::vector<u8> bad = good;
        if (c.at == SIZE_MAX) bad.resize(c.value);
        else orvtool::le::PutU32(bad, c.at, c.value);
        XbnDocument doc;
        EXPECT_FALSE(xbnRelocate(&doc, bad.data(), bad.size())) << c.what;
        EXPECT_FALSE(xbnGetRoot(&doc)) << c.what;
    }
    // A pool whose last string has no terminator.
    std::vector<u8> open = good;
    while (!open.empty() && open.back() == 0) open.pop_back();
    XbnDocument doc;
    EXPECT_FALSE(xbnRelocate(&doc, open.data(), open.size()));

    // The good image is taken once; a second relocation of the same handle is refused.
    ASSERT_TRUE(xbnRelocate(&doc, good.data(), good.size())) << xbnLastError();
    EXPECT_TRUE(doc.relocated);
    EXPECT_FALSE(xbnRelocate(&doc, good.data(), good.size()));
    EXPECT_TRUE(xbnGetRoot(&doc));
}

}  // namespace
