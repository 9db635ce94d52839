/*
 * Draws into a picture held as one row-major byte vector, four bytes per pixel. Laying a colour
 * over what is there goes through blend, which reads a pixel, combines it in Over and stores it;
 * fill, doubled and crop write bytes directly and so clip or size their own ranges.
 * verticalGradient is a fill per row with a colour from Mix, and plate only supplies an inside
 * test to the sampling loop of shape in the header. Alpha is not premultiplied into the colours.
 */
#include "tools/lettering/picture.h"

#include <algorithm>

namespace lettering {

namespace {

// Rounds to nearest instead of down: 127 gives 0 and 128 gives 1. Callers pass at most 255 * 255,
// which gives 255, so the cast loses nothing.
u8 Div255(u32 v) { return static_cast<u8>((v + 127) / 255); }

}  // namespace

Rgba Mix(Rgba a, Rgba b, u32 t)
{
    // A larger t would make the unsigned 255 - t wrap round.
    t = std::min<u32>(t, 255);
    return {Div255(a.r * (255 - t) + b.r * t), Div255(a.g * (255 - t) + b.g * t), Div255(a.b * (255 - t) + b.b * t),
            Div255(a.a * (255 - t) + b.a * t)};
}

Rgba Over(Rgba d, Rgba c, u32 coverage)
{
    // The source alpha scaled by coverage: alpha 128 at coverage 128 gives (16384 + 127) / 255 =
    // 64.
    const u32 sa = (c.a * std::min<u32>(coverage, 255) + 127) / 255;
    if (sa == 0) return d;
    // An opaque destination stays opaque, so the weights sa and 255 - sa already add up to 255 and
    // no division by the resulting alpha is needed.
    if (d.a == 255) {
        return {Div255(c.r * sa + d.r * (255 - sa)), Div255(c.g * sa + d.g * (255 - sa)),
                Div255(c.b * sa + d.b * (255 - sa)), 255};
    }
    // Both translucent: the general form, weights in 255ths of 255ths.
    const u32 dw = d.a * (255 - sa);  // destination weight * 255
    // The resulting alpha times 255. For sa = 128 and d.a = 128, dw is 128 * 127 = 16256 and the
    // sum 32640 + 16256 = 48896, stored as alpha 192.
    const u32 outA255 = sa * 255 + dw;
    if (outA255 == 0) return {0, 0, 0, 0};
    // Dividing by the resulting alpha undoes the weighting, and half the divisor is added to
    // round. The weighted sum is at most 255 * 255 * 255, so it fits in 32 bits.
    auto channel = [&](u8 s, u8 dc) { return static_cast<u8>((s * sa * 255 + dc * dw + outA255 / 2) / outA255); };
    return {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), Div255(outA255)};
}

// Negative sizes become 0. The byte count may use m_width and m_height because the class declares
// them before m_bytes.
Picture::Picture(int width, int height, Rgba fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_bytes(static_cast<std::size_t>(m_width) * m_height * 4)
{
    this->fill(0, 0, m_width, m_height, fill);
}

Rgba Picture::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const u8* p = &m_bytes[(static_cast<std::size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Picture::set(int x, int y, Rgba c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    u8* p = &m_bytes[(static_cast<std::size_t>(y) * m_width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Picture::blend(int x, int y, Rgba c, u32 coverage) { set(x, y, Over(at(x, y), c, coverage)); }

void Picture::fill(int x, int y, int w, int h, Rgba c)
{
    const int x0 = std::max(x, 0), x1 = std::min(x + w, m_width);
    // Also catches a width of zero or less and a rectangle wholly to one side, before a row
    // pointer is formed.
    if (x0 >= x1) return;
    for (int row = std::max(y, 0); row < y + h && row < m_height; ++row) {
        u8* p = m_bytes.data() + (static_cast<std::size_t>(row) * m_width + x0) * 4;
        for (int col = x0; col < x1; ++col, p += 4) {
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
}

void Picture::verticalGradient(int y0, int y1, Rgba top, Rgba bottom)
{
    // One less than the number of rows, so the last row reaches t = 255: rows 0 to 4 get 0, 63,
    // 127, 191 and 255. The minimum of 1 prevents a division by zero for a single row, which gets
    // `top`.
    const int span = std::max(y1 - y0 - 1, 1);
    // Rows above the picture are skipped, but t still counts from y0, so a cut-off gradient keeps
    // its colours in place.
    for (int y = std::max(y0, 0); y < y1 && y < m_height; ++y)
        fill(0, y, m_width, 1, Mix(top, bottom, static_cast<u32>((y - y0) * 255 / span)));
}

void Picture::plate(int x, int y, int w, int h, int radius, Rgba c)
{
    const double x0 = x, y0 = y, x1 = x + w, y1 = y + h, r = radius;
    shape(x, y, x + w, y + h, c, [=](double px, double py) {
        // The nearest point of the rectangle shrunk by the radius; a sample is inside when it lies
        // within r of it. std::clamp needs its low bound not above its high one, so the radius
        // must be at most half the shorter side.
        const double cx = std::clamp(px, x0 + r, x1 - r), cy = std::clamp(py, y0 + r, y1 - r);
        const double dx = px - cx, dy = py - cy;
        return px >= x0 && px < x1 && py >= y0 && py < y1 && dx * dx + dy * dy <= r * r;
    });
}

void Picture::over(const Picture& src, int x, int y, u32 opacity)
{
    // row and col count in the source, so a negative y starts at source row -y, which lands on row
    // 0 here.
    for (int row = std::max(0, -y); row < src.height() && y + row < m_height; ++row) {
        const u8* from = src.m_bytes.data() + static_cast<std::size_t>(row) * src.m_width * 4;
        for (int col = std::max(0, -x); col < src.width() && x + col < m_width; ++col) {
            const u8* p = from + static_cast<std::size_t>(col) * 4;
            if (p[3] == 0) continue;  // most of a text's picture
            blend(x + col, y + row, {p[0], p[1], p[2], p[3]}, opacity);
        }
    }
}

Picture Picture::doubled() const
{
    Picture out(m_width * 2, m_height * 2);
    const std::size_t rowBytes = static_cast<std::size_t>(out.m_width) * 4;
    for (int y = 0; y < m_height; ++y) {
        const u8* from = m_bytes.data() + static_cast<std::size_t>(y) * m_width * 4;
        u8* to = out.m_bytes.data() + static_cast<std::size_t>(2 * y) * rowBytes;
        for (int x = 0; x < m_width; ++x) {
            std::copy(from + x * 4, from + x * 4 + 4, to + x * 8);
            std::copy(from + x * 4, from + x * 4 + 4, to + x * 8 + 4);
        }
        // The finished row 2y is copied to row 2y + 1 below it.
        std::copy(to, to + rowBytes, to + rowBytes);
    }
    return out;
}

Picture Picture::crop(int x, int y, int w, int h) const
{
    // The result is w by h even where the rectangle leaves this picture; those pixels stay
    // transparent.
    Picture out(w, h);
    const int x0 = std::max(x, 0), x1 = std::min(x + w, m_width);
    if (x0 >= x1) return out;
    for (int row = std::max(y, 0); row < y + h && row < m_height; ++row) {
        const u8* from = m_bytes.data() + (static_cast<std::size_t>(row) * m_width + x0) * 4;
        // The offsets row - y and x0 - x keep the rectangle's own origin: with x = -3, source
        // column 0 lands in column 3.
        std::copy(from, from + static_cast<std::size_t>(x1 - x0) * 4,
                  out.m_bytes.data() + (static_cast<std::size_t>(row - y) * w + (x0 - x)) * 4);
    }
    return out;
}

}  // namespace lettering
