// The movie through the SDL "opengl" renderer the program uses, on a window under Xvfb: the
// IYUV textures are converted by the GL renderer, and the pictures are read back from a
// target texture the renderer draws into.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/movie/movie_player.h"
#include "platform/movie/movie_player_status.h"
#include "tests/platform/movie/player_fixture.h"

using namespace movie_test;

namespace {

class MovieGlTest : public PlayerTest {
protected:
    void TearDown() override
    {
        // The order matters: the player lets go of the renderer first, then the target goes before
        // the renderer that owns it, and the renderer before its window. Each pointer may be null
        // after a skipped test.
        MoviePlayerStop();  // the textures go before their renderer
        if (m_target) {
            SDL_DestroyTexture(m_target);
        }
        if (m_glRenderer) {
            SDL_DestroyRenderer(m_glRenderer);
        }
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        PlayerTest::TearDown();
    }

    // False (the test skips) without a display or a GL renderer.
    bool OpenWindow(int width, int height)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        // Must be set before the renderer is created. It is only a preference, so the name of the
        // driver actually chosen is checked below.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        m_window = SDL_CreateWindow("movie", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                    height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_glRenderer = m_window ? SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (!m_glRenderer || SDL_GetRendererInfo(m_glRenderer, &info) != 0 ||
            SDL_strcmp(info.name, "opengl") != 0) {
            // Whatever was created so far stays in the members, and TearDown frees it.
            return false;
        }
        m_target = SDL_CreateTexture(m_glRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     width, height);
        // The target stays bound for the whole test; GlColour reads from whichever target is
        // current.
        if (!m_target || SDL_SetRenderTarget(m_glRenderer, m_target) != 0) {
            return false;
        }
        m_glWidth = width;
        m_glHeight = height;
        MoviePlayerSetRenderer(m_window, m_glRenderer, nullptr, nullptr);
        MoviePlayerSetWindowSize(width, height);
        return true;
    }

    // Reads back the whole target and classifies one pixel as a colour letter. The coordinates
    // must lie inside the window size, as the index y * width + x is not checked.
    char GlColour(int x, int y)
    {
        std::vector<Uint32> pixels(static_cast<std::size_t>(m_glWidth) * m_glHeight);
        EXPECT_EQ(SDL_RenderReadPixels(m_glRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                       m_glWidth * 4),
                  0)
            << SDL_GetError();
        // ARGB8888 keeps red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
        const Uint32 p = pixels[static_cast<std::size_t>(y) * m_glWidth + x];
        return Classify({static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                         static_cast<int>(p & 0xFF)});
    }

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_glRenderer = nullptr;
    SDL_Texture* m_target = nullptr;
    int m_glWidth = 0;
    int m_glHeight = 0;
};

TEST_F(MovieGlTest, PicturesReachTheGlRendererInTheirColoursAndPlace)
{
    MovieSpec spec;
    // In ffmpeg's colour names lime is full green, 00FF00, while green is the darker 008000.
    spec.segments = {{"red", 0.3}, {"lime", 0.3}, {"blue", 0.3}};
    MakeOpening(spec);
    if (!OpenWindow(160, 48)) {
        GTEST_SKIP() << "no display with an opengl renderer";
    }
    MoviePlayerOpen("opening.mkv");
    // Without this check a failed open would only show up later as wrong colour strings.
    ASSERT_TRUE(MoviePlayerGetStatus().hasInput);
    MoviePlayerResume();
    std::string centre;
    std::string border;
    while (MoviePlayerIsPlaying()) {
        // The result is kept rather than tested at once, so the target is also read after the step
        // that reports the end.
        const bool going = MoviePlayerStep();
        // The 64 by 48 picture is centred in a 160 by 48 window and covers x from 48 to 111, so x
        // = 80 is inside it and x = 10 is in the left border.
        centre += GlColour(80, 24);
        border += GlColour(10, 24);  // pillar-box: 48 black columns each side
        if (!going) {
            break;
        }
    }
    EXPECT_EQ(centre, "RRRGGGBBR");
    EXPECT_EQ(border, "KKKKKKKKK");
}

}  // namespace
