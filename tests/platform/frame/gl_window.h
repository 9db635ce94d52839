// A hidden SDL window with a GL context for tests that draw and read pixels back (run under
// Xvfb). Tests skip when no display can be opened.
#pragma once

#include <GL/gl.h>
#include <SDL.h>

#include <array>

#include "platform/base/types.h"

namespace frametest {

class GlWindow {
public:
    bool Open(int width, int height)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        window_ = SDL_CreateWindow("frame-test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) {
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        return true;
    }
    void Close()
    {
        if (context_) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
        context_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// RGBA of the pixel at (x, y) counted from the top-left of an H-pixel-high buffer.
inline std::array<int, 4> PixelAt(int x, int yFromTop, int height)
{
    GLubyte p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

inline std::array<int, 3> Rgb(u32 rgba)
{
    return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF), static_cast<int>((rgba >> 8) & 0xFF)};
}

}  // namespace frametest
