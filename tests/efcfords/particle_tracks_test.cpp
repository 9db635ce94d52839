// The group key-frame tracks: tracks with the loop bit start over at their first key, a
// scrolling pattern slides its cell within a key up to its scroll limit, a key of no frames
// lasts one frame, and interpolation rounds its share of the way.
#include <gtest/gtest.h>

#include <string>

#include "efcfords/particle/eld_imp_particle.h"
#include "tests/efcfords/kinds_fixture.h"

namespace {

using namespace eldtest;
using efptool::GroupAnim;
using efptool::ParticleParams;

constexpr u32 kTrackLoop = 1u << 31, kTrackScroll = 1u << 30;

ParticleParams LongLived()
{
    ParticleParams p;
    p.duration = 20;
    p.life = 20;
    return p;
}

class ParticleTrackTest : public KindsTest {
protected:
    eld::ImpParticleDS* make(const GroupAnim& a)
    {
        add({ParticleRecord(0, LongLived(), a)});
        auto* o = dynamic_cast<eld::ImpParticleDS*>(server.createObject(0, 0));
        EXPECT_NE(o, nullptr);
        return o;
    }
};

TEST_F(ParticleTrackTest, TracksWithTheLoopBitStartOverAtTheirFirstKey)
{
    GroupAnim a;
    a.cellWidth = 8;
    a.textureWidth = 16;  // two cells a row
    a.patternFlags = kTrackLoop;
    a.pattern = {{1, 0}, {1, 1}};
    a.size = {{1, 4096, 4096}};
    a.colourFlags = kTrackLoop;
    a.colour = {{1, {20, 0, 0, 31}}, {1, {10, 0, 0, 31}}};
    eld::ImpParticleDS* e = make(a);
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    const struct {
        s16 red;
        s32 s0;
    } frames[] = {{20, 0}, {10, 8 << 12}, {20, 0}, {10, 8 << 12}, {20, 0}};
    for (const auto& want : frames) {
        frame();
        EXPECT_EQ(h.red, want.red);
        EXPECT_EQ(h.s0, want.s0);
    }
}

struct ScrollCase {
    const char* name;
    u16 limit;
    s32 s0[5];  // uLeft, frames 1 to 5 (raw 1/4096 texels)
};

class ParticleScrollTest : public ParticleTrackTest, public ::testing::WithParamInterface<ScrollCase> {};

// One key of 4 frames on a cell 8 wide: (1 − frames left / 4) × 8 is added, 2 more each frame;
// once the track has ended nothing is added.
TEST_P(ParticleScrollTest, ACellScrollsWithinItsKeyUpToTheLimit)
{
    const ScrollCase& c = GetParam();
    GroupAnim a;
    a.cellWidth = 8;
    a.textureWidth = 8;
    a.patternFlags = kTrackScroll;
    a.scrollLimit = c.limit;
    a.pattern = {{4, 0}};
    a.size = {{1, 4096, 4096}};
    a.colour = {{1, {31, 31, 31, 31}}};
    eld::ImpParticleDS* e = make(a);
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    for (int f = 0; f < 5; ++f) {
        frame();
        EXPECT_EQ(h.s0, c.s0[f]) << "frame " << f + 1;
        EXPECT_EQ(h.s1, c.s0[f] + (8 << 12)) << "frame " << f + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, ParticleScrollTest,
                         ::testing::Values(ScrollCase{"none", 0, {2, 4, 6, 8, 0}},
                                           ScrollCase{"atTheKeysFrames", 4, {2, 4, 6, 8, 0}},
                                           ScrollCase{"belowTheKeysFrames", 3, {0, 0, 0, 0, 0}}),
                         [](const ::testing::TestParamInfo<ScrollCase>& i) { return std::string(i.param.name); });


// A key of no frames is held for one frame, on the colour track as on the pattern track, and
// the pattern's cells run row by row: cell 9 of four a row is column 1 of row 2.
TEST_F(ParticleTrackTest, AKeyOfNoFramesIsShownForOneFrame)
{
    GroupAnim a;
    a.cellWidth = 8;
    a.cellHeight = 4;
    a.textureWidth = 32;
    a.pattern = {{1, 0}, {0, 9}, {1, 2}};
    a.size = {{1, 4096, 4096}};
    a.colour = {{1, {10, 0, 0, 31}}, {0, {20, 0, 0, 31}}, {1, {30, 0, 0, 31}}};
    eld::ImpParticleDS* e = make(a);
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    const struct {
        u16 red;
        s32 s0, t0;
    } frames[] = {{10, 0, 0}, {20, 8 << 12, 8 << 12}, {30, 16 << 12, 0}, {30, 16 << 12, 0}};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f + 1);
        frame();
        EXPECT_EQ(h.red, frames[f].red);
        EXPECT_EQ(h.s0, frames[f].s0);
        EXPECT_EQ(h.t0, frames[f].t0);
    }
}

// Over a key of 3 frames the share of the way is 4096 - round(4096 / 3 x frames left): 1365,
// 2731, then 4096, so the sizes land on 4095 and 8193 rather than a truncation's 4098 and 8190.
TEST_F(ParticleTrackTest, InterpolationRoundsTheShareOfTheWayToTheNearest)
{
    GroupAnim a;
    a.pattern = {{1, 0}};
    a.sizeFlags = 1u << 30;
    a.size = {{3, 0, 0}, {1, 12288, 6144}};
    a.colour = {{1, {31, 31, 31, 31}}};
    eld::ImpParticleDS* e = make(a);
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    const struct {
        u16 width, height;
    } frames[] = {{4095, 2047}, {8193, 4096}, {12288, 6144}, {12288, 6144}};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f + 1);
        frame();
        EXPECT_EQ(h.halfWidth, frames[f].width);
        EXPECT_EQ(h.halfHeight, frames[f].height);
    }
}

}  // namespace
