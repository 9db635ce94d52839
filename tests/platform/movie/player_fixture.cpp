/*
 * Gives a movie test a player that draws into a memory surface and takes its time from a counter,
 * so the test can read pixels back and move time itself. SetUp starts SDL, makes the surface and
 * renderer, installs the clock and the data root, and only then initialises the player; TearDown
 * stops the player before taking these away. The counter is shared by the tests and not reset
 * between them, so only differences between two readings mean anything.
 */
#include "tests/platform/movie/player_fixture.h"

#include <SDL_mixer.h>

#include <cstdlib>

#include "platform/movie/movie_player.h"
#include "platform/movie/movie_player_status.h"
#include "platform/port/data_tree.h"

namespace movie_test {
namespace {
u64 g_clock = 1000;
}

// Moving on at each read lets a loop that polls this clock come to an end: 200 reads make a tenth
// of a second.
u64 TestClock() { return g_clock += kTickStep; }
void AdvanceClock(u64 ticks) { g_clock += ticks; }
u64 ClockNow() { return g_clock; }

char Classify(Rgb c)
{
    // The gap between the bounds belongs to no colour: (200, 100, 10) gives '?', because 100 is
    // neither high nor low.
    auto high = [](int v) { return v > 190; };
    auto low = [](int v) { return v < 70; };
    if (high(c.r) && low(c.g) && low(c.b)) return 'R';
    if (low(c.r) && high(c.g) && low(c.b)) return 'G';
    if (low(c.r) && low(c.g) && high(c.b)) return 'B';
    if (c.r < 20 && c.g < 20 && c.b < 20) return 'K';
    return '?';
}

void PlayerTest::SetUp()
{
    // SDL picks its driver when audio starts, so the variable must be set before SDL_Init.
    setenv("SDL_AUDIODRIVER", AudioDriver(), 1);
    if (AudioRequired()) {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    } else {
        SDL_Init(0);
    }
    SetWindow(64, 48);
    MoviePlayerSetClock(&TestClock, kTicksPerSecond);
    OS_SetDataRoot(m_dir.path().c_str());
    MoviePlayerInit();
}

void PlayerTest::TearDown()
{
    MoviePlayerStop();
    MoviePlayerSetRenderer(nullptr, nullptr, nullptr, nullptr);
    // Mix_QuerySpec returns how many times the device was opened, and each open needs its own
    // close.
    while (Mix_QuerySpec(nullptr, nullptr, nullptr) > 0) {
        Mix_CloseAudio();
    }
    Mix_Quit();
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_surface) {
        SDL_FreeSurface(m_surface);
    }
    m_renderer = nullptr;
    m_surface = nullptr;
    MoviePlayerSetClock(nullptr, 0);
    OS_SetDataRoot(nullptr);
    // SDL's video (when a test started it) stays up: quitting it unloads the GL driver,
    // whose remaining blocks would then show up as leaks of an unknown module.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void PlayerTest::MakeOpening(const MovieSpec& spec)
{
    if (!HaveFfmpeg()) {
        GTEST_SKIP() << "the ffmpeg command is not installed";
    }
    ASSERT_TRUE(MakeMovie(spec, m_dir.file("opening.mkv")));
}

void PlayerTest::SetWindow(int width, int height)
{
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_surface) {
        SDL_FreeSurface(m_surface);
    }
    m_width = width;
    m_height = height;
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(m_surface, nullptr) << SDL_GetError();
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
    MoviePlayerSetRenderer(nullptr, m_renderer, nullptr, nullptr);
    MoviePlayerSetWindowSize(width, height);
}

Rgb PlayerTest::Pixel(int x, int y) const
{
    // Rows lie pitch bytes apart, which can be more than width * 4, so the row is found in bytes
    // before pixels are indexed.
    const auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
    const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

}  // namespace movie_test
