// Randomised agreement with exact arithmetic: many operands drawn over every magnitude
// (small, near the rounding ties, near the ends of the range), each result compared with the
// long-double reference.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"
#include "tests/platform/nitro/math/reference.h"

namespace {

// Operands spread over magnitudes: a random bit width, a random sign, and now and then a
// value whose product lands exactly on a half unit.
class Operands {
public:
    explicit Operands(u32 seed) : rng_(seed) {}
    s32 next()
    {
        const u32 bits = rng_() % 32;
        u32 v = bits == 0 ? 0 : static_cast<u32>(rng_()) >> (32 - bits);
        switch (rng_() % 8) {
        case 0: v = 2048u + (rng_() % 3) - 1; break;  // ties after one multiplication by 1
        case 1: v = rng_() % 2 ? 0x7FFFFFFFu : 0x80000000u; break;
        default: break;
        }
        return static_cast<s32>(rng_() % 2 ? v : 0u - v);
    }

private:
    std::mt19937 rng_;
};

constexpr int kDraws = 20000;

TEST(RandomAgreement, FixedMulAndDiv)
{
    Operands ops(2024);
    for (int i = 0; i < kDraws; ++i) {
        const s32 a = ops.next(), b = ops.next();
        ASSERT_EQ(FixedMul(a, b), ref::Mul(a, b)) << a << " * " << b;
        if (b == 0) {
            ASSERT_EQ(FixedDiv(a, b), a);
            continue;
        }
        // Exact quotient of a * 4096 / b, truncated toward zero, low 32 bits.
        const long double q = std::trunc(static_cast<long double>(a) * 4096.0L / b);
        ASSERT_EQ(FixedDiv(a, b), ref::Wrap(q)) << a << " / " << b;
    }
}

TEST(RandomAgreement, VectorProducts)
{
    Operands ops(77);
    for (int i = 0; i < kDraws; ++i) {
        const FixedVec3 a = {ops.next(), ops.next(), ops.next()}, b = {ops.next(), ops.next(), ops.next()};
        const long double dot = static_cast<long double>(ref::Mul(a.x, b.x)) + ref::Mul(a.y, b.y) + ref::Mul(a.z, b.z);
        ASSERT_EQ(VectorDot(&a, &b), ref::Wrap(dot));
        FixedVec3 c;
        VectorCross(&a, &b, &c);
        ASSERT_EQ(c.x, ref::Wrap(static_cast<long double>(ref::Mul(a.y, b.z)) - ref::Mul(a.z, b.y)));
        ASSERT_EQ(c.y, ref::Wrap(static_cast<long double>(ref::Mul(a.z, b.x)) - ref::Mul(a.x, b.z)));
        ASSERT_EQ(c.z, ref::Wrap(static_cast<long double>(ref::Mul(a.x, b.y)) - ref::Mul(a.y, b.x)));
    }
}

TEST(RandomAgreement, MatrixConcatAndVectorProduct)
{
    Operands ops(5150);
    for (int i = 0; i < kDraws / 10; ++i) {
        FixedMatrix43 a, b, out;
        for (auto& row : a.m)
            for (s32& x : row) x = ops.next();
        for (auto& row : b.m)
            for (s32& x : row) x = ops.next();
        Matrix43Concat(&a, &b, &out);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) {
                long double sum = r == 3 ? b.m[3][c] : 0;
                for (int k = 0; k < 3; ++k) sum += ref::Mul(a.m[r][k], b.m[k][c]);
                ASSERT_EQ(out.m[r][c], ref::Wrap(sum)) << r << "," << c;
            }
        const FixedVec3 v = {ops.next(), ops.next(), ops.next()};
        FixedVec3 w;
        Matrix43MultVec(&v, &a, &w);
        for (int c = 0; c < 3; ++c) {
            const long double e = static_cast<long double>(ref::Mul(v.x, a.m[0][c])) + ref::Mul(v.y, a.m[1][c]) +
                                  ref::Mul(v.z, a.m[2][c]) + a.m[3][c];
            ASSERT_EQ((&w.x)[c], ref::Wrap(e));
        }
    }
}

}  // namespace
