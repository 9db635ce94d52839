// Particle emitters: emission and draining, trails and their colours, the colour ramp and
// channel order, group restarts, the shared polygon ids, the key-frame tracks, and records
// that registration refuses.
#include <gtest/gtest.h>

#include "efcfords/particle/eld_imp_particle.h"
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/efcfords/kinds_fixture.h"

namespace {

using namespace eldtest;
using efptool::GroupAnim;
using efptool::ParticleParams;

constexpr u32 kTrails = 2, kRamp = 4, kLoop = 1;

class ParticleTest : public KindsTest {
protected:
    eld::ImpParticleDS* make(const ParticleParams& p, const GroupAnim& a)
    {
        add({ParticleRecord(0, p, a)});
        auto* o = dynamic_cast<eld::ImpParticleDS*>(server.createObject(0, 0));
        EXPECT_NE(o, nullptr);
        return o;
    }
};

TEST_F(ParticleTest, GroupsSpawnMoveHideAtTheirLifeAndTheDrainedEmitterDeletesItself)
{
    eld::ImpParticleDS* e = make(MovingParticles(2, 3, 2, 3), SolidAnim(31, 0, 0, 31));
    ASSERT_EQ(e->particleCount(), 6u);  // trail 0: heads only
    const ds::sys3d::ParticleRecord* eng = e->engineParticles();
    frame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(eng[i].cullMode, 3) << i;
        EXPECT_EQ(eng[i].x, 4096) << i;
        EXPECT_EQ(eng[i].red, 31);
        EXPECT_EQ(eng[i].alpha, 31);
        EXPECT_EQ(eng[i].halfWidth, 4096);
        EXPECT_EQ(eng[3 + i].cullMode, 0) << i;
    }
    frame();
    EXPECT_EQ(eng[0].x, 8192);
    EXPECT_EQ(eng[3].x, 4096);
    EXPECT_EQ(e->phase(), 1);
    frame();  // group 0 reaches its life: hidden
    EXPECT_EQ(eng[0].cullMode, 0);
    EXPECT_EQ(eng[3].cullMode, 3);
    frame();
    frame();
    EXPECT_TRUE(e->isActive());
    frame();  // group 1 dies: the emitter queues its end
    EXPECT_FALSE(e->isActive());
    EXPECT_EQ(server.getObjectCount(), 1u);
    frame();  // finish
    EXPECT_EQ(e->element(), nullptr);
    frame();  // delete
    EXPECT_EQ(server.getObjectCount(), 0u);
}

TEST_F(ParticleTest, ColoursAreClampedBeforeTheTrailStepAndTheLastFollowerGetsNone)
{
    ParticleParams p = MovingParticles(1, 1, 10, 10);
    p.flags = kTrails;
    p.trail = 3;
    p.trailEnd[0] = -8;  // red
    p.trailEnd[2] = -12;  // blue
    eld::ImpParticleDS* e = make(p, SolidAnim(40, 0, 20, 31));
    ASSERT_EQ(e->particleCount(), 4u);
    frame();
    const ds::sys3d::ParticleRecord* eng = e->engineParticles();
    // red 40 -> 31, end 23, step 2; blue 20, end 8, step 3.
    const u16 red[] = {31, 29, 27, 0};
    const u16 blue[] = {20, 17, 14, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(eng[i].red, red[i]) << i;
        EXPECT_EQ(eng[i].blue, blue[i]) << i;
    }
    // Followers take their predecessor's place and mode one frame later.
    EXPECT_EQ(eng[1].cullMode, 3);
    EXPECT_EQ(eng[2].cullMode, 0);
    frame();
    EXPECT_EQ(eng[1].x, 4096);
    EXPECT_EQ(eng[0].x, 8192);
    EXPECT_EQ(eng[2].cullMode, 3);
}

TEST_F(ParticleTest, TrailEndColoursPastEitherLimitAreClampedBeforeTheStepIsTaken)
{
    ParticleParams p = MovingParticles(1, 1, 10, 10);
    p.flags = kTrails;
    p.trail = 3;
    p.trailEnd[0] = 20;   // red 20 -> 40, clamped to 31
    p.trailEnd[1] = -30;  // green 10 -> -20, clamped to 0
    p.trailEnd[2] = 4;    // blue 6 -> 10, within the range
    p.trailEnd[3] = 10;   // alpha 28 -> 38, clamped to 31
    eld::ImpParticleDS* e = make(p, SolidAnim(20, 10, 6, 28));
    frame();
    const ds::sys3d::ParticleRecord* eng = e->engineParticles();
    // Steps over trail + 1 = 4: red -2.75, green 2.5, blue -1, alpha -0.75, truncated.
    struct Row {
        u16 red, green, blue;
        s16 alpha;
    } const rows[] = {{20, 10, 6, 28}, {22, 7, 7, 28}, {25, 5, 8, 29}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(eng[i].red, rows[i].red);
        EXPECT_EQ(eng[i].green, rows[i].green);
        EXPECT_EQ(eng[i].blue, rows[i].blue);
        EXPECT_EQ(eng[i].alpha, rows[i].alpha);
    }
}

TEST_F(ParticleTest, TheRampAddsRedGreenBlueAlphaToTheTracksRedBlueGreenAlphaFeeds)
{
    ParticleParams p = MovingParticles(1, 1, 10, 10);
    p.flags = kRamp;
    p.rampStart = 1;
    p.rampDuration = 2;
    p.rampEnd[0] = -10;
    p.rampEnd[1] = 4;
    p.rampEnd[2] = 2;
    p.rampEnd[3] = -6;
    eld::ImpParticleDS* e = make(p, SolidAnim(31, 10, 20, 30));
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    struct Row {
        u16 r, g, b;
        s16 a;
    } rows[] = {{31, 10, 20, 30}, {26, 12, 21, 27}, {21, 14, 22, 24}, {21, 14, 22, 24}};
    for (const Row& want : rows) {
        frame();
        EXPECT_EQ(h.red, want.r);
        EXPECT_EQ(h.green, want.g);
        EXPECT_EQ(h.blue, want.b);
        EXPECT_EQ(h.alpha, want.a);
    }
}

TEST_F(ParticleTest, ALoopingEmitterRestartsGroupZeroWhileAliveAndAfterStopDrainsAndDeletes)
{
    ParticleParams p = MovingParticles(2, 1, 2, 5);
    p.flags = kLoop;
    eld::ImpParticleDS* e = make(p, SolidAnim(31, 31, 31, 31));
    const ds::sys3d::ParticleRecord* eng = e->engineParticles();
    frame();
    frame();
    EXPECT_EQ(e->phase(), 0);  // restarted
    EXPECT_EQ(e->spawned(), 0);
    EXPECT_EQ(eng[0].x, 8192);
    frame();  // group 0 starts afresh while still alive
    EXPECT_EQ(eng[0].x, 4096);
    EXPECT_EQ(e->group(0)->age, 1);
    e->stop();
    frame();  // this frame's update still restarts; the command pass then makes it stopping
    EXPECT_EQ(e->state(), eld::STATE_STOPPING);
    int frames = 0;
    bool restarted = false;
    while (server.getObjectCount() && frames < 50) {
        const u16 before = e->spawned();
        frame();
        if (server.getObjectCount() && e->spawned() < before) restarted = true;
        ++frames;
    }
    EXPECT_EQ(server.getObjectCount(), 0u);
    EXPECT_FALSE(restarted);
    // One more cycle (2 frames), the last group's life (5), its end queued, finished, deleted.
    EXPECT_EQ(frames, 9);
}

TEST_F(ParticleTest, AHeadWithAlphaZeroIsHiddenButKeepsMoving)
{
    eld::ImpParticleDS* e = make(MovingParticles(1, 1, 5, 5), SolidAnim(31, 31, 31, 0));
    frame();
    frame();
    EXPECT_EQ(e->engineParticles()[0].cullMode, 0);
    EXPECT_EQ(e->engineParticles()[0].x, 8192);
}

TEST(PolygonIdTest, IdsRun22To63ThenWrapTo21)
{
    eld::setPolygonIdCounter(21);
    for (u16 i = 22; i <= 63; ++i) EXPECT_EQ(eld::nextPolygonId(), i);
    EXPECT_EQ(eld::nextPolygonId(), 21);
    EXPECT_EQ(eld::nextPolygonId(), 22);
}

TEST_F(ParticleTest, PatternKeysSelectCellsRowByRowAndCellZeroIsTheOrigin)
{
    GroupAnim a = SolidAnim(31, 31, 31, 31);
    a.cellWidth = 8;
    a.cellHeight = 4;
    a.uOrigin = 2;
    a.vOrigin = 3;
    a.textureWidth = 32;  // four cells a row
    a.pattern = {{1, 0}, {2, 5}, {1, 0}};
    eld::ImpParticleDS* e = make(MovingParticles(1, 1, 20, 20), a);
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    struct Row {
        s32 s0, t0, s1, t1;
    } rows[] = {
        {2 << 12, 3 << 12, 10 << 12, 7 << 12},    // key 0, cell 0
        {10 << 12, 7 << 12, 18 << 12, 11 << 12},  // key 1, cell 5 = column 1, row 1
        {10 << 12, 7 << 12, 18 << 12, 11 << 12},
        {2 << 12, 3 << 12, 10 << 12, 7 << 12},  // key 2, cell 0
    };
    for (const Row& want : rows) {
        frame();
        EXPECT_EQ(h.s0, want.s0);
        EXPECT_EQ(h.t0, want.t0);
        EXPECT_EQ(h.s1, want.s1);
        EXPECT_EQ(h.t1, want.t1);
    }
}

TEST_F(ParticleTest, SizeKeysInterpolateOverTheKeysFramesAndHoldTheLastWithoutLoop)
{
    GroupAnim a = SolidAnim(31, 31, 31, 31);
    a.sizeFlags = 1u << 30;
    a.size = {{4, 0, 0}, {1, 4 * 4096, 2 * 4096}};
    ParticleParams p = MovingParticles(1, 1, 20, 20);
    p.sizeBase = 2048;  // half the group's size
    eld::ImpParticleDS* e = make(p, a);
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    const u16 widths[] = {2048, 4096, 6144, 8192, 8192, 8192};
    const u16 heights[] = {1024, 2048, 3072, 4096, 4096, 4096};
    for (int i = 0; i < 6; ++i) {
        frame();
        EXPECT_EQ(h.halfWidth, widths[i]) << i;
        EXPECT_EQ(h.halfHeight, heights[i]) << i;
    }
}

TEST_F(ParticleTest, RecordsThatDoNotFitTheirPackageOrBreakTheirRulesAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(efptool::RecordDesc&);
    } cases[] = {
        {"version", [](efptool::RecordDesc& r) { r.body[1] = 0x11; }},
        {"trail without trails", [](efptool::RecordDesc& r) { r.body[92] = 2; }},
        {"too many particles",
         [](efptool::RecordDesc& r) {
             r.body[35] = 0x02;  // 513 heads
             r.body[36] = 0xFF;  // 255 groups
         }},
        {"no texture", [](efptool::RecordDesc& r) { r.blockB.clear(); }},
        {"no animation", [](efptool::RecordDesc& r) { r.blockA.clear(); }},
        {"key count past the block", [](efptool::RecordDesc& r) { r.blockA[8] = 200; }},
        {"track offset past the block", [](efptool::RecordDesc& r) { r.blockA[21] = 0x40; }},
        {"not a texture", [](efptool::RecordDesc& r) { r.blockB[0] = 'X'; }},
    };
    for (const Case& c : cases) {
        efptool::RecordDesc r = ParticleRecord(0, MovingParticles(1, 1, 1, 1), SolidAnim(1, 2, 3, 4));
        c.spoil(r);
        // The texture comes last in the package: a block cut short sits at the end.
        add({r}, false);
        EXPECT_EQ(server.createObject(0, 0), nullptr) << c.name;
    }
}

}  // namespace

namespace {

using namespace eldtest;

TEST_F(KindsTest, LargeParticlesKeepHalfSizesAbove65535AndAreHiddenFromIsVisibleUntilShown)
{
    efptool::ParticleParams p;
    p.groups = 1;
    p.heads = 1;
    p.duration = 5;
    p.life = 5;
    p.sizeBase = 20 * 4096;  // the group's half size of one unit times twenty
    p.direction[2] = 4096;
    p.speedBase = 4096;
    p.accelDirection[2] = 4096;
    p.accelBase = 64;  // applied to the group's vector and again per head: 64 * 64 / 4096 = 1
    p.swirlRadius = 8 * 4096;  // not read by the large kind
    add({LargeRecord(0, p, SolidAnim(31, 0, 0, 31, 4096))});
    auto* e = dynamic_cast<eld::ImpParticleLargeDS*>(server.createObject(0, 0));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isActive());
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->element()->visible, 1);
    frame();
    const ds::sys3d::LargeParticleRecord& h = e->largeEngineParticles()[0];
    EXPECT_EQ(h.scaleX, 20 * 4096);
    EXPECT_EQ(h.scaleY, 20 * 4096);
    EXPECT_EQ(h.x, 0);
    EXPECT_EQ(h.z, 4096 + 1);
    frame();
    EXPECT_EQ(h.z, 4096 + 1 + 4096 + 2);
    e->setVisible(true);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->element()->visible, 1);
}

TEST_F(KindsTest, GatheringHeadsFlyStraightInWithoutSpinAndStopExactlyAtTheOrigin)
{
    efptool::GatherParams p;
    p.groups = 1;
    p.heads = 8;
    p.duration = 40;
    p.life = 40;
    p.spread[0] = 10 * 4096;
    p.speed = 3 * 4096;
    p.accel = 1024;
    add({GatherRecord(0, p, SolidAnim(31, 31, 31, 31))});
    auto* e = dynamic_cast<eld::ImpParticleGatherDS*>(server.createObject(0, 0));
    ASSERT_NE(e, nullptr);
    frame();
    const ds::sys3d::ParticleRecord* eng = e->engineParticles();
    std::vector<Fixed32> last(8);
    for (int h = 0; h < 8; ++h) {
        EXPECT_EQ(eng[h].cullMode, 2) << h;
        last[h] = eng[h].x;
    }
    for (int f = 0; f < 10; ++f) {
        frame();
        for (int h = 0; h < 8; ++h) {
            EXPECT_EQ(eng[h].y, 0);
            EXPECT_EQ(eng[h].z, 0);
            // Closer every frame until it sits on the origin, never past it.
            if (last[h] > 0) {
                EXPECT_TRUE(eng[h].x >= 0 && eng[h].x < last[h]) << h << " " << eng[h].x;
            } else if (last[h] < 0) {
                EXPECT_TRUE(eng[h].x <= 0 && eng[h].x > last[h]) << h << " " << eng[h].x;
            } else {
                EXPECT_EQ(eng[h].x, 0);
            }
            last[h] = eng[h].x;
        }
    }
    for (int h = 0; h < 8; ++h) {
        EXPECT_EQ(eng[h].x, 0) << h;
        EXPECT_EQ(e->particle(h)->moving, 0) << h;
    }
}

// One head a group, 20 frames of life, spread along x only.
efptool::GatherParams OneGatheringHead(s32 spreadX, s32 speed, s32 accel)
{
    efptool::GatherParams p;
    p.duration = 20;
    p.life = 20;
    p.spread[0] = spreadX;
    p.speed = speed;
    p.accel = accel;
    return p;
}

// The head speeds up by the acceleration after each frame's move while short of the origin:
// steps of 1.0, 1.125 and 1.25 units.
TEST_F(KindsTest, AGatheringHeadGainsItsAccelerationAfterEachMove)
{
    constexpr s32 kSpread = 100 * 4096;
    RandomSeed(7);
    const s32 x0 = static_cast<s32>(ds::rand32(2 * kSpread)) - kSpread;
    ASSERT_GT(x0 < 0 ? -x0 : x0, 4 * 4096);
    RandomSeed(7);
    add({GatherRecord(0, OneGatheringHead(kSpread, 4096, 512), SolidAnim(31, 31, 31, 31))});
    auto* e = dynamic_cast<eld::ImpParticleGatherDS*>(server.createObject(0, 0));
    ASSERT_NE(e, nullptr);
    const s32 toward = x0 < 0 ? 1 : -1;
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    for (const s32 moved : {4096, 4096 + 4608, 4096 + 4608 + 5120}) {
        frame();
        EXPECT_EQ(h.x, x0 + toward * moved);
    }
}

// A spread of one raw unit can only put the head at -1 (a draw of 0 is drawn again), so at a
// speed of one raw unit it travels exactly its distance on its first frame: it stops there on
// the origin and is not carried on by the acceleration it would otherwise gain.
TEST_F(KindsTest, AGatheringHeadStopsOnTheFrameItsTravelReachesItsDistance)
{
    add({GatherRecord(0, OneGatheringHead(1, 1, 4096), SolidAnim(31, 31, 31, 31))});
    auto* e = dynamic_cast<eld::ImpParticleGatherDS*>(server.createObject(0, 0));
    ASSERT_NE(e, nullptr);
    const ds::sys3d::ParticleRecord& h = e->engineParticles()[0];
    for (int f = 0; f < 3; ++f) {
        frame();
        EXPECT_EQ(h.x, 0) << f;
        EXPECT_EQ(e->particle(0)->moving, 0) << f;
    }
}

TEST_F(KindsTest, AGatheringRecordWithNoSpreadIsRefusedRatherThanDrawnForever)
{
    efptool::GatherParams p;
    add({GatherRecord(0, p, SolidAnim(31, 31, 31, 31))}, false);
    p.spread[2] = 4096;
    add({GatherRecord(1, p, SolidAnim(31, 31, 31, 31))}, true);
    p.version = 0x1200;
    add({GatherRecord(2, p, SolidAnim(31, 31, 31, 31))}, false);
}

}  // namespace

namespace {

using namespace eldtest;

TEST_F(KindsTest, ATextureRecordRegistersOnceOnlyWhenSetUpAndReleasesItsKey)
{
    std::vector<u8> bytes = WhiteTexture();
    const ds::Texture tex(bytes.data(), bytes.size());
    EXPECT_FALSE(vram.registerTexture(tex));  // not set up yet
    ASSERT_TRUE(gl.setupTexture(tex));
    EXPECT_TRUE(vram.registerTexture(tex));
    EXPECT_FALSE(vram.registerTexture(tex));
    EXPECT_EQ(vram.textureCount(), 1u);
    vram.releaseTexture(tex);
    EXPECT_EQ(vram.textureCount(), 0u);
    EXPECT_FALSE(tex.isSetUp());
    vram.releaseTexture(tex);  // unknown now: ignored
}

}  // namespace
