/*
 * Rasterises shapes into a float RGBA buffer and converts that buffer to an SDL surface. The shape
 * and paint builders return closures that capture their numbers by value, so the results can
 * outlive the arguments. Canvas::fill asks the shape how much of a pixel is covered and the paint
 * once for its colour, then blends into m_pixels. Later fills land over earlier ones, so call
 * order decides what shows, and toSurface reads the buffer without changing it.
 */
#include "tools/runkit/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace runkit {

namespace {

constexpr int kSubSamples = 4;

float Clamp255(float v) { return std::clamp(v, 0.0f, 255.0f); }

}  // namespace

Paint Solid(Colour c)
{
    return [c](float, float) { return c; };
}

Paint VerticalGradient(Colour top, Colour bottom, float y0, float y1)
{
    return [=](float, float y) {
        // An empty or reversed span (y1 <= y0) takes t = 0, the top colour throughout, which also
        // avoids a division by zero.
        const float t = y1 > y0 ? std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        return Colour{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                      top.a + (bottom.a - top.a) * t};
    };
}

Shape RoundedRect(float x0, float y0, float x1, float y1, float r)
{
    return {x0, y0, x1, y1, [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        // Distance test only in the corner squares.
        const float cx = std::clamp(x, x0 + r, x1 - r);
        const float cy = std::clamp(y, y0 + r, y1 - r);
        // (cx, cy) is the nearest point of the rectangle shrunk by r, so along the straight sides
        // dx or dy is 0. In a 10 x 10 box at the origin with r = 3, the point (0.5, 0.5) gives dx
        // = dy = -2.5 and 12.5 > 9: outside. r must not exceed half of either side, or std::clamp
        // gets its limits reversed.
        const float dx = x - cx;
        const float dy = y - cy;
        return dx * dx + dy * dy <= r * r;
    }};
}

Shape Ring(float cx, float cy, float innerRadius, float outerRadius)
{
    return {cx - outerRadius, cy - outerRadius, cx + outerRadius, cy + outerRadius, [=](float x, float y) {
        const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 <= outerRadius * outerRadius && d2 >= innerRadius * innerRadius;
    }};
}

Shape Triangle(float ax, float ay, float bx, float by, float cx, float cy)
{
    return {std::min({ax, bx, cx}), std::min({ay, by, cy}), std::max({ax, bx, cx}), std::max({ay, by, cy}),
            [=](float x, float y) {
        const auto edge = [](float px, float py, float qx, float qy, float x, float y) {
            return (qx - px) * (y - py) - (qy - py) * (x - px);
        };
        const float e0 = edge(ax, ay, bx, by, x, y);
        const float e1 = edge(bx, by, cx, cy, x, y);
        const float e2 = edge(cx, cy, ax, ay, x, y);
        // Both signs are accepted, so the corners may be listed in either direction; a point on an
        // edge counts as inside.
        return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
    }};
}

Shape Minus(Shape a, Shape b)
{
    const float x0 = a.x0, y0 = a.y0, x1 = a.x1, y1 = a.y1;
    return {x0, y0, x1, y1,
            [a = std::move(a.inside), b = std::move(b.inside)](float x, float y) { return a(x, y) && !b(x, y); }};
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height, Colour{0, 0, 0, 0})
{
}

void Canvas::fill(const Shape& shape, const Paint& paint)
{
    const int bx0 = std::max(0, static_cast<int>(std::floor(shape.x0)));
    const int by0 = std::max(0, static_cast<int>(std::floor(shape.y0)));
    const int bx1 = std::min(m_width, static_cast<int>(std::ceil(shape.x1)) + 1);
    const int by1 = std::min(m_height, static_cast<int>(std::ceil(shape.y1)) + 1);
    for (int y = by0; y < by1; ++y) {
        for (int x = bx0; x < bx1; ++x) {
            // Pixels whose corners and centre agree are taken as wholly in or out (every
            // feature drawn here is wider than a pixel); only edge pixels are sub-sampled.
            const int probes = shape.inside(x, y) + shape.inside(x + 1.0f, y) + shape.inside(x, y + 1.0f) +
                               shape.inside(x + 1.0f, y + 1.0f) + shape.inside(x + 0.5f, y + 0.5f);
            if (probes == 0) continue;
            float coverage = 1.0f;
            if (probes != 5) {
                int inside = 0;
                for (int sy = 0; sy < kSubSamples; ++sy) {
                    for (int sx = 0; sx < kSubSamples; ++sx) {
                        inside += shape.inside(x + (sx + 0.5f) / kSubSamples, y + (sy + 0.5f) / kSubSamples);
                    }
                }
                // Corner probes can touch an edge that no sample reaches: with a right edge at x =
                // 10, pixel 10 has its left corners in, but its samples start at 10.125.
                if (inside == 0) continue;
                coverage = static_cast<float>(inside) / (kSubSamples * kSubSamples);
            }
            const Colour src = paint(x + 0.5f, y + 0.5f);
            Colour& dst = m_pixels[static_cast<std::size_t>(y) * m_width + x];
            // "Over" composition in straight alpha.
            const float sa = src.a / 255.0f * coverage;
            const float da = dst.a / 255.0f;
            const float oa = sa + da * (1.0f - sa);
            // Avoids a division by zero where both the paint and the pixel are fully transparent.
            if (oa <= 0.0f) continue;
            // Each colour is weighted by its own alpha: over an empty pixel (da = 0) the paint's
            // colour stays unchanged and only oa drops with coverage.
            const auto mix = [&](float s, float d) { return (s * sa + d * da * (1.0f - sa)) / oa; };
            dst = Colour{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), oa * 255.0f};
        }
    }
}

SDL_Surface* Canvas::toSurface() const
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < m_height; ++y) {
        // Rows are stepped by pitch, which SDL may pad beyond width * 4.
        auto* row = static_cast<Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        for (int x = 0; x < m_width; ++x) {
            const Colour& c = pixel(x, y);
            row[x * 4 + 0] = static_cast<Uint8>(std::lround(Clamp255(c.r)));
            row[x * 4 + 1] = static_cast<Uint8>(std::lround(Clamp255(c.g)));
            row[x * 4 + 2] = static_cast<Uint8>(std::lround(Clamp255(c.b)));
            row[x * 4 + 3] = static_cast<Uint8>(std::lround(Clamp255(c.a)));
        }
    }
    return s;
}

}  // namespace runkit
