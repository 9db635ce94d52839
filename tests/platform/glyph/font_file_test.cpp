#include "platform/glyph/font_file.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

class FontFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::is_regular_file(kSystemFont)) GTEST_SKIP() << "no Liberation Sans font";
        ASSERT_EQ(TTF_Init(), 0);
    }
    void TearDown() override { TTF_Quit(); }
    TempDir tmp;
};

// The font reads the file it opened: the name can be taken by a FIFO afterwards and the
// font still measures text it has not measured before.
TEST_F(FontFileTest, ARegularFontIsReadThroughTheDescriptorItOpened)
{
    std::filesystem::copy_file(kSystemFont, tmp / "font.ttf");
    TTF_Font* font = OS_OpenFontFile((tmp / "font.ttf").c_str(), 20);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    std::filesystem::remove(tmp / "font.ttf");
    ASSERT_EQ(::mkfifo((tmp / "font.ttf").c_str(), 0600), 0);
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "Wayfowl 0123", &w, &h), 0);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    TTF_CloseFont(font);
}

// Anything but a regular font file gives null at once, with the cause in the error text.
TEST_F(FontFileTest, SpecialFilesAndNonFontsAreRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo((tmp / "pipe.ttf").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((tmp / "pipe.ttf").c_str(), (tmp / "link.ttf").c_str()), 0);
    std::filesystem::create_directory(tmp / "dir.ttf");
    tmp.write("junk.ttf", std::string(256, 'j'));
    const struct {
        const char* name;
        const char* error;  // a part of TTF_GetError(), "" for any
    } cases[] = {
        {"pipe.ttf", "pipe.ttf: not a regular file"},
        {"link.ttf", "link.ttf: not a regular file"},
        {"dir.ttf", "dir.ttf: not a regular file"},
        {"missing.ttf", "missing.ttf: No such file or directory"},
        {"junk.ttf", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OS_OpenFontFile((tmp / c.name).c_str(), 20), nullptr) << c.name;
        EXPECT_NE(std::string(TTF_GetError()).find(c.error), std::string::npos) << c.name << ": " << TTF_GetError();
    }
}

}  // namespace
