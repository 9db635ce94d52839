// The menu view's placements, against values worked out by hand with the fixed-point rules
// (products rounded as (p + 2048) >> 12, lengths and normals truncated).
#include <gtest/gtest.h>

#include "user/world/state/user/menu/menu_camera_placement.h"

namespace {

using world::MenuView;

TEST(MenuCameraPlacement, AngleFromTheOffsetsDirection)
{
    // x = ((d + 4096) * 12868 + 2048) >> 12, then the upper word of x * 65536 / (2 pi) in
    // 32.32, + 2048, >> 12.
    const struct {
        Fixed32 d;
        AngleIndex angle;
    } cases[] = {{-4096, 0}, {-2048, 16384}, {0, 32768}, {2896, 55936}, {4096, 0}};
    for (const auto& c : cases) EXPECT_EQ(world::menuPlacementAngle(c.d), c.angle) << c.d;
}

TEST(MenuCameraPlacement, StandardPlacementTurnsTheOffsetsAroundTheTarget)
{
    const FixedVec3 target{8192, 4096, -12288};
    // Camera behind the party (offset toward +z): no turn.
    MenuView v = world::menuStandardPlacement(FixedVec3{0, 368640, 348160}, target);
    EXPECT_EQ(v.position.x, 8192 + 8 * 4096);
    EXPECT_EQ(v.position.y, 4096 + 21 * 4096);
    EXPECT_EQ(v.position.z, -12288 + 44 * 4096);
    EXPECT_EQ(v.target.x, 8192 + 9 * 4096);
    EXPECT_EQ(v.target.y, 4096 - 5 * 4096);
    EXPECT_EQ(v.target.z, -12288 - 10 * 4096);
    // Camera to the side (offset toward +x, its height ignored): half a turn.
    v = world::menuStandardPlacement(FixedVec3{348160, 368640, 0}, target);
    EXPECT_EQ(v.position.x, 8192 - 8 * 4096);
    EXPECT_EQ(v.position.y, 4096 + 21 * 4096);
    EXPECT_EQ(v.position.z, -12288 - 44 * 4096);
    EXPECT_EQ(v.target.x, 8192 - 9 * 4096);
    EXPECT_EQ(v.target.y, 4096 - 5 * 4096);
    EXPECT_EQ(v.target.z, -12288 + 10 * 4096);
}

TEST(MenuCameraPlacement, CloseUpMovesAlongTheViewLine)
{
    // Offset (0, 90, 85): length 507063 truncated, h = 253530; u = normalize(target - position)
    // = (0, -2977, -2812). position = round(h * u) + view position, y then - 10 * u.y;
    // target likewise with 15 * u.y.
    const FixedVec3 offset{0, 368640, 348160};
    const FixedVec3 target{8192, 4096, -12288};
    const FixedVec3 position{8192, 4096 + 368640, -12288 + 348160};
    const MenuView v = world::menuCloseUpPlacement(offset, position, target, position, target);
    EXPECT_EQ(v.position.x, 8192);
    EXPECT_EQ(v.position.y, 218239);
    EXPECT_EQ(v.position.z, 161818);
    EXPECT_EQ(v.target.x, 8192);
    EXPECT_EQ(v.target.y, -135516);
    EXPECT_EQ(v.target.z, -186342);
}

}  // namespace
