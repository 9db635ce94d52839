/*
 * Checks the LZ writer by a round trip through the platform's decoder and by exact bytes, so an
 * error that writer and decoder shared would still show.
 */
#include "tools/lz/lz_writer.h"

#include <gtest/gtest.h>

#include "platform/nitro/lz/lz77.h"

namespace {

TEST(LzWriter, FilesCarryType0x10AndDecode)
{
    const std::vector<u8> data(1000, 'q');
    const std::vector<u8> packed = orvtool::LzCompress(data);
    EXPECT_EQ(CompressionType(packed.data()), 0x10u);
    EXPECT_EQ(Lz77UncompressedSize(packed.data()), 1000u);
    std::vector<u8> out(1000);
    EXPECT_EQ(Lz77Uncompress(packed.data(), packed.size(), out.data(), out.size()), 0);
    EXPECT_EQ(out, data);
    EXPECT_EQ(orvtool::LzCompress({}), (std::vector<u8>{0x10, 0, 0, 0}));
}

TEST(LzWriter, LiteralsOnlyLayout)
{
    const std::vector<u8> data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A zero flag byte leads each group of up to eight literals: 4 + (1 + 8) + (1 + 1) = 15 bytes.
    EXPECT_EQ(orvtool::LzLiteralsOnly(data),
              (std::vector<u8>{0x10, 9, 0, 0, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x00, 9}));
    EXPECT_EQ(orvtool::LzHeader(0x123456, 0x21), (std::vector<u8>{0x21, 0x56, 0x34, 0x12}));
}

}  // namespace
