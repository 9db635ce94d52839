// Test assets of known colours: a blue panel, a green button and a red pointer, written as
// PNG files into a scratch folder that the overlay takes its assets from.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/overlay/overlay_assets.h"

namespace overlay_test {

struct Rgba {
    int r, g, b, a;
};

inline bool SaveSolidPng(const std::string& path, int w, int h, Rgba c)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

inline std::string MakeAssetFolder(bool withImages)
{
    char tmpl[] = "/tmp/orv_overlay_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return {};
    const std::string folder = std::string(dir) + "/";
    if (withImages) {
        SaveSolidPng(folder + "window.png", 400, 200, {0, 0, 255, 255});
        SaveSolidPng(folder + "button_off.png", 240, 72, {0, 255, 0, 255});
        SaveSolidPng(folder + "point.png", 32, 32, {255, 0, 0, 255});
    }
    return folder;
}

inline void RemoveFolder(const std::string& folder)
{
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

// Pixel of a 32-bit RGBA surface (byte order R, G, B, A in memory).
inline Rgba PixelAt(SDL_Surface* s, int x, int y)
{
    Uint8 r, g, b, a;
    const Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
};

// Bounding box of the pixels in [x, x+w) x [y, y+h) whose red exceeds the threshold
// (white text over green or blue).
template <typename Get>
Box RedBox(Get get, int x, int y, int w, int h, int threshold = 100)
{
    Box b;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            if (get(i, j).r > threshold) {
                b.x0 = std::min(b.x0, i);
                b.y0 = std::min(b.y0, j);
                b.x1 = std::max(b.x1, i);
                b.y1 = std::max(b.y1, j);
            }
        }
    }
    return b;
}

}  // namespace overlay_test
