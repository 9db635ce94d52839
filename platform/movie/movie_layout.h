// Where the movie's pictures go in the window: the largest rectangle of the movie's shape,
// centred (pillar-boxed in a wider window, letter-boxed in a narrower one).
#pragma once

#include "platform/base/types.h"

namespace movie {

struct MovieRect {
    s32 x, y, width, height;
};

MovieRect FitMovieRect(s32 windowWidth, s32 windowHeight, s32 movieWidth, s32 movieHeight);

}  // namespace movie
