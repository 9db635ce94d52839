/*
 * Compares the width-to-height ratios of window and movie and shrinks one side of the full window
 * to match; a size of zero or less gives the window unchanged.
 */
#include "platform/movie/movie_layout.h"

namespace movie {

MovieRect FitMovieRect(s32 windowWidth, s32 windowHeight, s32 movieWidth, s32 movieHeight)
{
    MovieRect r = {0, 0, windowWidth, windowHeight};
    if (windowWidth <= 0 || windowHeight <= 0 || movieWidth <= 0 || movieHeight <= 0) {
        return r;
    }
    const float a = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    const float m = static_cast<float>(movieWidth) / static_cast<float>(movieHeight);
    if (a > m) {
        // A 640x480 movie in a 1920x1080 window becomes 1440 wide at x = 240.
        r.width = static_cast<s32>(static_cast<float>(windowHeight) * m);
        r.x = (windowWidth - r.width) / 2;
    } else if (a < m) {
        r.height = static_cast<s32>(static_cast<float>(windowWidth) / m);
        r.y = (windowHeight - r.height) / 2;
    }
    return r;
}

}  // namespace movie
