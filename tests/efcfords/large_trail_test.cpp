// Trails of the large particle kind: each follower takes its predecessor's place, its whole
// 32-bit half size and its mode one frame later.
#include <gtest/gtest.h>

#include "efcfords/particle/eld_imp_particle.h"
#include "tests/efcfords/kinds_fixture.h"

namespace {

using namespace eldtest;

TEST_F(KindsTest, LargeTrailFollowersTakeTheWholeHalfSizeOfTheirPredecessor)
{
    efptool::ParticleParams p = MovingParticles(1, 1, 10, 10);
    p.flags = 2;  // trails
    p.trail = 2;
    p.sizeBase = 20 * 4096;  // half size 20 units: above 16 bits
    add({LargeRecord(0, p, SolidAnim(31, 0, 0, 31, 4096))});
    auto* e = dynamic_cast<eld::ImpParticleLargeDS*>(server.createObject(0, 0));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->particleCount(), 3u);
    const ds::sys3d::LargeParticleRecord* eng = e->largeEngineParticles();
    frame();
    // The group starts the head (size set) and shifts its trail in the same frame.
    EXPECT_EQ(eng[0].x, 4096);
    EXPECT_EQ(eng[0].scaleX, 20 * 4096);
    EXPECT_EQ(eng[1].cullMode, 3);
    EXPECT_EQ(eng[1].scaleX, 20 * 4096);
    EXPECT_EQ(eng[1].scaleY, 20 * 4096);
    EXPECT_EQ(eng[2].cullMode, 0);
    frame();
    EXPECT_EQ(eng[0].x, 8192);
    EXPECT_EQ(eng[1].x, 4096);
    EXPECT_EQ(eng[2].cullMode, 3);
    EXPECT_EQ(eng[2].scaleX, 20 * 4096);
    EXPECT_EQ(eng[2].scaleY, 20 * 4096);
}

}  // namespace
