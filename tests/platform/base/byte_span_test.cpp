/*
 * Checks that a view over a byte array refuses ranges, reads and typed offsets that leave its
 * buffer, including ones whose arithmetic would wrap.
 */
#include "platform/base/byte_span.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ByteSpanTest, ContainsRejectsRangesPastTheEndWithoutOverflow)
{
    const u8 bytes[8] = {};
    ByteSpan s(bytes, sizeof bytes);
    // Offset 8 with length 0 still fits in the 8 bytes, while 1 plus the largest u64 wraps to 0
    // and would pass a check on the plain sum.
    struct Case { u64 off, len; bool ok; } cases[] = {
        {0, 8, true}, {8, 0, true}, {7, 1, true}, {7, 2, false}, {9, 0, false},
        {1, std::numeric_limits<u64>::max(), false}, {std::numeric_limits<u64>::max(), 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(s.contains(c.off, c.len), c.ok) << c.off << "+" << c.len;
}

TEST(ByteSpanTest, ReadsLittleEndianAndRefusesShortReads)
{
    const u8 bytes[] = {0x78, 0x56, 0x34, 0x12, 0xAB};
    ByteSpan s(bytes, sizeof bytes);
    u32 v32 = 0;
    u16 v16 = 0;
    EXPECT_TRUE(s.readU32(0, v32));
    EXPECT_EQ(v32, 0x12345678u);
    EXPECT_TRUE(s.readU16(3, v16));
    EXPECT_EQ(v16, 0xAB12);
    EXPECT_FALSE(s.readU32(2, v32));
    EXPECT_FALSE(s.readU16(4, v16));
    // 3 + 5 runs past the 5 bytes, so the result is empty rather than cut down to the 2 bytes
    // left.
    EXPECT_EQ(s.sub(3, 5).size, 0u);
    EXPECT_EQ(s.sub(3, 2).size, 2u);
}

TEST(ByteSpanTest, ResolveOffsetChecksWholeElementRange)
{
    alignas(4) const u8 bytes[16] = {};
    ByteSpan s(bytes, sizeof bytes);
    EXPECT_EQ(ResolveOffset<u32>(s, 12), reinterpret_cast<const u32*>(bytes + 12));
    EXPECT_EQ(ResolveOffset<u32>(s, 13), nullptr);
    EXPECT_EQ(ResolveOffset<u32>(s, 0, 4), reinterpret_cast<const u32*>(bytes));
    EXPECT_EQ(ResolveOffset<u32>(s, 0, 5), nullptr);
    EXPECT_EQ(ResolveOffset<u32>(s, 0, std::numeric_limits<u64>::max() / 2), nullptr);
}

}  // namespace
