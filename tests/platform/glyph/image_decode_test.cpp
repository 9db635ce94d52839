#include "platform/glyph/image_decode.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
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

// A picture file is read without blocking and only when it is a regular file of at most the
// given size; exactly that size still loads.
TEST(PngFileTest, RegularFilesUpToTheLimitLoadAndOthersAreRefusedAtOnce)
{
    TempDir tmp;
    std::vector<u8> rgba(4 * 3 * 4, 0x80);
    const auto png = gfx2dtool::WritePng(4, 3, rgba);
    tmp.write("p.png", std::string(png.begin(), png.end()));
    ASSERT_EQ(::mkfifo((tmp / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((tmp / "pipe.png").c_str(), (tmp / "link.png").c_str()), 0);
    std::filesystem::create_directory(tmp / "dir.png");
    tmp.write("junk.png", std::string(64, 'x'));

    SDL_Surface* s = OS_LoadPngFile((tmp / "p.png").c_str(), png.size());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 4);
    EXPECT_EQ(s->h, 3);
    SDL_FreeSurface(s);

    const struct {
        const char* name;
        std::size_t max;
        int error;  // errno after the refusal
    } refused[] = {
        {"p.png", png.size() - 1, 0},  // one byte over the limit
        {"pipe.png", 1024, EINVAL},
        {"link.png", 1024, EINVAL},  // a link is followed to the FIFO, which is refused
        {"dir.png", 1024, EISDIR},
        {"missing.png", 1024, ENOENT},
        {"junk.png", 1024, 0},
    };
    for (const auto& r : refused) {
        errno = -1;
        EXPECT_EQ(OS_LoadPngFile((tmp / r.name).c_str(), r.max), nullptr) << r.name;
        EXPECT_EQ(errno, r.error) << r.name;
    }
}
