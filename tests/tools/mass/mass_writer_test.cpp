/*
 * Packs two small files and compares the header, the record table and the padded data with fixed
 * bytes.
 */
#include "tools/mass/mass_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(MassWriter, ByteLayout)
{
    orvtool::MassWriter writer;
    writer.add("ab", {1, 2, 3});
    writer.add("c", {9});
    const std::vector<u8> image = writer.build();
    // An 8-byte header, two 40-byte records, then each file padded to 4 bytes. Record offsets
    // count from the data at 88, so offset 4 is byte 92.
    ASSERT_EQ(image.size(), 8u + 80u + 4u + 4u);
    EXPECT_EQ(std::vector<u8>(image.begin(), image.begin() + 8), (std::vector<u8>{'S', 'S', 'A', 'M', 2, 0, 0, 0}));
    // Record 0: offset 0, size 3, "ab"; record 1: offset 4 (padded), size 1, "c".
    EXPECT_EQ(std::vector<u8>(image.begin() + 8, image.begin() + 18),
              (std::vector<u8>{0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b'}));
    EXPECT_EQ(image[18], 0);
    EXPECT_EQ(std::vector<u8>(image.begin() + 48, image.begin() + 57),
              (std::vector<u8>{4, 0, 0, 0, 1, 0, 0, 0, 'c'}));
    EXPECT_EQ(std::vector<u8>(image.begin() + 88, image.end()), (std::vector<u8>{1, 2, 3, 0, 9, 0, 0, 0}));
}

}  // namespace
