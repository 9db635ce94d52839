// The staging layer's fixed-point and geometry helpers.
#include <gtest/gtest.h>

#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/vector.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/egs/utility/egs_utility.h"

namespace {

TEST(EgsHash, NamesHashModulo1987)
{
    // ((97 * 137 + 98) * 137 + 99) = 1,834,118; mod 1987 = 117.
    EXPECT_EQ(egsHashName("abc"), 117u);
    EXPECT_EQ(egsHashName(""), 0u);
    // Characters are signed: 0xE9 counts as -23. ("a" then -23) = 97 * 137 - 23 = 13266; mod 1987 = 1344.
    EXPECT_EQ(egsHashName("a\xE9"), 13266u % 1987u);
    // 32-bit wrap-around: "zzzzz" computed step by step in 32 bits.
    u32 h = 0;
    for (int i = 0; i < 5; ++i) h = h * 137u + 122u;
    EXPECT_EQ(egsHashName("zzzzz"), h % 1987u);
}

TEST(EgsFixed, ProductsRoundAndQuotientsTruncate)
{
    EXPECT_EQ(egsFxMul64(3 * 4096, 2048), 6144);       // 3.0 x 0.5
    EXPECT_EQ(egsFxMul64(1, 2048), 1);                 // (2048 + 2048) >> 12
    EXPECT_EQ(egsFxMul64(-1, 2048), 0);                // (-2048 + 2048) >> 12
    EXPECT_EQ(egsFxMul64(-3, 4096), -3);
    EXPECT_EQ(egsFxDiv64(7, 2), 3 << 12);
    EXPECT_EQ(egsFxDiv64(-7, 2), -(3 << 12));          // toward zero
    EXPECT_EQ(egsFxDiv64(5, 0), 0);
}

TEST(EgsAngle, PointsAndTheirYaw)
{
    const FixedVec3 o{100, 200, 300};
    EXPECT_EQ(egsAngleToPoint(&o, &o), 0xFFFFFFFFu);
    const FixedVec3 east{100 + 4096, 200, 300};
    EXPECT_EQ(egsAngleToPoint(&o, &east), static_cast<u32>(AngleAtan2(4096, 0)) & 0xFFFF);
    const FixedVec3 south{100, 200, 300 - 4096};
    EXPECT_EQ(egsAngleToPoint(&o, &south), static_cast<u32>(AngleAtan2(0, -4096)) & 0xFFFF);
    u16 out = 7;
    EXPECT_TRUE(egsAngleToPointChecked(&o, &east, &out));
    EXPECT_EQ(out, static_cast<u16>(AngleAtan2(4096, 0)));
    // Straight above: no XZ direction, while the 3D form answers the angle of (0, 0).
    const FixedVec3 above{100, 200 + 4096, 300};
    out = 7;
    EXPECT_FALSE(egsAngleToPointChecked(&o, &above, &out));
    EXPECT_EQ(out, 7);
    EXPECT_EQ(egsAngleToPoint(&o, &above), static_cast<u32>(AngleAtan2(0, 0)) & 0xFFFF);
}

TEST(EgsBox, DistanceAndSphereContact)
{
    const s32 box[6] = {1000, 2000, 3000, 100, 200, 300};
    struct Case {
        FixedVec3 p;
        s64 expected;
    } cases[] = {
        {{1000, 2000, 3000}, 0},                             // inside
        {{1100 + 64, 2000, 3000}, (64 * 64 + 2048) >> 12},   // past x by 64: 1
        {{1000, 2200 + 128, 3000}, (128 * 128 + 2048) >> 12},  // past y by 128: 4
        {{1000, 2000, 2700 - 4096}, 4096},                   // before z by 1.0
        {{1000, 2000, 2700 - 46}, 1},                        // before z by 46: 2116 rounds up to 1
        {{900 - 10, 1800 - 20, 3300 + 30}, ((100 + 2048) >> 12) + ((400 + 2048) >> 12) + ((900 + 2048) >> 12)},
    };
    for (const Case& c : cases) EXPECT_EQ(egsBoxDistanceSq(&c.p, box), c.expected);

    const s32 onFace[4] = {1100, 2000, 3000, 0};
    EXPECT_TRUE(egsIsInBoxRange(onFace, box));
    const s32 near[4] = {1100 + 4096, 2000, 3000, 4096};  // exactly its radius away
    EXPECT_TRUE(egsIsInBoxRange(near, box));
    // A radius of 46 squares to 2116, which rounds up to 1 and so reaches a centre 46 away.
    const s32 small[4] = {1100 + 46, 2000, 3000, 46};
    EXPECT_TRUE(egsIsInBoxRange(small, box));
    const s32 far[4] = {1100 + 4096 + 200, 2000, 3000, 4096};
    EXPECT_FALSE(egsIsInBoxRange(far, box));
    // A corner: straight-line distance, not per axis (3 x 3000 apart on x and y, radius 4000 < 4243).
    const s32 corner[4] = {1100 + 3000, 2200 + 3000, 3000, 4000};
    EXPECT_FALSE(egsIsInBoxRange(corner, box));
    const s32 cornerIn[4] = {1100 + 3000, 2200 + 3000, 3000, 4300};
    EXPECT_TRUE(egsIsInBoxRange(cornerIn, box));
}

TEST(EgsLocalizer, AliasesEventPicturePaths)
{
    egs::LocalizerRef* ref = egsGetLocalizer();
    ASSERT_NE(ref->localizer, nullptr);
    EXPECT_EQ(egsGetLocalizer(), ref);
    char out[64];
    ref->localizer->aliasing_middle_event_2d_path("/2D/MIDDLE_EVENT/ev01.nbfs", out, sizeof out);
    EXPECT_STREQ(out, "rom:/2D/MIDDLE_EVENT/ev01.NBFS");
    // Only letters after the last dot change.
    ref->localizer->aliasing_middle_event_2d_path("/a.b/c.x1y", out, sizeof out);
    EXPECT_STREQ(out, "rom:/a.b/c.X1Y");
    // Every letter from a to z, and only those.
    ref->localizer->aliasing_middle_event_2d_path("/m.azAZ_{`", out, sizeof out);
    EXPECT_STREQ(out, "rom:/m.AZAZ_{`");
    // A long name is cut at the buffer's size.
    char small[10];
    ref->localizer->aliasing_middle_event_2d_path("/2D/MIDDLE_EVENT/ev01.nbfs", small, sizeof small);
    EXPECT_STREQ(small, "rom:/2D/M");
    EXPECT_EQ(ref->localizer->getLanguage(), 0u);
    EXPECT_EQ(ref->localizer->selectRomRoot(), 1u);
    EXPECT_EQ(ref->localizer->selectPaintFolder(), 1u);
    EXPECT_EQ(ref->localizer->getFlag(), 0) << "the flag byte starts at 0";
    ref->localizer->setFlag(5);
    EXPECT_EQ(ref->localizer->getFlag(), 5);
    ref->localizer->setFlag(0);
}

}  // namespace
