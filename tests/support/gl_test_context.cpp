/*
 * Opens a hidden SDL window with a GL 2.1 context, puts the 2D drawing state in place and reads
 * pixels back for checks. The constructor stops at the first step that fails, which leaves
 * context_ null for ok() to report. A test calls BeginFrame, draws, passes the result of Read to
 * At and compares the pixels with the distance functions. BeginFrame and Read act on whichever
 * context is current, and only the constructor makes this one current.
 */
#include "tests/support/gl_test_context.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/nitro/gfx2d/draw2d.h"

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    glViewport(0, 0, width, height);
}

GlTestContext& GlTestContext::Shared()
{
    // If the first attempt fails, later calls get that same object with ok() false; nothing is
    // retried.
    static GlTestContext context;
    return context;
}

GlTestContext::~GlTestContext()
{
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video stays initialised: quitting it unloads the GL driver, whose remaining
    // blocks then show up as leaks of an unknown module.
}

void GlTestContext::BeginFrame()
{
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor box, so a box left on by earlier drawing would keep old pixels
    // outside it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Emu2dSetupProjection(false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.01f);
    glDisable(GL_LIGHTING);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

std::vector<u8> GlTestContext::Read() const
{
    glFinish();
    std::vector<u8> raw(static_cast<std::size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::vector<u8> out(raw.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // GL returns the bottom row first: at height 320, output row 0 is copied from raw row 319.
    for (int y = 0; y < height_; ++y)
        std::copy(raw.begin() + (height_ - 1 - y) * row, raw.begin() + (height_ - y) * row, out.begin() + y * row);
    return out;
}

std::array<u8, 4> GlTestContext::At(const std::vector<u8>& image, int width, int x, int y)
{
    // x and y must lie inside the image. At width 480, pixel (2, 1) starts at byte (480 + 2) * 4 =
    // 1928.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {image[i], image[i + 1], image[i + 2], image[i + 3]};
}

namespace {

int Distance(const std::array<u8, 4>& a, const std::array<u8, 4>& b, int channels)
{
    int d = 0;
    for (int i = 0; i < channels; ++i) d = std::max(d, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    return d;
}

}  // namespace

int ColourDistance(const std::array<u8, 4>& a, const std::array<u8, 4>& b) { return Distance(a, b, 4); }
int RgbDistance(const std::array<u8, 4>& a, const std::array<u8, 4>& b) { return Distance(a, b, 3); }
