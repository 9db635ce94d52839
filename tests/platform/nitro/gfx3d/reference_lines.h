// A reference for one-pixel lines read back from the picture, worked out from the segments'
// end points alone. Coordinates are pixels with rows top to bottom, (0, 0) the picture's
// top-left corner, so a pixel's centre is (x + 0.5, y + 0.5).
//
// Tolerance: along its major axis a line must light, in every column (or row) between its
// ends, the pixel whose centre lies within half a pixel of the exact line (either of the two
// when the line runs along a pixel border), in its colour within `colourTolerance` per
// channel, and no other pixel within three of it (one pixel thick). The first and last pixel
// along the major axis are not checked (the graphics library leaves a line's last pixel out),
// nor are columns within two pixels of another line (crossings). No pixel farther than one
// pixel from every line may differ from the background.
#pragma once

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/base/types.h"

namespace reflines {

using Rgb = std::array<int, 3>;

struct Segment {
    double x0, y0, x1, y1;
    Rgb rgb;
};

struct LineCheck {
    int columns = 0;      // columns (or rows) checked
    int missing = 0;      // no lit pixel on the line
    int thick = 0;        // more than one lit pixel near the line
    int wrongColour = 0;  // the line's pixel has another colour
    int stray = 0;        // lit pixels away from every line
    bool ok() const { return columns > 0 && missing == 0 && thick == 0 && wrongColour == 0 && stray == 0; }
};

inline double SegmentDistance(double px, double py, const Segment& s)
{
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

inline LineCheck CheckLines(const std::vector<u8>& image, int width, int height, const std::vector<Segment>& segs,
                            Rgb background, int colourTolerance = 4)
{
    const auto pixel = [&](int x, int y) { return &image[(static_cast<std::size_t>(y) * width + x) * 4]; };
    const auto near = [&](const u8* p, const Rgb& c) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(p[i] - c[i]) > colourTolerance) return false;
        return true;
    };
    const auto lit = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && !near(pixel(x, y), background);
    };

    LineCheck r;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const Segment& s = segs[i];
        const bool xMajor = std::fabs(s.x1 - s.x0) >= std::fabs(s.y1 - s.y0);
        const double a0 = xMajor ? s.x0 : s.y0, a1 = xMajor ? s.x1 : s.y1;
        const double b0 = xMajor ? s.y0 : s.x0, b1 = xMajor ? s.y1 : s.x1;
        const double lo = std::fmin(a0, a1), hi = std::fmax(a0, a1);
        for (int k = static_cast<int>(std::floor(lo)); k <= static_cast<int>(std::ceil(hi)); ++k) {
            const double m = k + 0.5;
            if (m <= lo + 1.0 || m >= hi - 1.0) continue;
            const double u = b0 + (b1 - b0) * (m - a0) / (a1 - a0);
            const double px = xMajor ? m : u, py = xMajor ? u : m;
            bool crossing = false;
            for (std::size_t j = 0; j < segs.size(); ++j)
                if (j != i && SegmentDistance(px, py, segs[j]) < 2.0) crossing = true;
            if (crossing) continue;
            ++r.columns;
            const int base = static_cast<int>(std::floor(u));
            int litNear = 0;
            const u8* hit = nullptr;
            for (int j = base - 3; j <= base + 3; ++j) {
                const int x = xMajor ? k : j, y = xMajor ? j : k;
                if (!lit(x, y)) continue;
                ++litNear;
                if (std::fabs(j + 0.5 - u) <= 0.5 + 1e-6) hit = pixel(x, y);
            }
            if (!hit)
                ++r.missing;
            else if (!near(hit, s.rgb))
                ++r.wrongColour;
            if (litNear > 1) ++r.thick;
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!lit(x, y)) continue;
            bool close = false;
            for (const Segment& s : segs)
                if (SegmentDistance(x + 0.5, y + 0.5, s) <= 1.0) close = true;
            if (!close) ++r.stray;
        }
    return r;
}

}  // namespace reflines
