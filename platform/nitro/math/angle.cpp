/*
 * Converts between 16-bit angles and 4096-scaled values by way of radians and the double-precision
 * library functions. Sines and cosines are scaled and then rounded; arc tangents are narrowed to
 * float before scaling to angle steps, which can affect the rounding.
 */
#include "platform/nitro/math/angle.h"

#include <cmath>

namespace {

constexpr double kIndexToRadians = 9.587379924285248e-5;  // 2pi / 65536
constexpr double kRadiansToIndex = 10430.378350470464;    // 65536 / 2pi

// Half away from zero by the sign of the unscaled value; an exact zero subtracts and
// still gives 0.
s32 RoundBySign(double unscaled, double scaled)
{
    // trunc drops the fraction after the half is added: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<s32>(unscaled > 0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5));
}

Fixed16 TrigValue(double s)
{
    return static_cast<Fixed16>(static_cast<u16>(RoundBySign(s, s * 4096.0)));
}

s32 AngleFromRadians(float t)
{
    const double d = static_cast<double>(t) * kRadiansToIndex;
    return RoundBySign(d, d);
}

float ToUnitFloat(Fixed32 v) { return static_cast<float>(v) * (1.0f / 4096.0f); }

}  // namespace

Fixed16 AngleSin(AngleIndex a) { return TrigValue(std::sin(a * kIndexToRadians)); }

Fixed16 AngleCos(AngleIndex a) { return TrigValue(std::cos(a * kIndexToRadians)); }

s32 AngleAtan2(Fixed32 y, Fixed32 x)
{
    const float t = static_cast<float>(std::atan2(static_cast<double>(ToUnitFloat(y)), static_cast<double>(ToUnitFloat(x))));
    return AngleFromRadians(t);
}

s32 AngleAtan(Fixed32 t)
{
    return AngleFromRadians(static_cast<float>(std::atan(static_cast<double>(ToUnitFloat(t)))));
}
