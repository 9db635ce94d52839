// A hidden SDL window with a compatibility GL context for drawing tests (Xvfb + llvmpipe),
// set up like the game frame's 2D state, and read-back helpers.
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"

struct SDL_Window;

class GlTestContext {
public:
    explicit GlTestContext(int width = 480, int height = 320);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    // One context of the default size for the whole test program, made on first use.
    static GlTestContext& Shared();

    bool ok() const { return context_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Black clear, the 2D projection over 480x320 (y down), blending and alpha test as the
    // game frame sets them.
    void BeginFrame();
    // The picture as RGBA, rows top to bottom.
    std::vector<u8> Read() const;
    static std::array<u8, 4> At(const std::vector<u8>& image, int width, int x, int y);

private:
    int width_, height_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

// Colour distance per channel (max of the four; RgbDistance leaves alpha out).
int ColourDistance(const std::array<u8, 4>& a, const std::array<u8, 4>& b);
int RgbDistance(const std::array<u8, 4>& a, const std::array<u8, 4>& b);
