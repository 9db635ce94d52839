#include "platform/glyph/image_decode.h"

#include <gtest/gtest.h>

#include "tools/gfx2d/gfx2d_writer.h"

namespace {

TEST(ImageDecodeTest, PngBecomesArgbWords)
{
    std::vector<u8> rgba(3 * 2 * 4, 0);
    for (int i = 0; i < 6; ++i) {
        rgba[i * 4 + 0] = static_cast<u8>(10 * i);
        rgba[i * 4 + 1] = 100;
        rgba[i * 4 + 2] = 200;
        rgba[i * 4 + 3] = static_cast<u8>(255 - i);
    }
    const auto png = gfx2dtool::WritePng(3, 2, rgba);
    u32 w = 0, h = 0;
    u32* px = OS_DecodeImage(png.data(), static_cast<s32>(png.size()), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(px[0], 0xFF0064C8u);
    EXPECT_EQ(px[5], (250u << 24) | (50u << 16) | (100u << 8) | 200u);
    OS_ReleaseImage(px);
    // Either size pointer may be null.
    px = OS_DecodeImage(png.data(), static_cast<s32>(png.size()), nullptr, nullptr);
    EXPECT_NE(px, nullptr);
    OS_ReleaseImage(px);
}

TEST(ImageDecodeTest, UndecodableGivesNullAndSizeZero)
{
    const u8 junk[32] = {1, 2, 3, 4};
    u32 w = 7, h = 7;
    EXPECT_EQ(OS_DecodeImage(junk, sizeof junk, &w, &h), nullptr);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(OS_DecodeImage(nullptr, 10, &w, &h), nullptr);
    EXPECT_EQ(OS_DecodeImage(junk, 0, &w, &h), nullptr);
}

}  // namespace
