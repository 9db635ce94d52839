// The character viewer's four movable lights: each is placed by a pitch and a yaw (65,536
// steps a turn) at a marker distance from the origin and shines from its marker towards the
// origin. The pad turns the light under control and scales its marker.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/sys3d/model/ds_sys3d_light_param.h"

namespace kgs::vs {

struct LightAngles {
    static constexpr s32 kPitchMin = -16384;
    static constexpr s32 kPitchMax = 16383;
    static constexpr s32 kTurnStep = 1024;
    static constexpr Fixed32 kScaleStep = 256;
    static constexpr Fixed32 kScaleMin = 2048;   // 0.5
    static constexpr Fixed32 kScaleMax = 32768;  // 8.0

    s32 pitch = -8192;
    s32 yaw = 0;
    Fixed32 markerDistance = 16 * kFixedOne;
    Fixed32 markerScale = kFixedOne;
};

// The unit Z vector turned about X by pitch, then about Y by yaw.
FixedVec3 LightFacing(s32 pitch, s32 yaw);
// The light's vector: the facing normalised as a 1.12 vector and negated, components of
// 4096 or more stored as 4095.
ds::sys3d::LightDirection LightDirectionOf(s32 pitch, s32 yaw);
// (0, 0, distance) turned as LightFacing.
FixedVec3 LightMarkerPosition(const LightAngles& light);

// One frame of pad control on held buttons (handheld pad bits): UP / DOWN pitch ±1024
// (clamped), LEFT / RIGHT yaw ∓/±1024, A / B marker scale ±256 (clamped).
void SteerLight(LightAngles* light, u16 held);

}  // namespace kgs::vs
