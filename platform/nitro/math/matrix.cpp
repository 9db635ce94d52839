/*
 * Builds, combines, inverts and applies fixed-point matrices for row vectors: v x m, with the
 * translation in row 3 of a 4x3 matrix. Products go through Dot3, whose rounding is part of the
 * results. The concatenations, inverses and vector transforms take what they need from their
 * inputs before writing, so the output may be one of them. The 4x3 inverse is put together from
 * the 3x3 inverse and a translation.
 */
#include "platform/nitro/math/matrix.h"

#include <cstring>

namespace {

// Sum of three products, each rounded on its own; the sum wraps.
Fixed32 Dot3(Fixed32 a0, Fixed32 b0, Fixed32 a1, Fixed32 b1, Fixed32 a2, Fixed32 b2)
{
    // Rounding each product differs from rounding the sum: three products of 1 x 2048 give 1 + 1 +
    // 1 = 3, while their sum 6144 would round to 2.
    return FixedAdd(FixedAdd(FixedMul(a0, b0), FixedMul(a1, b1)), FixedMul(a2, b2));
}

// out = a (3x3 part) x b (3x3 part); reads everything before writing.
void Concat33(const Fixed32 (*a)[3], const Fixed32 (*b)[3], Fixed32 (*out)[3])
{
    Fixed32 r[3][3];
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) r[row][c] = Dot3(a[row][0], b[0][c], a[row][1], b[1][c], a[row][2], b[2][c]);
    std::memcpy(out, r, sizeof(r));
}

void SetRows33(Fixed32 (*m)[3], Fixed32 a, Fixed32 b, Fixed32 c, Fixed32 d, Fixed32 e, Fixed32 f, Fixed32 g,
               Fixed32 h, Fixed32 i)
{
    m[0][0] = a; m[0][1] = b; m[0][2] = c;
    m[1][0] = d; m[1][1] = e; m[1][2] = f;
    m[2][0] = g; m[2][1] = h; m[2][2] = i;
}

// The sign of s follows the row-vector convention: with s = 4096 and c = 0, RotX takes (0, 4096,
// 0) to (0, 0, 4096).
void RotX(Fixed32 (*m)[3], Fixed32 s, Fixed32 c) { SetRows33(m, 4096, 0, 0, 0, c, s, 0, FixedNeg(s), c); }
void RotY(Fixed32 (*m)[3], Fixed32 s, Fixed32 c) { SetRows33(m, c, 0, FixedNeg(s), 0, 4096, 0, s, 0, c); }
void RotZ(Fixed32 (*m)[3], Fixed32 s, Fixed32 c) { SetRows33(m, c, s, 0, FixedNeg(s), c, 0, 0, 0, 4096); }

void ClearTranslation(FixedMatrix43* m) { m->m[3][0] = m->m[3][1] = m->m[3][2] = 0; }

}  // namespace

void Matrix33Concat(const FixedMatrix33* a, const FixedMatrix33* b, FixedMatrix33* out)
{
    Concat33(a->m, b->m, out->m);
}

// With row vectors the result applies a first, then b: a's translation is carried through b's 3x3
// part before b's own is added.
void Matrix43Concat(const FixedMatrix43* a, const FixedMatrix43* b, FixedMatrix43* out)
{
    // Row 3 is worked out before Concat33 writes to out, which may be a or b.
    Fixed32 t[3];
    for (int c = 0; c < 3; ++c)
        t[c] = FixedAdd(Dot3(a->m[3][0], b->m[0][c], a->m[3][1], b->m[1][c], a->m[3][2], b->m[2][c]), b->m[3][c]);
    Concat33(a->m, b->m, out->m);
    std::memcpy(out->m[3], t, sizeof(t));
}

void Matrix33Copy(const FixedMatrix33* src, FixedMatrix33* dst) { std::memmove(dst, src, sizeof(*dst)); }

void Matrix33CopyBlock(const FixedMatrix33* src, FixedMatrix33* dst) { std::memmove(dst, src, sizeof(*dst)); }

void Matrix33Identity(FixedMatrix33* m) { SetRows33(m->m, 4096, 0, 0, 0, 4096, 0, 0, 0, 4096); }

void Matrix43Identity(FixedMatrix43* m)
{
    SetRows33(m->m, 4096, 0, 0, 0, 4096, 0, 0, 0, 4096);
    ClearTranslation(m);
}

void Matrix33RotX(FixedMatrix33* m, Fixed16 sin, Fixed16 cos) { RotX(m->m, sin, cos); }
void Matrix33RotY(FixedMatrix33* m, Fixed16 sin, Fixed16 cos) { RotY(m->m, sin, cos); }
void Matrix33RotZ(FixedMatrix33* m, Fixed16 sin, Fixed16 cos) { RotZ(m->m, sin, cos); }

void Matrix43RotX(FixedMatrix43* m, Fixed16 sin, Fixed16 cos)
{
    RotX(m->m, sin, cos);
    ClearTranslation(m);
}

void Matrix43RotY(FixedMatrix43* m, Fixed16 sin, Fixed16 cos)
{
    RotY(m->m, sin, cos);
    ClearTranslation(m);
}

void Matrix43RotZ(FixedMatrix43* m, Fixed16 sin, Fixed16 cos)
{
    RotZ(m->m, sin, cos);
    ClearTranslation(m);
}

// Scales row r by factor r, so the scaling acts before the matrix does and the translation stays
// as it was. Each element depends only on itself, which allows in == out.
void Matrix43Scale(const FixedMatrix43* in, FixedMatrix43* out, Fixed32 x, Fixed32 y, Fixed32 z)
{
    const Fixed32 s[3] = {x, y, z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out->m[r][c] = FixedMul(in->m[r][c], s[r]);
    for (int c = 0; c < 3; ++c) out->m[3][c] = in->m[3][c];
}

// The offset is carried through the 3x3 part, so it is measured along the matrix's own axes and
// acts before the matrix.
void Matrix43Translate(const FixedMatrix43* in, FixedMatrix43* out, Fixed32 x, Fixed32 y, Fixed32 z)
{
    // memcpy must not be given overlapping blocks, so an in-place call skips it. The sum below
    // reads rows 0-2 and changes only row 3.
    if (out != in) std::memcpy(out, in, sizeof(*out));
    for (int c = 0; c < 3; ++c)
        out->m[3][c] = FixedAdd(out->m[3][c], Dot3(x, out->m[0][c], y, out->m[1][c], z, out->m[2][c]));
}

// Multiplies the transposed cofactors by the reciprocal of the determinant. A zero determinant
// yields the identity, so callers get no sign of failure.
void Matrix33Inverse(const FixedMatrix33* in, FixedMatrix33* out)
{
    const Fixed32 a = in->m[0][0], b = in->m[0][1], c = in->m[0][2];
    const Fixed32 d = in->m[1][0], e = in->m[1][1], f = in->m[1][2];
    const Fixed32 g = in->m[2][0], h = in->m[2][1], i = in->m[2][2];

    // The pairing and order of the inner products are part of the result.
    Fixed32 det = FixedMul(FixedMul(h, d), c);
    det = FixedSub(det, FixedMul(FixedMul(b, d), i));
    det = FixedSub(det, FixedMul(FixedMul(e, g), c));
    det = FixedSub(det, FixedMul(FixedMul(a, h), f));
    det = FixedAdd(det, FixedMul(FixedMul(a, e), i));
    det = FixedAdd(det, FixedMul(FixedMul(g, b), f));
    // Rounding can bring a small determinant to 0: with 128 on the diagonal, 128 x 128 gives 4 and
    // 4 x 128 gives 0.
    if (det == 0) {
        Matrix33Identity(out);
        return;
    }
    // The reciprocal in 20.12, truncated: det = 8192 (2.0) gives 2048 (0.5). Once |det| exceeds
    // 2^24 it is 0, and so is every element of the result.
    const s64 inv = (s64{1} << 24) / det;

    // Already transposed, in the row order of the result. For 8192 on the diagonal the diagonal
    // cofactors are 16384 and inv is 512, giving 2048 (0.5).
    const Fixed32 cof[9] = {
        FixedSub(FixedMul(e, i), FixedMul(h, f)), FixedSub(FixedMul(h, c), FixedMul(i, b)),
        FixedSub(FixedMul(f, b), FixedMul(c, e)), FixedSub(FixedMul(f, g), FixedMul(i, d)),
        FixedSub(FixedMul(a, i), FixedMul(c, g)), FixedSub(FixedMul(c, d), FixedMul(a, f)),
        FixedSub(FixedMul(h, d), FixedMul(e, g)), FixedSub(FixedMul(g, b), FixedMul(a, h)),
        FixedSub(FixedMul(a, e), FixedMul(b, d)),
    };
    for (int k = 0; k < 9; ++k) {
        // |cof| < 2^31 and |inv| <= 2^24: the 64-bit product cannot overflow.
        out->m[k / 3][k % 3] = static_cast<Fixed32>(static_cast<u32>(static_cast<u64>((cof[k] * inv + 2048) >> 12)));
    }
}

void Matrix43Inverse(const FixedMatrix43* in, FixedMatrix43* out)
{
    // Read first, because out may be in and its row 3 is cleared below.
    const Fixed32 tx = in->m[3][0], ty = in->m[3][1], tz = in->m[3][2];
    FixedMatrix33 rot;
    std::memcpy(rot.m, in->m, sizeof(rot.m));
    Matrix33Inverse(&rot, &rot);
    std::memcpy(out->m, rot.m, sizeof(rot.m));
    // Matrix43Translate adds to row 3, so it has to start from zero. The negated translation then
    // passes through the inverted 3x3 part.
    ClearTranslation(out);
    Matrix43Translate(out, out, FixedNeg(tx), FixedNeg(ty), FixedNeg(tz));
}

void Matrix33MultVec(const FixedVec3* v, const FixedMatrix33* m, FixedVec3* out)
{
    // The copy and r let out be the same vector as v.
    const FixedVec3 in = *v;
    Fixed32 r[3];
    for (int c = 0; c < 3; ++c) r[c] = Dot3(in.x, m->m[0][c], in.y, m->m[1][c], in.z, m->m[2][c]);
    VectorSet(out, r[0], r[1], r[2]);
}

void Matrix43MultVec(const FixedVec3* v, const FixedMatrix43* m, FixedVec3* out)
{
    const FixedVec3 in = *v;
    Fixed32 r[3];
    for (int c = 0; c < 3; ++c)
        r[c] = FixedAdd(Dot3(in.x, m->m[0][c], in.y, m->m[1][c], in.z, m->m[2][c]), m->m[3][c]);
    VectorSet(out, r[0], r[1], r[2]);
}

// Row 3 lands in out[12] to out[14], where OpenGL's column-major layout keeps the translation, so
// no transpose is needed.
void Matrix43ToGl(const FixedMatrix43* m, float out[16])
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) out[r * 4 + c] = static_cast<float>(m->m[r][c]) / 4096.0f;
        out[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

void Matrix44ToGl(const FixedMatrix44* m, float out[16])
{
    for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(m->m[i / 4][i % 4]) / 4096.0f;
}

// Row 1 keeps its direction and is the reference: row 0 is rebuilt as r1 x r2 and row 2 as r0 x
// r1. The order matters, since each step uses the rows already corrected.
void Matrix33Orthonormalize(const FixedMatrix43* in, FixedMatrix33* out)
{
    FixedVec3 r0{in->m[0][0], in->m[0][1], in->m[0][2]};
    FixedVec3 r1{in->m[1][0], in->m[1][1], in->m[1][2]};
    FixedVec3 r2{in->m[2][0], in->m[2][1], in->m[2][2]};
    VectorNormalize(&r1, &r1);
    VectorCross(&r1, &r2, &r0);
    VectorNormalize(&r0, &r0);
    // r0 and r1 are unit length and perpendicular by now, up to rounding, so their cross product
    // is not normalized again.
    VectorCross(&r0, &r1, &r2);
    const FixedVec3 rows[3] = {r0, r1, r2};
    for (int r = 0; r < 3; ++r) {
        out->m[r][0] = rows[r].x;
        out->m[r][1] = rows[r].y;
        out->m[r][2] = rows[r].z;
    }
}
