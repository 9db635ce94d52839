#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "system/ds/device/pad/ds_pad.h"
#include "user/viewer/chara_viewer/light_rig.h"

namespace {

using kgs::vs::LightAngles;

// The light shines from its marker to the origin: minus the marker's direction, in 1.12, with
// +1.0 stored as 4095. The marker's direction is worked out here with doubles: pitch turns
// +Z towards -Y (a negative pitch lifts the marker), yaw turns it towards +X.
s32 Expected(double component) { return std::min(static_cast<s32>(std::lround(-component * 4096.0)), 4095); }

TEST(ViewerLightRig, LightVectorsPointFromTheMarkerToTheOrigin)
{
    const struct {
        s32 pitch, yaw;
        s16 x, y, z;
    } axes[] = {
        {0, 0, 0, 0, -4096},
        {0, 16384, -4096, 0, 0},
        {0, 32768, 0, 0, 4095},
        {0, 49152, 4095, 0, 0},
        {0, -16384, 4095, 0, 0},
        {-16384, 0, 0, -4096, 0},
        {16384, 0, 0, 4095, 0},
    };
    for (const auto& c : axes) {
        const ds::sys3d::LightDirection d = kgs::vs::LightDirectionOf(c.pitch, c.yaw);
        EXPECT_EQ(d.x, c.x) << c.pitch << " " << c.yaw;
        EXPECT_EQ(d.y, c.y) << c.pitch << " " << c.yaw;
        EXPECT_EQ(d.z, c.z) << c.pitch << " " << c.yaw;
    }
    // The four start lights (pitch -45 degrees, yaw a quarter turn apart) and a few oblique
    // angles, against the doubles' answer (the engine's sine table is off by at most 1).
    const s32 oblique[][2] = {{-8192, 0}, {-8192, 16384}, {-8192, 32768}, {-8192, 49152}, {4096, 8192}, {-12000, 40000}};
    for (const auto& a : oblique) {
        const double p = a[0] * 2.0 * M_PI / 65536.0;
        const double y = a[1] * 2.0 * M_PI / 65536.0;
        const double fx = std::cos(p) * std::sin(y), fy = -std::sin(p), fz = std::cos(p) * std::cos(y);
        const ds::sys3d::LightDirection d = kgs::vs::LightDirectionOf(a[0], a[1]);
        EXPECT_NEAR(d.x, Expected(fx), 2) << a[0] << " " << a[1];
        EXPECT_NEAR(d.y, Expected(fy), 2) << a[0] << " " << a[1];
        EXPECT_NEAR(d.z, Expected(fz), 2) << a[0] << " " << a[1];
    }
    // The first start light comes from above and in front: it shines down and back.
    const ds::sys3d::LightDirection first = kgs::vs::LightDirectionOf(-8192, 0);
    EXPECT_EQ(first.x, 0);
    EXPECT_LT(first.y, -2890);
    EXPECT_LT(first.z, -2890);
}

TEST(ViewerLightRig, MarkerSitsAtItsDistanceAlongTheTurnedAxis)
{
    LightAngles light;
    light.pitch = -8192;
    light.yaw = 16384;
    light.markerDistance = 16 * kFixedOne;
    const FixedVec3 m = kgs::vs::LightMarkerPosition(light);
    const double r = 16.0 * std::sqrt(0.5) * 4096.0;
    EXPECT_NEAR(m.x, r, 8);
    EXPECT_NEAR(m.y, r, 8);
    EXPECT_NEAR(m.z, 0, 8);
}

TEST(ViewerLightRig, PadTurnsThePitchUpToItsLimitAndScalesTheMarker)
{
    LightAngles light;
    for (int frame = 1; frame <= 30; ++frame) {
        kgs::vs::SteerLight(&light, ds::kPadUp);
        const s32 expected = std::min(-8192 + frame * 1024, 16383);
        ASSERT_EQ(light.pitch, expected) << "frame " << frame;
    }
    for (int frame = 0; frame < 40; ++frame) kgs::vs::SteerLight(&light, ds::kPadDown);
    EXPECT_EQ(light.pitch, -16384);

    const struct {
        u16 held;
        s32 yaw;
        Fixed32 scale;
    } steps[] = {
        {ds::kPadRight, 1024, 4096 },
        {ds::kPadLeft, 0, 4096},
        {ds::kPadLeft, -1024, 4096},
        {ds::kPadA, -1024, 4352},
        {static_cast<u16>(ds::kPadA | ds::kPadB), -1024, 4352},
        {ds::kPadB, -1024, 4096},
    };
    for (const auto& s : steps) {
        kgs::vs::SteerLight(&light, s.held);
        EXPECT_EQ(light.yaw, s.yaw);
        EXPECT_EQ(light.markerScale, s.scale);
    }
    for (int frame = 0; frame < 100; ++frame) kgs::vs::SteerLight(&light, ds::kPadB);
    EXPECT_EQ(light.markerScale, 2048);
    for (int frame = 0; frame < 200; ++frame) kgs::vs::SteerLight(&light, ds::kPadA);
    EXPECT_EQ(light.markerScale, 32768);
}

}  // namespace
