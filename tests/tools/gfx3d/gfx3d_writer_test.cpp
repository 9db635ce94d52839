// The 3D writer's byte layouts that the fixtures rely on.
#include <gtest/gtest.h>

#include "tools/gfx3d/gfx3d_writer.h"

namespace {

using namespace gfx3dtool;

u32 Word(const std::vector<u8>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<u32>(b[at + 3]) << 24);
}

TEST(Gfx3dWriterTest, DisplayListPacksFourCommandsPerWord)
{
    DisplayList dl;
    dl.colour(0x7FFF).begin(1).vertex(1, 2, 3).end().texCoord(16, 32);
    const std::vector<u8> b = dl.bytes();
    // word (0x20, 0x40, 0x23, 0x41), colour, kind, xy, z; word (0x22), st.
    ASSERT_EQ(b.size(), 4u * 7);
    EXPECT_EQ(Word(b, 0), 0x41234020u);
    EXPECT_EQ(Word(b, 4), 0x7FFFu);
    EXPECT_EQ(Word(b, 8), 1u);
    EXPECT_EQ(Word(b, 12), 0x00020001u);
    EXPECT_EQ(Word(b, 16), 3u);
    EXPECT_EQ(Word(b, 20), 0x22u);
    EXPECT_EQ(Word(b, 24), 0x00200010u);
}

TEST(Gfx3dWriterTest, NodeRecordsHoldOnlyThePresentFields)
{
    NodeDesc n{"n"};
    n.flags = 0x7;
    EXPECT_EQ(NodeRecord(n).size(), 4u);
    n.flags = 0x0;
    EXPECT_EQ(NodeRecord(n).size(), 4u + 12 + 16 + 24);
    n.flags = 0x8 | 0x1 | 0x4;
    EXPECT_EQ(NodeRecord(n).size(), 8u);
}

TEST(Gfx3dWriterTest, DictionaryLayout)
{
    const std::vector<u8> d = WriteDict({"a", "b"}, {{1, 2, 3, 4}, {5, 6, 7, 8}}, 4);
    EXPECT_EQ(d.size(), DictSize(2, 4));
    EXPECT_EQ(d[1], 2);                          // count
    const std::size_t entries = d[6] | (d[7] << 8);
    EXPECT_EQ(entries, 8u + 4 * 3);
    EXPECT_EQ(d[entries], 4);                    // entry size
    EXPECT_EQ(d[entries + 4 + 4], 5);            // second entry
    EXPECT_EQ(d[entries + 4 + 8 + 16], 'b');     // second name
}

}  // namespace
