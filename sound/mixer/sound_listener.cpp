/*
 * Holds the one listener transform, a matrix shared by the whole process. SetLookAt derives the
 * axes from two direction vectors and stores them uninverted, while SetRotation builds them from
 * angles and then inverts the result in place. Matrix returns a pointer to the live storage, so a
 * later setter changes what that pointer shows.
 */
#include "sound/mixer/sound_listener.h"

#include <cmath>
#include <cstring>

namespace KOVA {
namespace {

// Row-major, rows 0-2 the axes, row 3 the position (vectors are rows).
f32 g_listener[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void Normalize(f32 v[3])
{
    const f32 len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero, since dividing by its length would turn it into NaNs.
    if (len > 0.0f)
        for (int i = 0; i < 3; ++i) v[i] /= len;
}

void Cross(const f32 a[3], const f32 b[3], f32 out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void SetRows(const f32 x[3], const f32 y[3], const f32 z[3], const f32 p[3])
{
    const f32* rows[4] = {x, y, z, p};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) g_listener[r * 4 + c] = rows[r][c];
        g_listener[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

}  // namespace

void SoundListener::SetLookAt(const f32 position[3], const f32 forward[3], const f32 up[3])
{
    f32 z[3] = {forward[0], forward[1], forward[2]};
    Normalize(z);
    f32 x[3];
    Cross(up, z, x);
    Normalize(x);
    f32 y[3];
    // The product of two perpendicular unit vectors has unit length, so y needs no Normalize.
    Cross(z, x, y);
    SetRows(x, y, z, position);
}

void SoundListener::SetRotation(f32 rx, f32 ry, f32 rz, const f32 position[3])
{
    const f32 cx = std::cos(rx), sx = std::sin(rx);
    const f32 cy = std::cos(ry), sy = std::sin(ry);
    const f32 cz = std::cos(rz), sz = std::sin(rz);
    // X, then Y, then Z rotation.
    const f32 x[3] = {cy * cz, cy * sz, -sy};
    const f32 y[3] = {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy};
    const f32 z[3] = {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy};
    SetRows(x, y, z, position);
    Invert();
}

void SoundListener::Invert()
{
    // A rigid transform: the inverse is the transposed rotation and the rotated, negated
    // position.
    f32 m[16];
    // The loops overwrite cells they still have to read, hence the copy. With rz at 90 degrees and
    // position (1, 2, 3), the rows x (0, 1, 0), y (-1, 0, 0), z (0, 0, 1) give the new position
    // (-2, 1, -3).
    std::memcpy(m, g_listener, sizeof m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g_listener[r * 4 + c] = m[c * 4 + r];
    for (int c = 0; c < 3; ++c)
        g_listener[12 + c] = -(m[12] * m[c * 4 + 0] + m[13] * m[c * 4 + 1] + m[14] * m[c * 4 + 2]);
}

const f32* SoundListener::Matrix() { return g_listener; }

}  // namespace KOVA
