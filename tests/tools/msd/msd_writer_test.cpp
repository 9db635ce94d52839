// The message file writer's byte layout, checked byte by byte.
#include "tools/msd/msd_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(MsdWriterTest, HeaderElementTableAndTexts)
{
    const std::vector<u8> f = msdtool::WriteMsd({{0x01020304, {u"A", u"\u00e9"}}, {7, {}}});
    const std::vector<u8> expected = {
        'M', 'S', 'D', 'A', 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  // header, two elements
        4, 3, 2, 1, 2, 0, 0, 0, 40, 0, 0, 0,                     // number, 2 lines, text at 40
        7, 0, 0, 0, 0, 0, 0, 0, 48, 0, 0, 0,                     // no lines, text at the end
        'A', 0, 0, 0, 0xE9, 0, 0, 0,                             // "A" and U+00E9, each ended
    };
    EXPECT_EQ(f, expected);
    std::vector<u8> patched = f;
    msdtool::PatchU32(patched, msdtool::ElementOffset(1) + 8, 0xAABBCCDD);
    EXPECT_EQ(patched[36], 0xDD);
    EXPECT_EQ(patched[39], 0xAA);
    msdtool::PatchU32(patched, 46, 0xFFFFFFFF);  // runs past the end: only what fits
    EXPECT_EQ(patched.size(), f.size());
    EXPECT_EQ(patched[47], 0xFF);
}

}  // namespace
