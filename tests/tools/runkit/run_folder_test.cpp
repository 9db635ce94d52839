// The run folder's files: they load, fit the overlay's layout, and menu.txt gives every
// language readable labels through the overlay's own reader.
#include "tools/runkit/run_folder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/overlay/menu_strings.h"
#include "platform/overlay/overlay_assets.h"
#include "platform/overlay/overlay_picture.h"
#include "platform/port/alloc.h"
#include "tests/support/temp_dir.h"
#include "tools/runkit/menu_text.h"
#include "tools/runkit/pictures.h"

namespace {

// Writes one run folder for the whole suite and holds its pictures, font and menu text against the
// overlay's own layout functions and text reader. The suite setup makes the folder and opens the
// label font; the tests load pictures from it, measure them by single pixels and opaque boxes, and
// decode the labels strictly. The overlay keeps its asset folder and parsed strings between calls,
// so a test sets them before reading or drawing and clears the strings at its end. A separate last
// test provokes write failures in a folder of its own.
struct Rgba {
    int r, g, b, a;
};

// The caller keeps x and y inside the surface; nothing is checked here. A format without alpha
// reads as 255, which is why the picture test looks at Amask as well.
Rgba PixelAt(SDL_Surface* s, int x, int y)
{
    Uint8 r, g, b, a;
    // Rows are stepped by pitch, which is in bytes and can be more than the width times the pixel
    // size.
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 v = 0;
    std::memcpy(&v, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// Bounding box of the pixels that are not fully transparent.
SDL_Rect OpaqueBox(SDL_Surface* s)
{
    // The box starts inside out, so a fully transparent picture leaves x1 at -1 and comes back as
    // an empty box.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            if (PixelAt(s, x, y).a == 0) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    // Both edges are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Code points of valid UTF-8; false on any malformed, overlong or surrogate sequence.
bool DecodeUtf8(const std::string& s, std::vector<Uint32>& out)
{
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // n counts the continuation bytes that follow the lead byte: 0xE2 gives 2. A stray
        // continuation byte such as 0x80 fits no pattern and gives -1.
        int n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // i + n is the sequence's last byte, so a text cut off in mid-character is refused before
        // anything past its end is read.
        if (n < 0 || i + static_cast<std::size_t>(n) >= s.size()) return false;
        // The mask keeps the lead byte's payload, five bits for n = 1 down to three for n = 3. E2
        // 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        Uint32 cp = n == 0 ? b : b & (0x3F >> n);
        for (int k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        static const Uint32 kMin[] = {0, 0x80, 0x800, 0x10000};
        // The minimum for each length catches overlong forms: C0 80 decodes to 0, below the 0x80
        // that two bytes must reach.
        if (cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class RunFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        temp.emplace();
        ASSERT_FALSE(temp->path().empty());
        folder = temp->path() + "/run/";  // a parent that does not exist yet
        std::string error;
        written = runkit::WriteRunFolder(folder, runkit::DefaultFontSource(), &error);
        ASSERT_TRUE(written) << error;
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        // Opened at the overlay's label size, so that widths measured here are those of the drawn
        // labels.
        font = TTF_OpenFont((folder + "arial.ttf").c_str(), overlay::kLabelFontSize);
        ASSERT_NE(font, nullptr) << TTF_GetError();
    }
    // The font is closed before TTF_Quit, and the folder is removed last, when its font file is no
    // longer open.
    static void TearDownTestSuite()
    {
        if (font) TTF_CloseFont(font);
        font = nullptr;
        TTF_Quit();
        IMG_Quit();
        temp.reset();
    }
    // A failed ASSERT in the suite setup leaves only that function, so each test checks for itself
    // that the folder was written.
    void SetUp() override { ASSERT_TRUE(written); }

    // The caller frees the surface. A failed load is recorded without ending the test and returns
    // null, so callers check the pointer before using it.
    static SDL_Surface* Load(const char* name)
    {
        SDL_Surface* s = IMG_Load((folder + name).c_str());
        EXPECT_NE(s, nullptr) << name << ": " << IMG_GetError();
        return s;
    }

    // Optional, so that the directory lives from suite setup to teardown and not for the whole
    // program.
    static inline std::optional<TempDir> temp;
    static std::string folder;
    static bool written;
    static TTF_Font* font;
};

std::string RunFolderTest::folder;
bool RunFolderTest::written = false;
TTF_Font* RunFolderTest::font = nullptr;

TEST_F(RunFolderTest, PicturesLoadWithTheirSizesAndTransparentCorners)
{
    const struct {
        const char* name;
        int w, h;
        bool roundedCorners;
    } pictures[] = {
        {"icon.png", runkit::kIconSize, runkit::kIconSize, true},
        {"window.png", runkit::kPanelWidth, runkit::kPanelHeight, true},
        {"button_off.png", overlay::kButtonWidth, overlay::kButtonHeight, true},
        {"point.png", runkit::kPointerSize, runkit::kPointerSize, false},
    };
    for (const auto& p : pictures) {
        SDL_Surface* s = Load(p.name);
        if (!s) continue;
        EXPECT_EQ(s->w, p.w) << p.name;
        EXPECT_EQ(s->h, p.h) << p.name;
        EXPECT_NE(s->format->Amask, 0u) << p.name << " has no alpha";
        // Two opposite corners must be fully clear and the middle nearly solid, so an empty
        // picture cannot pass.
        if (p.roundedCorners) {
            EXPECT_EQ(PixelAt(s, 0, 0).a, 0) << p.name;
            EXPECT_EQ(PixelAt(s, p.w - 1, p.h - 1).a, 0) << p.name;
            EXPECT_GT(PixelAt(s, p.w / 2, p.h / 2).a, 200) << p.name;
        }
        SDL_FreeSurface(s);
    }
    // The button is opaque under its label so that white text reads on it.
    SDL_Surface* button = Load("button_off.png");
    ASSERT_NE(button, nullptr);
    for (int x = 20; x < overlay::kButtonWidth - 20; x += 10) {
        const Rgba c = PixelAt(button, x, overlay::kButtonHeight / 2);
        EXPECT_EQ(c.a, 255);
        // The three channels must average below 160, a sum under 480 where white has 765.
        EXPECT_LT(c.r + c.g + c.b, 3 * 160) << "too light for white labels at x " << x;
    }
    SDL_FreeSurface(button);
}

// In the window sizes the program uses, the quit dialog's buttons and question lie inside
// the panel, and the pointer's arrow sits inside the selected button on its middle row.
TEST_F(RunFolderTest, PicturesFitTheOverlayLayout)
{
    SDL_Surface* pointer = Load("point.png");
    ASSERT_NE(pointer, nullptr);
    // The layout checks use the arrow's opaque box, since transparent margins in the picture do
    // not matter on screen.
    const SDL_Rect arrow = OpaqueBox(pointer);
    ASSERT_GT(arrow.w, 0);
    const int sizes[][2] = {{800, 480}, {1024, 600}, {1280, 720}, {1620, 1080}, {1920, 1080}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const SDL_Rect panel{(w - runkit::kPanelWidth) / 2, (h - runkit::kPanelHeight) / 2, runkit::kPanelWidth,
                             runkit::kPanelHeight};
        for (int item = 0; item < 2; ++item) {
            const overlay::ButtonRect b = overlay::QuitButtonRect(w, h, runkit::kPanelWidth, item);
            EXPECT_GE(b.x, panel.x + 8) << w << "x" << h;
            EXPECT_LE(b.x + b.width, panel.x + panel.w - 8) << w << "x" << h;
            EXPECT_LE(b.y + b.height, panel.y + panel.h - 8) << w << "x" << h;

            for (const overlay::ButtonRect& r : {b, overlay::PauseItemRect(w, h, item)}) {
                s32 px = 0, py = 0;
                overlay::PointerPosition(r, pointer->w, pointer->h, &px, &py);
                EXPECT_GE(px + arrow.x, r.x + 4);
                // The arrow has to end within the button's first quarter, which leaves the rest to
                // the label.
                EXPECT_LE(px + arrow.x + arrow.w, r.x + r.width / 4);
                EXPECT_GE(py + arrow.y, r.y + 4);
                EXPECT_LE(py + arrow.y + arrow.h, r.y + r.height - 4);
                // Doubling keeps the half row: an arrow 15 high at row 100 has its middle at
                // 107.5, held as 215. The tolerance of 2 below is therefore one pixel.
                const int arrowMid2 = 2 * (py + arrow.y) + arrow.h;  // twice the middle row
                EXPECT_NEAR(arrowMid2, 2 * r.y + r.height, 2) << w << "x" << h;
            }
        }
        // The question (at most one line of label height) lies inside the panel's top half.
        const int questionTop = h / 2 - h / 15 - TTF_FontHeight(font) / 2;
        EXPECT_GE(questionTop, panel.y + 8) << w << "x" << h;
    }
    SDL_FreeSurface(pointer);
}

// Every language's seven lines come out of the overlay's reader non-empty, valid UTF-8,
// drawable with the label font, and short enough for where they are drawn.
TEST_F(RunFolderTest, MenuTextGivesEveryLanguageReadableLabels)
{
    const std::string text = ReadFile(folder + "menu.txt");
    EXPECT_EQ(text, runkit::MenuText());
    SDL_Surface* pointer = Load("point.png");
    ASSERT_NE(pointer, nullptr);
    // A button label must clear the pointer's arrow, which ends this far into the button.
    s32 px = 0, py = 0;
    const overlay::ButtonRect r0 = overlay::PauseItemRect(800, 480, 0);
    overlay::PointerPosition(r0, pointer->w, pointer->h, &px, &py);
    const SDL_Rect arrow = OpaqueBox(pointer);
    // Taking off the button's own x makes this an offset within the button, which can be compared
    // with label positions.
    const int arrowEnd = px + arrow.x + arrow.w - r0.x;
    SDL_FreeSurface(pointer);

    for (int language = 0; language < runkit::kMenuLanguages; ++language) {
        // OS_GetMenuString answers from the text parsed last, so each language is parsed before
        // its strings are read.
        overlay::ParseMenuStrings(text, language);
        for (int n = 1; n <= kMenuStringCount; ++n) {
            const std::string& s = OS_GetMenuString(n);
            SCOPED_TRACE("language " + std::to_string(language) + ", string " + std::to_string(n) + ": " + s);
            // Strings are numbered from 1, the language's lines from 0.
            EXPECT_EQ(s, runkit::MenuLinesOf(language)[n - 1]);
            ASSERT_FALSE(s.empty());
            std::vector<Uint32> cps;
            ASSERT_TRUE(DecodeUtf8(s, cps));
            for (Uint32 cp : cps) EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "U+" << std::hex << cp;
            int w = 0, h = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, s.c_str(), &w, &h), 0);
            if (n <= 4) {
                // A centred label starts at half the button less half its width. This line keeps
                // its right edge as far from the button's end as the next keeps its left edge from
                // the other: with arrowEnd at 40, the label must stay 44 pixels clear of both.
                EXPECT_LE(overlay::kButtonWidth / 2 - w / 2, overlay::kButtonWidth - arrowEnd - 4 - w);
                EXPECT_GE(overlay::kButtonWidth / 2 - w / 2, arrowEnd + 4) << "label width " << w;
            }
            if (n == kMenuQuitQuestion) {
                EXPECT_LE(w, runkit::kPanelWidth - 40);
            }
        }
        // The two texts the game takes as UTF-16 convert whole.
        for (char16_t* (*get)() : {&OS_GetEventText, &OS_GetNameEntryText}) {
            // Output is captured because a printed message counts as a failed conversion even when
            // a buffer comes back.
            testing::internal::CaptureStdout();
            char16_t* u = get();
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            ASSERT_NE(u, nullptr);
            EXPECT_NE(u[0], 0);
            // The caller owns the returned buffer and gives it back through the port's own
            // allocator.
            OS_Free(u);
        }
    }
    overlay::ClearMenuStrings();
}

// The overlay built from these files shows the buttons, labels and pointer.
TEST_F(RunFolderTest, OverlayBuildsFromTheRunFolder)
{
    // BuildOverlaySurface takes neither the folder nor the strings as arguments, so both must be
    // set before it is called.
    overlay::SetAssetFolder(folder);
    overlay::ParseMenuStrings(runkit::MenuText(), 0);
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "pause menu" : "quit dialog");
        SDL_Surface* sheet = overlay::BuildOverlaySurface(kind, 0, 800, 480);
        ASSERT_NE(sheet, nullptr);
        const overlay::ButtonRect b =
            kind == 0 ? overlay::PauseItemRect(800, 480, 0) : overlay::QuitButtonRect(800, 480, runkit::kPanelWidth, 0);
        // Button face (opaque, bluish) left of the label.
        const Rgba face = PixelAt(sheet, b.x + b.width - 12, b.y + b.height / 2);
        EXPECT_EQ(face.a, 255);
        EXPECT_GT(face.b, face.r);
        // White label pixels near the button's centre.
        int white = 0;
        // The margins keep the count to the label's area, away from the button's edges.
        for (int y = b.y + 20; y < b.y + b.height - 20; ++y) {
            for (int x = b.x + 60; x < b.x + b.width - 60; ++x) {
                const Rgba c = PixelAt(sheet, x, y);
                // Each nearly white pixel adds 1. Blended glyph edges can fall short of 220, so
                // the test asks for no more than a modest count.
                white += c.r > 220 && c.g > 220 && c.b > 220;
            }
        }
        EXPECT_GT(white, 20);
        // Gold pointer on the selected button's middle row.
        s32 px = 0, py = 0;
        overlay::PointerPosition(b, runkit::kPointerSize, runkit::kPointerSize, &px, &py);
        // The middle row is sure to meet the arrow, because the layout test holds the arrow's
        // middle within a pixel of it.
        const Rgba tip = PixelAt(sheet, px + 12, b.y + b.height / 2);
        EXPECT_GT(tip.r, 200);
        EXPECT_GT(tip.g, 150);
        EXPECT_LT(tip.b, 160);
        if (kind == 1) {
            // Panel between the two buttons.
            const Rgba panel = PixelAt(sheet, 400, 240 + 60);
            // The sample lies on the window's vertical centre line, 60 rows below the middle; the
            // panel may be slightly see-through, so its alpha need not be 255.
            EXPECT_GT(panel.a, 230);
            EXPECT_GT(panel.b, panel.r);
        }
        SDL_FreeSurface(sheet);
    }
    overlay::ClearMenuStrings();
}

TEST(RunFolderErrors, MissingFontOrUnwritableFolderIsReported)
{
    const TempDir temp;
    ASSERT_FALSE(temp.path().empty());
    const std::string& base = temp.path();
    std::string error;
    // The folder here can be made and only the font is missing, so the message has to name the
    // font.
    EXPECT_FALSE(runkit::WriteRunFolder(base + "/a", base + "/no-such-font.ttf", &error));
    EXPECT_NE(error.find("no-such-font.ttf"), std::string::npos) << error;

    // A plain file where the parent folder should be blocks the write whatever the user's rights.
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // call.
    std::ofstream(base + "/plain") << "x";
    // Cleared so that the text searched below can only come from the second call.
    error.clear();
    EXPECT_FALSE(runkit::WriteRunFolder(base + "/plain/run", runkit::DefaultFontSource(), &error));
    EXPECT_NE(error.find("plain/run"), std::string::npos) << error;
    // No fixture teardown runs for this test, so it shuts SDL_image down itself.
    IMG_Quit();
}

}  // namespace
