// STAND-IN: see egs_utility.h.
#include "user/egs/standin/egs_utility.h"

#include "platform/nitro/math/angle.h"

// "ab" gives 97 × 137 + 98 = 13387, which leaves 1465. A null name gives 0.
s32 egsHashName(const char* name)
{
    u32 h = 0;
    for (const char* p = name; p && *p; ++p) h = h * 137u + static_cast<u32>(static_cast<s32>(static_cast<signed char>(*p)));
    return static_cast<s32>(h % 1987u);
}

u32 egsAngleToPoint(const FixedVec3* from, const FixedVec3* to)
{
    FixedVec3 d;
    VectorSub(to, from, &d);
    // Tested before normalising, as a zero vector has no direction. The result lies above the
    // 16-bit angles, so it cannot be mistaken for one.
    if (d.x == 0 && d.y == 0 && d.z == 0) return 0xFFFFFFFFu;
    FixedVec3 n;
    VectorNormalize(&d, &n);
    return static_cast<u32>(AngleAtan2(n.x, n.z)) & 0xFFFFu;
}
