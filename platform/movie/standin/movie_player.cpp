// STAND-IN: see movie_player.h.
#include "platform/movie/standin/movie_player.h"

#include <cstdio>

namespace {
bool g_open = false;
bool g_playing = false;
// Counts add up over the whole run; nothing here resets them.
MovieStandinCalls g_calls = {};
}  // namespace

// Returns a reference to the live record, so a caller can also clear it between checks.
MovieStandinCalls& MovieStandinCallLog() { return g_calls; }

void MoviePlayerInit() {}
void MoviePlayerSetRenderer(SDL_Window*, SDL_Renderer*, void*, void*) {}

void MoviePlayerSetWindowSize(s32 width, s32 height)
{
    g_calls.windowWidth = width;
    g_calls.windowHeight = height;
}

void MoviePlayerOpen(const char*) { g_open = true; }

bool MoviePlayerResume()
{
    ++g_calls.resume;
    std::printf("start_movie\n");
    g_playing = true;
    return true;
}

bool MoviePlayerPause()
{
    ++g_calls.pause;
    std::printf("stop_movie\n");
    g_playing = false;
    return true;
}

void MoviePlayerStop()
{
    ++g_calls.stop;
    std::printf("release_movie_objects\n");
    std::printf("stop_movie\n");
    g_playing = false;
    g_open = false;
}

bool MoviePlayerIsPlaying() { return g_playing; }

// The first step of a playing movie ends it through MoviePlayerStop, so that one call raises both
// the step and the stop count. Later steps raise only the step count until the movie is resumed.
bool MoviePlayerStep()
{
    ++g_calls.step;
    if (!g_playing) {
        return false;
    }
    std::printf("movie end\n");
    MoviePlayerStop();
    return false;
}
