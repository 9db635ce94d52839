// A movie player drawing into a software renderer's surface (pictures read back exactly),
// paced by a clock the test moves, with the data tree in a scratch folder.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/base/types.h"
#include "tests/platform/movie/movie_files.h"

namespace movie_test {

// The test clock: 1,000,000 ticks a second; every read moves it on by kTickStep.
inline constexpr u64 kTicksPerSecond = 1000000;
inline constexpr u64 kTickStep = 500;
u64 TestClock();
void AdvanceClock(u64 ticks);
u64 ClockNow();

struct Rgb {
    int r, g, b;
};
// 'R', 'G', 'B', 'K' (black) or '?' for a colour near none of them.
char Classify(Rgb c);

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes `opening.mkv` in the data tree; skips the test without the ffmpeg command.
    void MakeOpening(const MovieSpec& spec);
    // Resizes the surface the pictures are drawn into (and the player's window size).
    void SetWindow(int width, int height);
    Rgb Pixel(int x, int y) const;
    char CentreColour() const { return Classify(Pixel(m_width / 2, m_height / 2)); }

    // The sound device driver for this test (before SetUp's SDL start).
    virtual const char* AudioDriver() const { return "dummy"; }
    // False for tests of a machine whose sound device does not start.
    virtual bool AudioRequired() const { return true; }

    ScratchDir m_dir;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    int m_width = 64;
    int m_height = 48;
};

}  // namespace movie_test
