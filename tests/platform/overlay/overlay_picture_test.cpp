/*
 * Checks the pause menu and quit dialog sheets pixel by pixel, along with the geometry and font
 * choice behind them. The fixture writes solid blue, green and red pictures to a scratch folder,
 * points the overlay at it and loads seven menu lines; BuildOverlaySurface then draws everything
 * into one surface that the test must free. Since each picture has its own colour, a single pixel
 * tells which one lies on top. Neither the sheet, the panel nor the buttons have any red, so white
 * label text is found by its red channel.
 */
#include "platform/overlay/overlay_picture.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/overlay/menu_strings.h"
#include "tests/platform/overlay/overlay_assets_fixture.h"

namespace {

using overlay_test::PixelAt;
using overlay_test::RedBox;
using overlay_test::Rgba;

// Puts the position and the colour found into the failure text, since a bare comparison would not
// show which edge is off.
void ExpectPixel(SDL_Surface* s, int x, int y, Rgba want)
{
    const Rgba got = PixelAt(s, x, y);
    EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a)
        << "at (" << x << ", " << y << "): " << got.r << "," << got.g << "," << got.b << "," << got.a;
}

// Black at about half opacity: the sheet's colour wherever no picture covers it.
constexpr Rgba kSheet{0, 0, 0, 127};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};

TEST(OverlayGeometry, ButtonAndPointerPlaces)
{
    // Buttons are 240 x 72 and centred across: 400 - 120 = 280. The first starts 108 above the
    // middle, 240 - 108 = 132, and the second 144 lower.
    const auto p0 = overlay::PauseItemRect(800, 480, 0);
    const auto p1 = overlay::PauseItemRect(800, 480, 1);
    EXPECT_EQ(p0.x, 280);
    EXPECT_EQ(p0.y, 132);
    EXPECT_EQ(p1.x, 280);
    EXPECT_EQ(p1.y, 276);
    EXPECT_EQ(p0.width, 240);
    EXPECT_EQ(p0.height, 72);
    s32 x = 0, y = 0;
    // The pointer's x is the button's x less the pointer's width plus 41.37, truncated: 280 - 32 +
    // 41.37 gives 289. Its y lies a quarter of its height above the button's middle: 132 + 36 - 8
    // = 160.
    overlay::PointerPosition(p0, 32, 32, &x, &y);
    EXPECT_EQ(x, 289);
    EXPECT_EQ(y, 160);

    // The buttons stand d pixels either side of the centre. For a 400-pixel panel d is 26: 400 -
    // 26 - 240 = 134 and 400 + 26 = 426.
    const auto q0 = overlay::QuitButtonRect(800, 480, 400, 0);
    const auto q1 = overlay::QuitButtonRect(800, 480, 400, 1);
    EXPECT_EQ(q0.x, 134);
    EXPECT_EQ(q0.y, 276);
    EXPECT_EQ(q1.x, 426);
    EXPECT_EQ(q1.y, 276);

    // Odd sizes truncate: 801 x 481, a 29-pixel panel (d = 1), a 7 x 10 pointer.
    EXPECT_EQ(overlay::PauseItemRect(801, 481, 0).y, 240 - 108);
    EXPECT_EQ(overlay::QuitButtonRect(801, 481, 29, 0).x, 400 - 1 - 240);
    overlay::PointerPosition(q1, 7, 10, &x, &y);
    EXPECT_EQ(x, 460);  // 419 + 41.37...
    EXPECT_EQ(y, 36 - 2 + 276);
}

class OverlayPictureTest : public ::testing::Test {
protected:
    // SDL_ttf must be initialised before a font is opened; once for the whole suite is enough.
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0); }
    static void TearDownTestSuite() { TTF_Quit(); }
    void SetUp() override
    {
        folder = overlay_test::MakeAssetFolder(true);
        ASSERT_FALSE(folder.empty());
        overlay::SetAssetFolder(folder);
        overlay::ParseMenuStrings("Resume\nQuit\nQuit\nStay\nSkip?\nReally quit?\nName\n", 0);
    }
    void TearDown() override
    {
        overlay_test::RemoveFolder(folder);
        // The strings are global, so they are cleared for whichever test runs next.
        overlay::ClearMenuStrings();
    }
    std::string folder;
};

TEST_F(OverlayPictureTest, PauseMenuSheet)
{
    SDL_Surface* s = overlay::BuildOverlaySurface(0, 0, 800, 480);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 800);
    ASSERT_EQ(s->h, 480);
    ExpectPixel(s, 0, 0, kSheet);
    ExpectPixel(s, 799, 479, kSheet);
    ExpectPixel(s, 279, 140, kSheet);  // left of the buttons
    ExpectPixel(s, 280, 132, kGreen);  // button 0 corner
    // The last pixel inside the button: 280 + 240 - 1 = 519 and 132 + 72 - 1 = 203. One column
    // further is sheet again.
    ExpectPixel(s, 519, 203, kGreen);
    ExpectPixel(s, 520, 140, kSheet);
    ExpectPixel(s, 280, 276, kGreen);  // button 1
    ExpectPixel(s, 400, 348, kSheet);  // below button 1
    // Pointer at (289, 160), 32 x 32.
    ExpectPixel(s, 289, 160, kRed);
    ExpectPixel(s, 320, 191, kRed);
    ExpectPixel(s, 288, 160, kGreen);
    ExpectPixel(s, 321, 191, kGreen);

    // The labels are centred on their buttons.
    auto get = [&](int x, int y) { return PixelAt(s, x, y); };
    const auto quitLabel = RedBox(get, 280, 276, 240, 72);
    ASSERT_FALSE(quitLabel.empty());
    EXPECT_NEAR(quitLabel.cx(), 400, 3);
    EXPECT_NEAR(quitLabel.cy(), 312, 4);
    // The search starts at x 330 because the red pointer covers 289 to 320 and would count as
    // text. That cuts the button's left part off, so only the width is compared, not the centre.
    const auto resumeLabel = RedBox(get, 330, 132, 190, 72);  // right of the pointer
    ASSERT_FALSE(resumeLabel.empty());
    EXPECT_GT(resumeLabel.x1 - resumeLabel.x0, quitLabel.x1 - quitLabel.x0);  // "Resume" is wider
    SDL_FreeSurface(s);

    // Item 1 selected: the pointer moves to the second button.
    s = overlay::BuildOverlaySurface(0, 1, 800, 480);
    ExpectPixel(s, 289, 160, kGreen);
    ExpectPixel(s, 289, 304, kRed);
    SDL_FreeSurface(s);
}

TEST_F(OverlayPictureTest, QuitDialogSheet)
{
    SDL_Surface* s = overlay::BuildOverlaySurface(1, 1, 800, 480);
    ASSERT_NE(s, nullptr);
    ExpectPixel(s, 0, 0, kSheet);
    // The panel spans 200 to 599 across and 140 to 339 down; the pixels just outside those edges
    // must be sheet.
    ExpectPixel(s, 200, 140, kBlue);  // panel 400 x 200, centred
    ExpectPixel(s, 599, 141, kBlue);
    ExpectPixel(s, 400, 339, kBlue);
    ExpectPixel(s, 400, 340, kSheet);
    ExpectPixel(s, 199, 140, kSheet);
    ExpectPixel(s, 600, 141, kSheet);
    ExpectPixel(s, 134, 276, kGreen);  // button 0 sticks out left of the panel
    ExpectPixel(s, 133, 276, kSheet);
    ExpectPixel(s, 426, 276, kGreen);
    ExpectPixel(s, 665, 347, kGreen);
    ExpectPixel(s, 666, 347, kSheet);
    ExpectPixel(s, 426 - 32 + 41, 276 + 28, kRed);  // pointer on button 1
    ExpectPixel(s, 426 - 32 + 41 - 1, 276 + 28, kGreen);
    ExpectPixel(s, 426 - 32 + 41 + 31, 276 + 28 + 31, kRed);

    // The question is centred horizontally at y = 240 - 32.
    auto get = [&](int x, int y) { return PixelAt(s, x, y); };
    // The area ends at y 269, above the buttons at 276, so neither their labels nor the pointer
    // can widen the box.
    const auto question = RedBox(get, 200, 140, 400, 130);
    ASSERT_FALSE(question.empty());
    EXPECT_NEAR(question.cx(), 400, 3);
    EXPECT_NEAR(question.cy(), 208, 4);
    SDL_FreeSurface(s);
}

TEST_F(OverlayPictureTest, EmptyLabelsAreSkipped)
{
    overlay::ClearMenuStrings();
    SDL_Surface* s = overlay::BuildOverlaySurface(0, 0, 800, 480);
    ASSERT_NE(s, nullptr);
    auto get = [&](int x, int y) { return PixelAt(s, x, y); };
    // Looks at the second button, because with item 0 selected the red pointer lies on the first
    // and would be taken for text.
    EXPECT_TRUE(RedBox(get, 280, 276, 240, 72).empty());
    ExpectPixel(s, 400, 312, kGreen);
    SDL_FreeSurface(s);
}

TEST_F(OverlayPictureTest, MissingAssetsLeaveTheirPartOut)
{
    // This second folder is not the one TearDown removes, so the test deletes it itself.
    const std::string empty = overlay_test::MakeAssetFolder(false);
    overlay::SetAssetFolder(empty);
    SDL_Surface* s = overlay::BuildOverlaySurface(1, 0, 800, 480);
    ASSERT_NE(s, nullptr);
    ExpectPixel(s, 200, 140, kSheet);  // no panel
    ExpectPixel(s, 160, 276, kSheet);  // no button image (d = 0 without a panel)
    // The labels are still drawn, centred on the buttons' rectangles (fallback font).
    auto get = [&](int x, int y) { return PixelAt(s, x, y); };
    const auto quitLabel = RedBox(get, 160, 276, 240, 72);
    ASSERT_FALSE(quitLabel.empty());
    // Without a panel d is 0, so the button's rectangle starts at 400 - 240 = 160 and its middle
    // is 160 + 120 = 280.
    EXPECT_NEAR(quitLabel.cx(), 280, 3);
    SDL_FreeSurface(s);
    overlay_test::RemoveFolder(empty);
}

TEST_F(OverlayPictureTest, FontBesideTheProgramWinsOverTheFallback)
{
    auto family = [] {
        TTF_Font* font = overlay::OpenLabelFont();
        if (!font) return std::string("none");
        const char* name = TTF_FontFaceFamilyName(font);
        // The name belongs to the font, so it is copied before the font is closed.
        std::string s = name ? name : "";
        TTF_CloseFont(font);
        return s;
    };
    // The folder holds no arial.ttf yet, so this is the fallback's name; the family name tells
    // which file was opened.
    EXPECT_EQ(family(), "Liberation Sans");

    // A file that is not a font: the fallback.
    std::FILE* f = std::fopen((folder + "arial.ttf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a font", f);
    std::fclose(f);
    EXPECT_EQ(family(), "Liberation Sans");

    // A real font beside the program is taken.
    ASSERT_TRUE(std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder + "arial.ttf",
                                           std::filesystem::copy_options::overwrite_existing));
    // The copy had to overwrite the text file left by the step before, and the different family
    // name shows that the folder's font was used.
    EXPECT_EQ(family(), "DejaVu Sans");
}

}  // namespace
