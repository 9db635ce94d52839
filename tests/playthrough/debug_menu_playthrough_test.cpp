// The debug menu opened by its pad chord over running scenes on the sample tree: UP+SELECT
// held on the title and DOWN+SELECT held in the field open the menu over the frame, and the
// shown frame carries its title "MAIN DEBUG MENU" in the top-left text cells. The expected
// text is rendered here from the font file with SDL_ttf, not through the game's text drawing.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/glyph/glyph_atlas.h"
#include "system/debug/dg_menu_system.h"
#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "user/framework/part/part_api.h"
#include "user/part/main/world_part.h"
#include "user/title/title_part.h"
#include "user/world/debug/world_debug_menus.h"
#include "user/world/state/world_state_context.h"

namespace {

using playthrough::worldState;

using part::WorldPart;
using playthrough::Picture;
using playthrough::PlaySession;

// The grid's cells are 12 pixels: the title fills row 0 from the left edge.
constexpr int kCell = 12;
constexpr const char* kTitle = "MAIN DEBUG MENU";

// Coverage (0-255) of the text at 12 pixels: rendered at twice the size from the font file
// and reduced by averaging 2 x 2 squares, starting `phaseX`, `phaseY` (0 or 1) large pixels
// in (the game may place a glyph on an odd large pixel). Rows of `width`, `height` rows.
struct Coverage {
    int width = 0, height = 0;
    std::vector<int> alpha;
    int at(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0 : alpha[y * width + x]; }
};

Coverage renderText(const char* text, int phaseX = 0, int phaseY = 0)
{
    Coverage c;
    if (!TTF_WasInit() && TTF_Init() != 0) return c;
    TTF_Font* font = TTF_OpenFont(OS_GlyphFontPath(), kCell * 2);
    if (!font) return c;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (surface) {
        c.width = (surface->w + 2) / 2;
        c.height = (surface->h + 2) / 2;
        c.alpha.assign(static_cast<size_t>(c.width * c.height), 0);
        const auto* px = static_cast<const u8*>(surface->pixels);
        const auto big = [&](int x, int y) {
            return x < 0 || y < 0 || x >= surface->w || y >= surface->h ? 0 : px[y * surface->pitch + x * 4 + 3];
        };
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int bx = 2 * x - phaseX, by = 2 * y - phaseY;
                c.alpha[y * c.width + x] = (big(bx, by) + big(bx + 1, by) + big(bx, by + 1) + big(bx + 1, by + 1)) / 4;
            }
        }
        SDL_FreeSurface(surface);
    }
    if (rendered) SDL_FreeSurface(rendered);
    TTF_CloseFont(font);
    return c;
}

// Pixels the text covers at least this much (of 255) must show white, within kNearWhite.
constexpr int kWellCovered = 240;
constexpr int kNearWhite = 48;
constexpr std::size_t kStrayPixels = 8;

bool nearWhite(const Picture& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
    const auto p = picture.at(x, y);
    return p[0] >= 255 - kNearWhite && p[1] >= 255 - kNearWhite && p[2] >= 255 - kNearWhite;
}

// Paints the pixels one glyph covers well white into `expected`, its top-left at (x, y).
int paint(Picture& expected, const Coverage& glyph, int x, int y)
{
    int painted = 0;
    for (int gy = 0; gy < glyph.height; ++gy) {
        for (int gx = 0; gx < glyph.width; ++gx) {
            if (glyph.at(gx, gy) < kWellCovered) continue;
            expected.fill(x + gx, y + gy, 1, 1, 0xFFFFFFFF);
            ++painted;
        }
    }
    return painted;
}

// Checks that the title's text stands in the top-left cells of the shown frame: each glyph,
// rendered on its own, at the pen position the text before it gives, within a few pixels
// (the game places glyphs one by one, so whole-string kerning and rounding may move them),
// has every pixel it covers well near white. The expected picture is the shown one with those
// pixels painted white.
void expectTitleShown(const std::string& name, const Picture& shown, const Picture& before)
{
    Picture expected = shown;
    int painted = 0, whiteBefore = 0;
    const std::string title = kTitle;
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] == ' ') continue;
        const int pen = i == 0 ? 0 : renderText(title.substr(0, i).c_str()).width;
        Coverage glyph;
        int bestX = pen, bestY = 0, bestMisses = 1 << 30;
        for (int phase = 0; phase < 4; ++phase) {
            const Coverage g = renderText(title.substr(i, 1).c_str(), phase & 1, phase >> 1);
            ASSERT_GT(g.width, 0) << "no text rendered from " << OS_GlyphFontPath();
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    int misses = 0;
                    for (int gy = 0; gy < g.height; ++gy) {
                        for (int gx = 0; gx < g.width; ++gx) {
                            if (g.at(gx, gy) >= kWellCovered) misses += !nearWhite(shown, pen + dx + gx, dy + gy);
                        }
                    }
                    if (misses < bestMisses) {
                        bestMisses = misses;
                        bestX = pen + dx;
                        bestY = dy;
                        glyph = g;
                    }
                }
            }
        }
        painted += paint(expected, glyph, bestX, bestY);
        for (int gy = 0; gy < glyph.height; ++gy) {
            for (int gx = 0; gx < glyph.width; ++gx) {
                if (glyph.at(gx, gy) >= kWellCovered) whiteBefore += nearWhite(before, bestX + gx, bestY + gy);
            }
        }
    }
    ASSERT_GT(painted, 60);  // the title covers well over 60 pixels at 12 pixels
    // Each glyph is searched on its own, so a stray edge pixel or two may land beside the
    // game's placement: a handful in the whole title is allowed.
    EXPECT_TRUE(playthrough::CheckpointMatches(name, shown, expected, {kNearWhite, kStrayPixels}));
    // Before the menu opened those pixels were not white: the menu drew them.
    EXPECT_LT(whiteBefore, painted / 4);
}

void hold(PlaySession& session, const std::string& buttons)
{
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.parse("0\n" + std::to_string(session.frame()) + " " + buttons + "\n", &error)) << error;
    session.setScript(script);
}

TEST(DebugMenuPlaythrough, TheChordOpensTheMenuOverTheTitleAndTheField)
{
    playthrough::PadScript idle;
    std::string error;
    ASSERT_TRUE(idle.parse("0\n", &error)) << error;
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    if (!session.start(idle)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(part::TitlePart::kPartId, 3000));
    ASSERT_TRUE(session.step(60));
    ASSERT_FALSE(dgIsOpen());

    // Title: UP+SELECT. The pad takes the chord in one frame, the monitor acts at the start
    // of the next, and the menu is drawn last in that frame.
    const Picture titleBefore = session.shownFrame();
    hold(session, "UP SELECT");
    ASSERT_TRUE(session.step(1));
    EXPECT_FALSE(dgIsOpen());
    ASSERT_TRUE(session.step(1));
    ASSERT_TRUE(dgIsOpen());
    EXPECT_FALSE(sysIsUpdateWhileDebugMenu());  // UP+SELECT pauses the part
    expectTitleShown("title-debug-menu", session.shownFrame(), titleBefore);
    // Held on, it stays open; let go and held again, it closes.
    ASSERT_TRUE(session.step(20));
    EXPECT_TRUE(dgIsOpen());
    hold(session, "");
    ASSERT_TRUE(session.step(2));
    hold(session, "UP SELECT");
    ASSERT_TRUE(session.step(2));
    EXPECT_FALSE(dgIsOpen());
    hold(session, "");
    ASSERT_TRUE(session.step(2));

    // Field: walking in f01, DOWN+SELECT opens the menu and the field keeps running. The map
    // the field builds becomes the map jump's starting choice (world f, map 01, room 00) in
    // place of the last one.
    world::wdmMapJumpSelection() = {3, 9, 9};
    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles
    gmRequestPart(WorldPart::kPartId);
    part::TitlePart::instance().setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 60));
    for (int i = 0; i < 300 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(session.worldStateName(), "world move");
    EXPECT_EQ(world::wdmMapJumpSelection().prefix, 2);
    EXPECT_EQ(world::wdmMapJumpSelection().map, 1);
    EXPECT_EQ(world::wdmMapJumpSelection().room, 0);
    ASSERT_TRUE(session.step(10));

    const Picture fieldBefore = session.shownFrame();
    hold(session, "DOWN SELECT");
    ASSERT_TRUE(session.step(2));
    ASSERT_TRUE(dgIsOpen());
    EXPECT_TRUE(sysIsUpdateWhileDebugMenu());
    expectTitleShown("field-debug-menu", session.shownFrame(), fieldBefore);
    hold(session, "");
    ASSERT_TRUE(session.step(2));
    hold(session, "DOWN SELECT");
    ASSERT_TRUE(session.step(2));
    EXPECT_FALSE(dgIsOpen());
    EXPECT_EQ(session.worldStateName(), "world move");
}

}  // namespace
