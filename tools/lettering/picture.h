// A small RGBA picture for generated data: solid fills, gradients, rounded plates and
// pictures laid "over" others with integer arithmetic, so the same calls give the same bytes
// on every machine.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace lettering {

struct Rgba {
    u8 r = 0, g = 0, b = 0, a = 255;
};

// Mixes a and b: t of 255 gives b.
Rgba Mix(Rgba a, Rgba b, u32 t);

class Picture {
public:
    Picture() = default;
    Picture(int width, int height, Rgba fill = {0, 0, 0, 0});

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    // Bytes R, G, B, A per pixel, rows from the top.
    const std::vector<u8>& bytes() const { return m_bytes; }

    Rgba at(int x, int y) const;
    // Outside the picture nothing happens.
    void set(int x, int y, Rgba c);

    // Replaces the pixels of a rectangle (clipped).
    void fill(int x, int y, int w, int h, Rgba c);
    // Rows y0 .. y1 - 1 go from `top` to `bottom`.
    void verticalGradient(int y0, int y1, Rgba top, Rgba bottom);
    // Lays `c` over a rounded rectangle; edge pixels are covered by the share of their 4 x 4
    // sub-samples inside it.
    void plate(int x, int y, int w, int h, int radius, Rgba c);
    // Lays `c` over every pixel whose 4 x 4 sub-samples have some inside(x, y) (in pixel
    // units), by the share that has.
    template <typename Inside>
    void shape(int x0, int y0, int x1, int y1, Rgba c, Inside inside);
    // Lays `c` over everything below the line y = top(x) (in pixel units, sampled at four
    // points across each column and four down each pixel): hills and horizons.
    template <typename Top>
    void below(Rgba c, Top top);
    // Lays `src` over this picture with its top-left corner at (x, y), scaled by `opacity`
    // (255: as it is).
    void over(const Picture& src, int x, int y, u32 opacity = 255);
    // Every pixel as a 2 x 2 block: the twice-sized source pictures of the 2D screens, drawn
    // at half size, then show exactly this picture.
    Picture doubled() const;
    // The rectangle (x, y, w, h) as a picture of its own (clipped to this one).
    Picture crop(int x, int y, int w, int h) const;

private:
    void blend(int x, int y, Rgba c, u32 coverage);

    int m_width = 0;
    int m_height = 0;
    std::vector<u8> m_bytes;
};

// Source-over of c (its alpha times coverage / 255) onto d.
Rgba Over(Rgba d, Rgba c, u32 coverage = 255);

template <typename Inside>
void Picture::shape(int x0, int y0, int x1, int y1, Rgba c, Inside inside)
{
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < m_height; ++y)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < m_width; ++x) {
            u32 hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(static_cast<double>(x) + (sx + 0.5) / 4.0, static_cast<double>(y) + (sy + 0.5) / 4.0))
                        ++hits;
            if (hits) blend(x, y, c, (hits * 255 + 8) / 16);
        }
}

template <typename Top>
void Picture::below(Rgba c, Top top)
{
    for (int x = 0; x < m_width; ++x) {
        double tops[4];
        double highest = m_height;
        for (int sx = 0; sx < 4; ++sx) {
            tops[sx] = top(static_cast<double>(x) + (sx + 0.5) / 4.0);
            if (tops[sx] < highest) highest = tops[sx];
        }
        for (int y = highest < 0 ? 0 : static_cast<int>(highest); y < m_height; ++y) {
            u32 hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (static_cast<double>(y) + (sy + 0.5) / 4.0 >= tops[sx]) ++hits;
            if (hits) blend(x, y, c, (hits * 255 + 8) / 16);
        }
    }
}

}  // namespace lettering
