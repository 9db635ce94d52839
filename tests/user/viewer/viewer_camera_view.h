// Where the viewers' own camera shows a world point: the polar camera 523.0 from the origin at
// angles (3840, 40960, 0) (pitch, yaw; 65,536 steps a turn), looking at the origin, with the
// camera's default perspective (half field of view sine 214 and cosine 4090, aspect 5461, all
// in 4096ths) over the 480 x 320 frame. Worked out with doubles, independently of the engine.
// Also the 3D state reset a test frame needs before a viewer draws (the game's frame does it).
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "tests/support/gl_test_context.h"

namespace viewertest {

inline void ResetFrame3d()
{
    glDisable(GL_ALPHA_TEST);
    Geo3dResetState();
    Emu3dGlobalReset();
    GxResetAllState();
    Main2dResetBgAffine();
    Set3dDrawEnabled(true);
}

struct V3 {
    double x, y, z;
};

inline V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 Unit(V3 a)
{
    const double n = std::sqrt(Dot(a, a));
    return {a.x / n, a.y / n, a.z / n};
}

struct Pixel {
    double x, y;
    double depth;  // distance in front of the eye
};

class CameraView {
public:
    explicit CameraView(double pitch = 3840, double yaw = 40960, double distance = 523.0)
    {
        const double ax = pitch * 2 * M_PI / 65536, ay = yaw * 2 * M_PI / 65536;
        const double sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay);
        // Row vectors times the rotation about X (rows (1,0,0), (0,c,s), (0,-s,c)), then
        // about Y (rows (c,0,-s), (0,1,0), (s,0,c)).
        const auto turn = [&](V3 v) {
            const V3 r{v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
            return V3{r.x * cy + r.z * sy, r.y, -r.x * sy + r.z * cy};
        };
        m_eye = turn({0, 0, -distance});
        const V3 up = turn({0, 1, 0});
        m_forward = Unit(Sub({0, 0, 0}, m_eye));
        m_side = Unit(Cross(m_forward, up));
        m_up = Cross(m_side, m_forward);
        m_scale = (4090.0 / 4096.0) / ((5461.0 / 4096.0) * (214.0 / 4096.0));
    }

    Pixel Project(V3 p) const
    {
        const V3 d = Sub(p, m_eye);
        const double w = Dot(d, m_forward);
        return {240 + 240 * m_scale * Dot(d, m_side) / w, 160 - 160 * 1.5 * m_scale * Dot(d, m_up) / w, w};
    }
    V3 eye() const { return m_eye; }

private:
    V3 m_eye{}, m_forward{}, m_side{}, m_up{};
    double m_scale = 0;
};

// The nearest colour to c within two pixels of where the view shows p.
inline int NearestTo(const std::vector<u8>& img, const CameraView& view, V3 p, const std::array<u8, 4>& c)
{
    const viewertest::Pixel at = view.Project(p);
    int best = 255;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = static_cast<int>(std::lround(at.x)) + dx, y = static_cast<int>(std::lround(at.y)) + dy;
            if (x < 0 || x >= 480 || y < 0 || y >= 320) continue;
            best = std::min(best, RgbDistance(GlTestContext::At(img, 480, x, y), c));
        }
    }
    return best;
}

}  // namespace viewertest
