// The handheld's fixed-point matrices with its row-vector convention: v' = v x M, and the
// product a x b applies a first, then b. Every product follows FixedMul's rounding, each
// rounded on its own before it is added; sums wrap. Outputs may alias inputs.
#pragma once

#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

// m[r][c], row-major m0..m8; rows are the images of the basis vectors.
struct FixedMatrix33 {
    Fixed32 m[3][3];
};
// Rows 0-2 rotation and scale (m0..m8), row 3 the translation (m9, m10, m11).
struct FixedMatrix43 {
    Fixed32 m[4][3];
};
// Projections; row-major.
struct FixedMatrix44 {
    Fixed32 m[4][4];
};
static_assert(sizeof(FixedMatrix33) == 36);
static_assert(sizeof(FixedMatrix43) == 48);
static_assert(sizeof(FixedMatrix44) == 64);

void Matrix33Concat(const FixedMatrix33* a, const FixedMatrix33* b, FixedMatrix33* out);
void Matrix43Concat(const FixedMatrix43* a, const FixedMatrix43* b, FixedMatrix43* out);
void Matrix33Copy(const FixedMatrix33* src, FixedMatrix33* dst);
void Matrix33CopyBlock(const FixedMatrix33* src, FixedMatrix33* dst);
void Matrix33Identity(FixedMatrix33* m);
void Matrix43Identity(FixedMatrix43* m);
// Rotations from AngleSin / AngleCos values (sign-extended into the matrix).
void Matrix33RotX(FixedMatrix33* m, Fixed16 sin, Fixed16 cos);
void Matrix33RotY(FixedMatrix33* m, Fixed16 sin, Fixed16 cos);
void Matrix33RotZ(FixedMatrix33* m, Fixed16 sin, Fixed16 cos);
void Matrix43RotX(FixedMatrix43* m, Fixed16 sin, Fixed16 cos);
void Matrix43RotY(FixedMatrix43* m, Fixed16 sin, Fixed16 cos);
void Matrix43RotZ(FixedMatrix43* m, Fixed16 sin, Fixed16 cos);
// Row 0 scaled by x, row 1 by y, row 2 by z; translation copied.
void Matrix43Scale(const FixedMatrix43* in, FixedMatrix43* out, Fixed32 x, Fixed32 y, Fixed32 z);
// A translation in the matrix's local space, applied before it.
void Matrix43Translate(const FixedMatrix43* in, FixedMatrix43* out, Fixed32 x, Fixed32 y, Fixed32 z);
// Adjugate over the determinant in fixed point; a singular matrix gives the identity.
void Matrix33Inverse(const FixedMatrix33* in, FixedMatrix33* out);
void Matrix43Inverse(const FixedMatrix43* in, FixedMatrix43* out);
void Matrix33MultVec(const FixedVec3* v, const FixedMatrix33* m, FixedVec3* out);
// The rotation rows 0-2 of `in` made orthonormal again (after a blend or a scale): row 1
// normalised, row 0 = row 1 x row 2 normalised, row 2 = row 0 x row 1.
void Matrix33Orthonormalize(const FixedMatrix43* in, FixedMatrix33* out);
void Matrix43MultVec(const FixedVec3* v, const FixedMatrix43* m, FixedVec3* out);
// Column-major float matrix for the graphics library: row r of m / 4096 is column r.
void Matrix43ToGl(const FixedMatrix43* m, float out[16]);
// out[i] = m[i] / 4096 in stored order.
void Matrix44ToGl(const FixedMatrix44* m, float out[16]);
