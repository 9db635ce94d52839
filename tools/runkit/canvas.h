// A small RGBA drawing surface for the run folder's pictures: shapes are filled with
// 4 x 4 sub-samples per pixel and composed "over" what is already drawn, so edges are
// smooth and transparent corners stay transparent.
#pragma once

#include <functional>
#include <vector>

struct SDL_Surface;

namespace runkit {

struct Colour {
    float r, g, b, a;  // 0-255 each
};

// Colour of a shape at a point (pixel coordinates); lets fills carry gradients.
using Paint = std::function<Colour(float x, float y)>;
// A shape: its bounding box (pixel coordinates) and whether a point lies inside it. Only
// the pixels of the box are sampled.
struct Shape {
    float x0, y0, x1, y1;
    std::function<bool(float x, float y)> inside;
};

Paint Solid(Colour c);
// Vertical gradient from top colour at y0 to bottom colour at y1.
Paint VerticalGradient(Colour top, Colour bottom, float y0, float y1);

// Shapes. Rounded rectangle from (x0, y0) to (x1, y1) with corner radius r.
Shape RoundedRect(float x0, float y0, float x1, float y1, float r);
Shape Ring(float cx, float cy, float innerRadius, float outerRadius);
Shape Triangle(float ax, float ay, float bx, float by, float cx, float cy);
// The points of a that are not in b (bounded by a's box).
Shape Minus(Shape a, Shape b);

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    void fill(const Shape& shape, const Paint& paint);
    Colour pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

    // A new 32-bit RGBA surface (bytes R, G, B, A in memory); the caller frees it.
    SDL_Surface* toSurface() const;

private:
    int m_width;
    int m_height;
    std::vector<Colour> m_pixels;  // premultiplied alpha is not used: plain RGBA
};

}  // namespace runkit
