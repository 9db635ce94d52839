// Particle emitters, the rules of motion and timing: the swirl about each head's path, the
// acceleration magnitude applied twice, the spawn interval, a colour ramp of no frames, and
// emitters in local space against world space.
#include <gtest/gtest.h>

#include <string>

#include "efcfords/particle/eld_imp_particle.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/efcfords/kinds_fixture.h"

namespace {

using namespace eldtest;
using efptool::ParticleParams;

constexpr u32 kRamp = 4, kLocal = 8;

// One head a group.
ParticleParams Straight(u16 groups, u16 duration, u16 life) { return MovingParticles(groups, 1, duration, life); }

class ParticleMotionTest : public KindsTest {
protected:
    eld::ImpParticleDS* make(const ParticleParams& p)
    {
        add({ParticleRecord(0, p, SolidAnim(31, 31, 31, 31))});
        auto* o = dynamic_cast<eld::ImpParticleDS*>(server.createObject(0, 0));
        EXPECT_NE(o, nullptr);
        return o;
    }
};

TEST_F(ParticleMotionTest, HeadsSwirlAboutTheirPathAndFallWithTheMagnitudeAppliedTwice)
{
    ParticleParams p = Straight(1, 10, 10);
    p.swirlRadius = 8 * 4096;
    p.swirlRadiusStep = 4096;
    p.swirlAngleStep = 0x10000 | 0x1000;  // only the low 16 bits turn
    p.accelDirection[1] = 4096;
    p.accelBase = 2 * 4096;  // the group's vector (0, 2, 0), times 2 again per head: (0, 4, 0)
    eld::ImpParticleDS* e = make(p);
    // The spawn draws nothing but the swirl angle: the same seed gives the same angle.
    RandomSeed(1234);
    const u16 angle0 = static_cast<u16>(ds::rand32(65535));
    RandomSeed(1234);
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    const s32 fallY[] = {4 * 4096, 12 * 4096, 24 * 4096};  // velocity 4, 8, 12
    for (s32 k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        frame();
        const u16 angle = static_cast<u16>(angle0 + k * 0x1000);
        const Fixed32 radius = (8 + k) * 4096;
        EXPECT_EQ(h.x, k * 4096 + FixedMul(radius, AngleSin(angle)));
        EXPECT_EQ(h.y, fallY[k - 1]);
        EXPECT_EQ(h.z, FixedMul(radius, AngleCos(angle)));
    }
}

TEST_F(ParticleMotionTest, GroupsLeaveOneSpawnIntervalApartFromTheFirstUpdate)
{
    ParticleParams p = Straight(3, 20, 20);
    p.interval = 3;
    eld::ImpParticleDS* e = make(p);
    // Frame at whose end each group is first active: 1, then every third frame.
    const int firstActive[] = {1, 4, 7};
    for (int f = 1; f <= 8; ++f) {
        frame();
        for (u32 g = 0; g < 3; ++g)
            EXPECT_EQ(e->group(g)->active != 0, f >= firstActive[g]) << "frame " << f << ", group " << g;
    }
    EXPECT_EQ(e->spawned(), 3);
}

TEST_F(ParticleMotionTest, ARampOfNoFramesGivesItsEndValueFromItsStartFrame)
{
    ParticleParams p = Straight(1, 10, 10);
    p.flags = kRamp;
    p.rampStart = 2;
    p.rampDuration = 0;
    p.rampEnd[0] = -3;
    p.rampEnd[1] = -5;
    p.rampEnd[2] = -7;
    p.rampEnd[3] = -9;
    eld::ImpParticleDS* e = make(p);
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    struct Row {
        s16 r, g, b, a;
    } rows[] = {{31, 31, 31, 31}, {28, 26, 24, 22}, {28, 26, 24, 22}};
    for (const Row& want : rows) {
        frame();
        EXPECT_EQ(h.red, want.r);
        EXPECT_EQ(h.green, want.g);
        EXPECT_EQ(h.blue, want.b);
        EXPECT_EQ(h.alpha, want.a);
    }
}

struct SpaceCase {
    const char* name;
    u32 flags;
    Fixed32 headX, headY, headZ;  // after the first frame
    bool elementFollows;
};

class ParticleSpaceTest : public ParticleMotionTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(ParticleSpaceTest, LocalEmittersCarryTheirElementWorldEmittersPlaceTheirHeads)
{
    const SpaceCase& c = GetParam();
    const FixedVec3 at{10 * 4096, 2 * 4096, -3 * 4096};
    ParticleParams p = Straight(1, 10, 10);
    p.flags = c.flags;
    eld::ImpParticleDS* e = make(p);
    ASSERT_NE(e, nullptr);
    e->setPosition(&at);
    frame();
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    EXPECT_EQ(h.x, c.headX);
    EXPECT_EQ(h.y, c.headY);
    EXPECT_EQ(h.z, c.headZ);
    const FixedVec3 el = e->element()->position;
    EXPECT_EQ(el.x, c.elementFollows ? at.x : 0);
    EXPECT_EQ(el.y, c.elementFollows ? at.y : 0);
    EXPECT_EQ(el.z, c.elementFollows ? at.z : 0);
}

INSTANTIATE_TEST_SUITE_P(Spaces, ParticleSpaceTest,
                         ::testing::Values(SpaceCase{"local", kLocal, 4096, 0, 0, true},
                                           SpaceCase{"world", 0, 11 * 4096, 2 * 4096, -3 * 4096, false}),
                         [](const ::testing::TestParamInfo<SpaceCase>& i) { return std::string(i.param.name); });

}  // namespace
