/*
 * Drives the encoder's match search directly: text is put into the ring, positions are inserted or
 * removed, and the match that the last insert found is read back. The fixture gives each test a
 * new encoder with a zeroed ring and an empty tree. Text has to be in the ring before its position
 * is inserted, because insert compares the bytes there.
 */
#include "platform/nitro/lz/lz77_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class Lz77TreeTest : public testing::Test {
protected:
    void SetUp() override
    {
        enc = std::make_unique<Lz77Encoder>();
        // The area runs kMaxMatch - 1 bytes past the ring, so a full-length comparison can start
        // at the last position.
        std::memset(enc->ring(), 0, Lz77Encoder::kRingSize + Lz77Encoder::kMaxMatch - 1);
        enc->resetTree();
    }
    // The terminator is not copied, but the zeroed ring follows the text anyway.
    void put(int at, const char* text) { std::memcpy(enc->ring() + at, text, std::strlen(text)); }

    std::unique_ptr<Lz77Encoder> enc;
};

TEST_F(Lz77TreeTest, LongestMatchAndItsDistance)
{
    put(0, "ABCDE");
    put(10, "ABCX");
    put(20, "ABCDF");
    enc->insert(0);
    EXPECT_EQ(enc->matchLength(), 0);
    enc->insert(10);
    EXPECT_EQ(enc->matchLength(), 3);
    EXPECT_EQ(enc->matchDistance(), 10);
    enc->insert(20);
    EXPECT_EQ(enc->matchLength(), 4);
    EXPECT_EQ(enc->matchDistance(), 20);
}

TEST_F(Lz77TreeTest, TiesKeepTheMatchFoundFirst)
{
    put(0, "ABCE");
    put(10, "ABCF");
    put(20, "ABCG");
    enc->insert(0);
    enc->insert(10);
    enc->insert(20);
    // Node 10 is as long a match and closer, but node 0 lies first on the way down.
    EXPECT_EQ(enc->matchLength(), 3);
    EXPECT_EQ(enc->matchDistance(), 20);
}

TEST_F(Lz77TreeTest, FullMatchTakesTheNodesPlace)
{
    for (int at : {0, 100, 200}) put(at, "QQQQQQQQQQQQQQQQQQ");
    enc->insert(0);
    enc->insert(100);
    EXPECT_EQ(enc->matchLength(), 18);
    EXPECT_EQ(enc->matchDistance(), 100);
    enc->insert(200);
    EXPECT_EQ(enc->matchDistance(), 100) << "position 0 left the tree when 100 replaced it";
    enc->remove(0);  // no longer in the tree: nothing happens
    // Position 200 had replaced 100 in the same way, so it is the last node left.
    enc->remove(200);
    put(300, "QQQQQQQQQQQQQQQQQQ");
    enc->insert(300);
    EXPECT_EQ(enc->matchLength(), 0) << "the tree is empty again";
}

TEST_F(Lz77TreeTest, DeletingANodeWithTwoChildrenKeepsBothSubtrees)
{
    put(0, "MMMM");
    put(100, "MAAA");  // left of 0
    put(200, "MZZZ");  // right of 0
    put(300, "MAAB");  // under 100
    for (int at : {0, 100, 200, 300}) enc->insert(at);
    enc->remove(0);
    put(400, "MAAA");
    enc->insert(400);
    // Both strings are MAAA followed by zeros, so they agree over all 18 bytes.
    EXPECT_EQ(enc->matchLength(), 18);
    EXPECT_EQ(enc->matchDistance(), 300);
    put(500, "MZZZ");
    enc->insert(500);
    EXPECT_EQ(enc->matchLength(), 18);
    EXPECT_EQ(enc->matchDistance(), 300);
}

}  // namespace
