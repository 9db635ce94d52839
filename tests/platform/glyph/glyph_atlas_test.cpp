#include "platform/glyph/glyph_atlas.h"

#include <GL/gl.h>
#include <SDL_ttf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/frame/view.h"
#include "platform/glyph/glyph_cluster.h"
#include "platform/port/data_tree.h"
#include "tests/support/gl_test_context.h"
#include "tools/gfx2d/gfx2d_writer.h"

namespace {

// Width of a text computed straight from SDL_ttf: each cluster measured at twice the size,
// halved and truncated, summed.
s32 ReferenceWidth(const char* text, u32 size)
{
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* font = TTF_OpenFont(OS_GlyphFontPath(), static_cast<int>(size * 2));
    EXPECT_NE(font, nullptr);
    s32 total = 0;
    std::size_t pos = 0;
    GlyphCluster c;
    while (GlyphNextCluster(text, &pos, &c)) {
        const std::string s(reinterpret_cast<const char*>(c.bytes), c.length);
        int w = 0, h = 0;
        TTF_SizeUTF8(font, s.c_str(), &w, &h);
        total += w / 2;
    }
    TTF_CloseFont(font);
    return total;
}

class GlyphAtlasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl_.ok()) << "no GL context (run under xvfb-run)";
        OS_SetSkipDraw(0);
        OS_SetGlyphLost(0);
    }
    void TearDown() override { OS_ShutdownGlyphAtlases(); }

    // Ortho over the whole window, y down, texts drawn as the frame does.
    void Begin()
    {
        gl_.BeginFrame();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, gl_.width(), gl_.height(), 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
    }

    GlTestContext gl_{1200, 64};
};

TEST_F(GlyphAtlasTest, FontPathFallsBackToLiberation)
{
    if (!std::filesystem::exists("arial.ttf")) {
        EXPECT_STREQ(OS_GlyphFontPath(), "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    }
    EXPECT_TRUE(std::filesystem::exists(OS_GlyphFontPath()));
}

TEST_F(GlyphAtlasTest, MeasureMatchesTrueType)
{
    EXPECT_EQ(OS_MeasureText("", 16), 0);
    for (u32 size : {8u, 12u, 16u, 28u})
        for (const char* t : {"Hello, World", "iiiWWW", "\xC3\xA9t\xC3\xA9"})
            EXPECT_EQ(OS_MeasureText(t, size), ReferenceWidth(t, size)) << t << " at " << size;
    EXPECT_EQ(OS_MeasureText("x", 40), 0) << "sizes past 31 have no atlas";
}

TEST_F(GlyphAtlasTest, DrawsInTheGivenColourInsideItsBox)
{
    Begin();
    OS_DrawText("HIH", 100, 10, 0xFF0000FF, 20);
    const auto img = gl_.Read();
    const s32 width = OS_MeasureText("HIH", 20);
    int lit = 0;
    for (int y = 0; y < gl_.height(); ++y)
        for (int x = 0; x < gl_.width(); ++x) {
            const auto p = GlTestContext::At(img, gl_.width(), x, y);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            ++lit;
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], 0);
            EXPECT_GE(x, 99);
            EXPECT_LE(x, 100 + width + 1);
            EXPECT_GE(y, 9 - 2);
            EXPECT_LE(y, 10 + 24 + 1);
        }
    EXPECT_GT(lit, 50);

    OS_SetSkipDraw(1);
    Begin();
    OS_DrawText("HIH", 100, 10, 0xFF0000FF, 20);
    const auto none = gl_.Read();
    for (std::size_t i = 0; i < none.size(); i += 4) ASSERT_EQ(none[i], 0);
}

TEST_F(GlyphAtlasTest, LeastRecentlyUsedCellIsEvicted)
{
    // Size 12: cells of 16 units, 16 x 16 = 256 cells.
    const u32 start = OS_GlyphRenderCount();
    auto ch = [](u32 i) {
        const char32_t cp = 0x4E00 + i;  // CJK ideographs: 3-byte characters
        std::string s;
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 63));
        s += static_cast<char>(0x80 | (cp & 63));
        return s;
    };
    for (u32 i = 0; i < 256; ++i) OS_MeasureText(ch(i).c_str(), 12);
    EXPECT_EQ(OS_GlyphRenderCount() - start, 256u);
    OS_MeasureText(ch(0).c_str(), 12);
    EXPECT_EQ(OS_GlyphRenderCount() - start, 256u) << "still cached";
    OS_MeasureText(ch(256).c_str(), 12);  // evicts the least recent: ch(1)
    OS_MeasureText(ch(0).c_str(), 12);
    EXPECT_EQ(OS_GlyphRenderCount() - start, 257u);
    OS_MeasureText(ch(1).c_str(), 12);
    EXPECT_EQ(OS_GlyphRenderCount() - start, 258u) << "rendered again after eviction";
}

TEST_F(GlyphAtlasTest, ThaiClusterIsOneCellAndOneAdvance)
{
    const char* cluster = "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88";
    const u32 start = OS_GlyphRenderCount();
    const s32 w = OS_MeasureText(cluster, 16);
    EXPECT_EQ(OS_GlyphRenderCount() - start, 1u);
    EXPECT_EQ(w, ReferenceWidth(cluster, 16));
    // A cluster that differs only in its last mark is a different glyph.
    OS_MeasureText("\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x89", 16);
    EXPECT_EQ(OS_GlyphRenderCount() - start, 2u);
}

TEST_F(GlyphAtlasTest, ZeroWidthClusterDoesNotEndTheText)
{
    // TrueType gives a zero-width space no width and refuses to render it.
    const s32 both = OS_MeasureText("\xE2\x80\x8B" "AB", 16);
    EXPECT_EQ(both, OS_MeasureText("AB", 16));
    Begin();
    EXPECT_NE(OS_DrawTextEx("\xE2\x80\x8B" "AB", 10, 10, 0xFFFFFFFF, 16), -1);
    const auto img = gl_.Read();
    int lit = 0;
    for (std::size_t i = 0; i < img.size(); i += 4) lit += img[i] > 0;
    EXPECT_GT(lit, 20) << "the letters after the mark are drawn";
}

TEST_F(GlyphAtlasTest, TextWithMoreGlyphsThanCellsDrawsEveryGlyph)
{
    // Size 31: 256 / 35 = 7, so 49 cells; the text has 62 different glyphs.
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const u32 size = 31;
    ASSERT_LT(OS_MeasureText(text.c_str(), size), gl_.width() - 10);
    Begin();
    OS_DrawText(text.c_str(), 2, 2, 0xFFFFFFFF, size);
    const auto whole = gl_.Read();
    Begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string prefix = text.substr(0, i), one = text.substr(i, 1);
        OS_DrawText(one.c_str(), 2 + OS_MeasureText(prefix.c_str(), size), 2, 0xFFFFFFFF, size);
    }
    const auto single = gl_.Read();
    int differ = 0;
    for (std::size_t i = 0; i < whole.size(); i += 4) differ += std::abs(int(whole[i]) - int(single[i])) > 8;
    EXPECT_LT(differ, 20);
}

// Each size has its own atlas, made at its first use: glyphs of one size are rendered once
// and then served from its cells; another size renders its own; a suspend and resume empties
// every atlas, and each size renders its glyphs again at its next use only.
TEST_F(GlyphAtlasTest, AtlasesAreBuiltPerSizeOnFirstUse)
{
    const u32 start = OS_GlyphRenderCount();
    OS_MeasureText("abc", 10);
    EXPECT_EQ(OS_GlyphRenderCount(), start + 3);
    OS_MeasureText("cab", 10);
    EXPECT_EQ(OS_GlyphRenderCount(), start + 3) << "cached in the size-10 atlas";
    OS_MeasureText("ab", 11);
    EXPECT_EQ(OS_GlyphRenderCount(), start + 5) << "size 11 has an atlas of its own";
    const s32 width10 = OS_MeasureText("abc", 10);

    OS_ReleaseGlyphAtlases();
    OS_RebuildGlyphAtlases();
    EXPECT_EQ(OS_GlyphRenderCount(), start + 5) << "resuming renders nothing by itself";
    EXPECT_EQ(OS_MeasureText("abc", 10), width10);
    EXPECT_EQ(OS_GlyphRenderCount(), start + 8);
    OS_MeasureText("ab", 11);
    EXPECT_EQ(OS_GlyphRenderCount(), start + 10);
    Begin();
    OS_DrawText("abc", 5, 5, 0xFFFFFFFF, 10);
    EXPECT_EQ(OS_GlyphRenderCount(), start + 10) << "drawing uses the rebuilt cells";
    const auto img = gl_.Read();
    int lit = 0;
    for (std::size_t i = 0; i < img.size(); i += 4) lit += img[i] > 0;
    EXPECT_GT(lit, 10);
}

TEST_F(GlyphAtlasTest, SuspendAndResumeRenderGlyphsAgain)
{
    OS_MeasureText("Q", 14);
    const u32 before = OS_GlyphRenderCount();
    OS_ReleaseGlyphAtlases();
    OS_RebuildGlyphAtlases();
    Begin();
    OS_DrawText("Q", 5, 5, 0xFFFFFFFF, 14);
    EXPECT_EQ(OS_GlyphRenderCount(), before + 1);
    const auto img = gl_.Read();
    int lit = 0;
    for (std::size_t i = 0; i < img.size(); i += 4) lit += img[i] > 0;
    EXPECT_GT(lit, 10);
}

TEST_F(GlyphAtlasTest, SheetGlyphsArePictures)
{
    // A 48 x 24 sheet: glyph 0 solid green, glyph 1 solid blue.
    std::vector<u8> rgba(48 * 24 * 4);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x) {
            u8* p = &rgba[(y * 48 + x) * 4];
            p[x < 24 ? 1 : 2] = 255;
            p[3] = 255;
        }
    const auto png = gfx2dtool::WritePng(48, 24, rgba);
    const auto dir = std::filesystem::temp_directory_path() / ("glyph_sheet_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "files");
    std::ofstream(dir / "files" / "SYMBOLS.NFTR", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    OS_SetDataRoot(dir.c_str());
    OS_LoadGlyphSheet("font/SYMBOLS.NFTR", 12);
    OS_SetDataRoot(nullptr);
    std::filesystem::remove_all(dir);

    // U+E041 (glyph 1) advances by the font size; U+E03E and U+E03F by 1 and 3.
    EXPECT_EQ(OS_MeasureText("\xEE\x81\x81", 12), 12);
    EXPECT_EQ(OS_MeasureText("\xEE\x80\xBE\xEE\x80\xBF", 12), 4);
    Begin();
    OS_DrawText("\xEE\x81\x81", 20, 20, 0xFFFFFFFF, 12);
    const auto img = gl_.Read();
    // The 24 x 24 picture is centred in a 24-pixel square drawn at half size, one unit down:
    // the middle of the glyph's quad shows blue.
    const auto p = GlTestContext::At(img, gl_.width(), 26, 20 - 1 + 1 + 6);
    EXPECT_GT(p[2], 200);
    EXPECT_EQ(p[1], 0);
}

// A sheet whose picture does not decode (cut short, or not a PNG) and one too small for a
// single glyph cell: each load names the sheet in one line, and no sheet glyph is drawn.
TEST_F(GlyphAtlasTest, DamagedSheetIsNamedInOneLine)
{
    std::vector<u8> rgba(10 * 30 * 4, 255);
    const auto small = gfx2dtool::WritePng(10, 30, rgba);
    std::vector<u8> cut(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(small.size() / 2));
    const struct {
        std::vector<u8> bytes;
        const char* line;
    } cases[] = {
        {cut, "font/SYMBOLS.NFTR: the glyph sheet's picture cannot be decoded; its symbols are not shown\n"},
        {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "font/SYMBOLS.NFTR: the glyph sheet's picture cannot be decoded; its symbols are not shown\n"},
        {small, "font/SYMBOLS.NFTR: the glyph sheet's picture (10x30) holds no 24-pixel cell; its symbols are not shown\n"},
    };
    const auto dir = std::filesystem::temp_directory_path() / ("glyph_sheet_bad_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "files");
    for (const auto& c : cases) {
        std::ofstream(dir / "files" / "SYMBOLS.NFTR", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        OS_SetDataRoot(dir.c_str());
        testing::internal::CaptureStderr();
        OS_LoadGlyphSheet("font/SYMBOLS.NFTR", 12);
        // libpng may say more about the damage before; the sheet's own line comes last.
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::EndsWith(c.line));
        OS_SetDataRoot(nullptr);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
