/*
 * Turns a light's pitch and yaw into a light vector and a marker position, and steers the angles
 * from held buttons. Both results go through Turn(), so they agree: the marker lies along the
 * facing, and the vector is the facing reversed, pointing back at the origin.
 */
#include "user/viewer/chara_viewer/light_rig.h"

#include <algorithm>

#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"
#include "system/ds/device/pad/ds_pad.h"

namespace kgs::vs {
namespace {

constexpr s32 kVectorMax = 4095;

FixedVec3 Turn(const FixedVec3& v, s32 pitch, s32 yaw)
{
    const auto p = static_cast<AngleIndex>(pitch);
    const auto y = static_cast<AngleIndex>(yaw);
    FixedMatrix33 rx, ry, m;
    Matrix33RotX(&rx, AngleSin(p), AngleCos(p));
    Matrix33RotY(&ry, AngleSin(y), AngleCos(y));
    Matrix33Concat(&rx, &ry, &m);
    FixedVec3 out;
    Matrix33MultVec(&v, &m, &out);
    return out;
}

// Only the positive end needs a limit. A facing of -4096 on an axis negates to 4096, which is
// stored as 4095, while -4096 is kept as it is.
s16 Clip(Fixed16 c) { return static_cast<s16>(std::min<s32>(c, kVectorMax)); }

}  // namespace

FixedVec3 LightFacing(s32 pitch, s32 yaw) { return Turn({0, 0, kFixedOne}, pitch, yaw); }

ds::sys3d::LightDirection LightDirectionOf(s32 pitch, s32 yaw)
{
    const FixedVec3 f = LightFacing(pitch, yaw);
    FixedVec3s s, n;
    VectorSetShort(&s, static_cast<Fixed16>(f.x), static_cast<Fixed16>(f.y), static_cast<Fixed16>(f.z));
    VectorNormalizeShort(&s, &n);
    return {Clip(static_cast<Fixed16>(-n.x)), Clip(static_cast<Fixed16>(-n.y)), Clip(static_cast<Fixed16>(-n.z))};
}

FixedVec3 LightMarkerPosition(const LightAngles& light)
{
    return Turn({0, 0, light.markerDistance}, light.pitch, light.yaw);
}

void SteerLight(LightAngles* light, u16 held)
{
    if (held & ds::kPadUp) light->pitch += LightAngles::kTurnStep;
    if (held & ds::kPadDown) light->pitch -= LightAngles::kTurnStep;
    // Stops just short of a quarter turn upwards: 15360 + 1024 is 16384, held at 16383. Yaw has no
    // limit and may run past a full turn.
    light->pitch = std::clamp(light->pitch, LightAngles::kPitchMin, LightAngles::kPitchMax);
    if (held & ds::kPadLeft) light->yaw -= LightAngles::kTurnStep;
    if (held & ds::kPadRight) light->yaw += LightAngles::kTurnStep;
    if (held & ds::kPadA) light->markerScale += LightAngles::kScaleStep;
    if (held & ds::kPadB) light->markerScale -= LightAngles::kScaleStep;
    light->markerScale = std::clamp(light->markerScale, LightAngles::kScaleMin, LightAngles::kScaleMax);
}

}  // namespace kgs::vs
