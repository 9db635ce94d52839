/*
 * Checks the block copy, clear and fill helpers by comparing whole buffers, including bytes that
 * must stay untouched.
 */
#include "platform/nitro/lz/mem_block.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MemBlock, CopyClearFill)
{
    const u8 src[5] = {1, 2, 3, 4, 5};
    u8 dst[5] = {};
    // The source comes first here, unlike in memcpy, and the destination is returned.
    EXPECT_EQ(MemCopy(src, dst, 5), dst);
    EXPECT_EQ(std::vector<u8>(dst, dst + 5), std::vector<u8>(src, src + 5));
    u8 dst2[5] = {};
    EXPECT_EQ(MemCopyCount(src, 3, dst2), 3u);
    EXPECT_EQ(std::vector<u8>(dst2, dst2 + 5), (std::vector<u8>{1, 2, 3, 0, 0}));
    MemFill(dst, 0x7F, 4);
    EXPECT_EQ(std::vector<u8>(dst, dst + 5), (std::vector<u8>{0x7F, 0x7F, 0x7F, 0x7F, 5}));
    MemClear(dst, 5);
    EXPECT_EQ(std::vector<u8>(dst, dst + 5), std::vector<u8>(5, 0));
}

TEST(MemBlock, Fill16WritesWholeHalfwordsOnly)
{
    struct Case {
        std::size_t size;
        std::size_t written;
    } const cases[] = {{7, 6}, {1, 0}, {0, 0}, {2, 2}, {8, 8}};
    // An odd size is rounded down, so 7 writes 6 bytes. The value 0x1234 is stored low byte first,
    // as 0x34 0x12, and the 0xEE bytes reveal any write beyond that.
    for (const Case& c : cases) {
        std::vector<u8> buf(10, 0xEE);
        MemFill16(buf.data(), 0x1234, c.size);
        for (std::size_t i = 0; i < buf.size(); ++i) {
            const u8 expect = i < c.written ? (i % 2 ? 0x12 : 0x34) : 0xEE;
            EXPECT_EQ(buf[i], expect) << "size " << c.size << " byte " << i;
        }
    }
}
