// STAND-IN for the movie player until it is built (orv_standin_movie): the calls the frame
// makes, with a player that has no decoder. A movie opened and resumed counts as playing
// until its first step, which finds no input, prints "movie end" and stops it.
#pragma once

#include "platform/base/types.h"

struct SDL_Window;
struct SDL_Renderer;

void MoviePlayerInit();
void MoviePlayerSetRenderer(SDL_Window* window, SDL_Renderer* renderer, void* rendererContext,
                            void* gameContext);
void MoviePlayerSetWindowSize(s32 width, s32 height);
void MoviePlayerOpen(const char* path);
bool MoviePlayerResume();
bool MoviePlayerPause();
void MoviePlayerStop();
bool MoviePlayerIsPlaying();
bool MoviePlayerStep();

// Stand-in only: counts of calls the frame made (tests).
struct MovieStandinCalls {
    u32 stop, pause, resume, step;
    s32 windowWidth, windowHeight;
};
MovieStandinCalls& MovieStandinCallLog();
