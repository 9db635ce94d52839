// A software reference for the model drawing tests: the expected picture is worked out from
// the test's own float geometry (an orthographic view of 30 pixels per unit, centred) and
// per-triangle colours, without the drawing code. Pixels within a margin of any edge are
// left out of the comparison, where rasterisation rules may differ.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/types.h"

namespace ref3d {

using Rgb = std::array<int, 3>;

struct P2 {
    float x, y;
};

// View units to window pixels (y down).
inline P2 ToPixel(float x, float y) { return {240.0f + 30.0f * x, 160.0f - 30.0f * y}; }

struct Tri {
    P2 a, b, c;
    float depth;  // smaller is nearer
    std::function<Rgb(float px, float py)> colour;
};

inline float EdgeDistance(P2 p, P2 a, P2 b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return std::hypot(p.x - a.x, p.y - a.y);
    const float t = std::fmax(0.0f, std::fmin(1.0f, ((p.x - a.x) * dx + (p.y - a.y) * dy) / (len * len)));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

inline bool Inside(P2 p, const Tri& t)
{
    const auto side = [](P2 p, P2 a, P2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    const float s0 = side(p, t.a, t.b), s1 = side(p, t.b, t.c), s2 = side(p, t.c, t.a);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// The expected colour of a pixel, or nothing when it is too near an edge to say.
inline std::optional<Rgb> Expected(const std::vector<Tri>& tris, int px, int py, Rgb background, float margin = 1.5f)
{
    const P2 p{px + 0.5f, py + 0.5f};
    const Tri* best = nullptr;
    for (const Tri& t : tris) {
        if (EdgeDistance(p, t.a, t.b) < margin || EdgeDistance(p, t.b, t.c) < margin ||
            EdgeDistance(p, t.c, t.a) < margin)
            return std::nullopt;
        if (Inside(p, t) && (!best || t.depth < best->depth)) best = &t;
    }
    if (!best) return background;
    return best->colour(p.x, p.y);
}

// Compares every `step`th pixel; returns the number of pixels off by more than tolerance.
inline int CountMismatches(const std::vector<u8>& image, int width, const std::vector<Tri>& tris, Rgb background,
                           int tolerance, int step = 3, int* compared = nullptr)
{
    int bad = 0, n = 0;
    for (int y = 0; y < 320; y += step)
        for (int x = 0; x < 480; x += step) {
            const auto e = Expected(tris, x, y, background);
            if (!e) continue;
            ++n;
            const u8* px = &image[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c)
                if (std::abs(px[c] - (*e)[c]) > tolerance) {
                    ++bad;
                    break;
                }
        }
    if (compared) *compared = n;
    return bad;
}

inline Rgb Flat(Rgb c) { return c; }

}  // namespace ref3d
