#include "platform/glyph/glyph_cluster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Clusters(const char* text)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    GlyphCluster c;
    while (GlyphNextCluster(text, &pos, &c)) out.emplace_back(reinterpret_cast<const char*>(c.bytes), c.length);
    return out;
}

TEST(GlyphClusterTest, SplitsCharactersAndKeepsThaiMarksWithTheirBase)
{
    // U+0E01 (ko kai) + U+0E34 + U+0E48: one cluster of 9 bytes.
    const char* thai = "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88";
    EXPECT_EQ(Clusters(thai), (std::vector<std::string>{thai}));
    EXPECT_EQ(Clusters("Ab\xC3\xA9\xE3\x81\x82"), (std::vector<std::string>{"A", "b", "\xC3\xA9", "\xE3\x81\x82"}));
    // A mark after a one-byte character starts its own cluster.
    EXPECT_EQ(Clusters("a\xE0\xB8\xB4"), (std::vector<std::string>{"a", "\xE0\xB8\xB4"}));
    // At most 12 bytes: the fourth mark starts a new cluster.
    const char* many = "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88\xE0\xB9\x89\xE0\xB9\x8A";
    const auto c = Clusters(many);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].size(), 12u);
    EXPECT_EQ(c[1], "\xE0\xB9\x8A");
    EXPECT_TRUE(Clusters("").empty());
}

TEST(GlyphClusterTest, StrayContinuationBytesAreSkippedOneAtATime)
{
    // The stray byte at the end must not take the terminator with it.
    auto heap = std::make_unique<char[]>(3);
    std::memcpy(heap.get(), "a\x80", 3);
    EXPECT_EQ(Clusters(heap.get()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Clusters("\xBF\x80z"), (std::vector<std::string>{"z"}));
    // A character cut by the terminator is taken as far as it goes.
    auto cut = std::make_unique<char[]>(3);
    std::memcpy(cut.get(), "\xE3\x81", 3);
    EXPECT_EQ(Clusters(cut.get()), (std::vector<std::string>{"\xE3\x81"}));
    // A base followed by a mark cut short.
    auto cutMark = std::make_unique<char[]>(6);
    std::memcpy(cutMark.get(), "\xE0\xB8\x81\xE0\xB8", 6);
    const auto c = Clusters(cutMark.get());
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], "\xE0\xB8\x81");
}

TEST(GlyphClusterTest, KeysCoverTheWholeCluster)
{
    // Two clusters that differ only in their last mark (after byte 8) have different keys.
    const char* a = "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88";
    const char* b = "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x89";
    std::size_t pa = 0, pb = 0;
    GlyphCluster ca, cb;
    ASSERT_TRUE(GlyphNextCluster(a, &pa, &ca));
    ASSERT_TRUE(GlyphNextCluster(b, &pb, &cb));
    EXPECT_FALSE(GlyphMakeKey(ca) == GlyphMakeKey(cb));
}

TEST(GlyphClusterTest, MarkClasses)
{
    struct Case {
        u8 b1, b2;
        bool mark, stacking, below;
    } cases[] = {
        {0xB8, 0xB1, true, true, false},   {0xB8, 0xB2, false, false, false}, {0xB8, 0xB3, true, false, false},
        {0xB8, 0xB4, true, true, false},   {0xB8, 0xB7, true, true, false},   {0xB8, 0xB8, true, false, true},
        {0xB8, 0xBA, true, false, true},   {0xB9, 0x86, false, false, false}, {0xB9, 0x87, true, true, false},
        {0xB9, 0x8E, true, true, false},   {0xB9, 0x8F, false, false, false},
    };
    for (const auto& c : cases) {
        const u8 p[3] = {0xE0, c.b1, c.b2};
        EXPECT_EQ(GlyphIsThaiMark(p, 3), c.mark) << std::hex << int(c.b1) << " " << int(c.b2);
        EXPECT_EQ(GlyphIsStackingMark(p, 3), c.stacking) << std::hex << int(c.b1) << " " << int(c.b2);
        EXPECT_EQ(GlyphIsBelowMark(p, 3), c.below) << std::hex << int(c.b1) << " " << int(c.b2);
    }
}

}  // namespace
