// Sequences: the program's waits, spawns, offsets and stops; children kept across a loop;
// the end after a stop; children moved along straight and Hermite paths in each play mode;
// records whose program or paths do not fit are refused.
#include <gtest/gtest.h>

#include "efcfords/particle/eld_imp_particle.h"
#include "efcfords/sequence/eld_imp_sequence.h"
#include "tests/efcfords/kinds_fixture.h"

namespace {

using namespace eldtest;
using efptool::PathDesc;
using efptool::SeqInstr;

constexpr u32 kSeqId = 100;
constexpr u32 kLoopingChild = 0;  // effect ids of the resident table below
constexpr u32 kShortChild = 1;

efptool::RecordDesc SequenceRecord(u32 id, bool loop, const std::vector<SeqInstr>& program,
                                   const std::vector<PathDesc>& paths)
{
    efptool::RecordDesc r;
    r.key = efptool::SequenceKey();
    r.id = id;
    r.body = efptool::WriteSequenceBody(loop, program);
    r.selfRelativeAt = 0;
    r.selfRelativeBlock = efptool::WritePathTable(paths);
    return r;
}

PathDesc Still() { return {0, 0x10, {{0, 0, 0, 0}}, {}}; }

// Two straight segments (0,0,0) -> (10,0,0) over 4 frames, then -> (10,20,0) over 2.
PathDesc TwoSegments(u32 mode, bool hermite = false)
{
    PathDesc p;
    p.totalLength = 6;
    p.flags = (hermite ? 1u : 0u) | (mode << 1);
    const s32 u = 4096;
    p.rows = {{0, 0, 0, 0}, {10 * u, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
              {10 * u, 0, 0, 0}, {10 * u, 20 * u, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    p.times = {0, 4};
    return p;
}

class SequenceTest : public KindsTest {
protected:
    void load(bool loop, const std::vector<SeqInstr>& program, const std::vector<PathDesc>& paths)
    {
        efptool::ParticleParams looping;
        looping.flags = 1;
        looping.duration = 4;
        looping.life = 4;
        efptool::ParticleParams shortLived;
        shortLived.duration = 1;
        shortLived.life = 1;
        add({ParticleRecord(10, looping, SolidAnim(31, 0, 0, 31)), ParticleRecord(11, shortLived, SolidAnim(0, 31, 0, 31)),
             SequenceRecord(kSeqId, loop, program, paths)});
        table = efptool::WriteIdTable({{10}, {11}, {kSeqId}});
        ASSERT_TRUE(server.setResidentTable(table.data(), static_cast<u32>(table.size())));
        seq = dynamic_cast<eld::ImpSequenceDS*>(server.createObject(2, 0));
        ASSERT_NE(seq, nullptr);
    }
    FixedVec3 childPosition(u32 track)
    {
        FixedVec3 p{};
        seq->track(track)->child->getPosition(&p.x, &p.y, &p.z);
        return p;
    }

    std::vector<u8> table;
    eld::ImpSequenceDS* seq = nullptr;
};

TEST_F(SequenceTest, AWaitOfZeroGoesOnInTheSameFrameAndAWaitHoldsItsFrames)
{
    load(false, {efptool::SeqWait(0), efptool::SeqSpawn(kLoopingChild, 0, 0, 0, 0, 1, 0), efptool::SeqWait(3),
                 efptool::SeqSpawn(kLoopingChild, 0, 0, 0, 0, 2, 0), efptool::SeqEnd()},
         {Still()});
    frame();
    EXPECT_EQ(seq->trackCount(), 1u);
    EXPECT_EQ(seq->tagAt(0), 1u);
    frame();
    frame();
    EXPECT_EQ(seq->trackCount(), 1u);
    frame();
    EXPECT_EQ(seq->trackCount(), 2u);
    EXPECT_EQ(seq->tagAt(1), 2u);
    EXPECT_EQ(seq->state(), eld::STATE_ENDING);  // the program ran out
}

TEST_F(SequenceTest, ALoopingSequenceKeepsItsLoopingChildrenAndRemakesEndedOnes)
{
    load(true, {efptool::SeqSpawn(kLoopingChild, 0, 0, 0, 0, 1, 0), efptool::SeqSpawn(kShortChild, 0, 0, 0, 0, 2, 0),
                efptool::SeqWait(6), efptool::SeqEnd()},
         {Still()});
    frame();
    EXPECT_EQ(server.getObjectCount(), 3u);
    eld::IObject* looping = seq->track(0)->child;
    for (int i = 0; i < 7; ++i) frame();
    // Second pass: the short child had ended and is made again; the looping one carries on.
    EXPECT_EQ(seq->track(0)->child, looping);
    EXPECT_EQ(seq->trackCount(), 2u);
    EXPECT_EQ(seq->tagAt(1), 2u);
    EXPECT_EQ(server.getObjectCount(), 3u);
}

TEST_F(SequenceTest, StopEndsTheProgramStopsTheChildrenAndTheSequenceDeletesItselfAfterThem)
{
    load(true, {efptool::SeqSpawn(kLoopingChild, 0, 0, 0, 0, 1, 0), efptool::SeqWait(2), efptool::SeqEnd()}, {Still()});
    frame();
    seq->stop();
    frame();  // the command pass makes it stopping
    EXPECT_EQ(seq->state(), eld::STATE_STOPPING);
    server.update();
    EXPECT_EQ(seq->state(), eld::STATE_ENDING);
    server.processCommands();
    int frames = 0;
    while (server.getObjectCount() && frames < 40) {
        frame();
        ++frames;
    }
    EXPECT_EQ(server.getObjectCount(), 0u);
}

TEST_F(SequenceTest, StopChildByTagAndUnknownTagsDoNothing)
{
    load(false, {efptool::SeqSpawn(kLoopingChild, 0, 0, 0, 0, 7, 0), efptool::SeqWait(2), efptool::SeqStopChild(9),
                 efptool::SeqWait(2), efptool::SeqStopChild(7), efptool::SeqWait(50), efptool::SeqEnd()},
         {Still()});
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(seq->track(0)->child->state(), eld::STATE_RUNNING);
    frame();
    frame();
    EXPECT_EQ(seq->track(0)->child->state(), eld::STATE_STOPPING);
}

// Child positions along the two-segment path in each play mode, frame by frame (units of
// 1/4096 after the spawn frame, which places the child at t = 0).
TEST_F(SequenceTest, PlayModesHoldReturnOrLoop)
{
    const s32 u = 4096;
    struct Case {
        u32 mode;
        std::vector<FixedVec3> xs;
    } cases[] = {
        // once: 2.5 units a frame, then 10 units a frame upwards, then held at the end
        {2, {{10240, 0, 0}, {20480, 0, 0}, {30720, 0, 0}, {10 * u, 0, 0}, {10 * u, 10 * u, 0}, {10 * u, 20 * u, 0},
             {10 * u, 20 * u, 0}, {10 * u, 20 * u, 0}}},
        // back and forth: after the forward pass the last segment is walked back
        {4, {{10240, 0, 0}, {20480, 0, 0}, {30720, 0, 0}, {10 * u, 0, 0}, {10 * u, 10 * u, 0}, {10 * u, 20 * u, 0},
             {10 * u, 10 * u, 0}, {10 * u, 0, 0}}},
        // loop: back to the start of the path
        {8, {{10240, 0, 0}, {20480, 0, 0}, {30720, 0, 0}, {10 * u, 0, 0}, {10 * u, 10 * u, 0}, {10 * u, 20 * u, 0},
             {10240, 0, 0}, {20480, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        load(false, {efptool::SeqSpawn(kLoopingChild, 0, 0, 0, 0, 1, 0), efptool::SeqWait(100), efptool::SeqEnd()},
             {TwoSegments(c.mode)});
        frame();
        EXPECT_EQ(childPosition(0).x, 0);
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            frame();
            const FixedVec3 p = childPosition(0);
            EXPECT_EQ(p.x, c.xs[i].x) << i;
            EXPECT_EQ(p.y, c.xs[i].y) << i;
        }
        server.destroyAllObjects();
        server.unregisterAll();
    }
}

TEST(SequencePathTest, HermiteEndsAreExactAndTheMiddleFollowsTheBasis)
{
    PathDesc d = TwoSegments(2, true);
    d.rows[2] = {40960, 0, 0, 0};  // start tangent
    d.rows[3] = {0, 40960, 0, 0};  // end tangent
    const std::vector<u8> table = efptool::WritePathTable({d});
    eld::SequencePath p;
    p.base = table.data() + eld::rd32(table.data() + 16);
    p.rows = 8;
    p.keys = 2;
    p.flags = d.flags;
    p.points = p.base + 16;
    const FixedVec3 a = eld::pathPoint(p, 0, 0), b = eld::pathPoint(p, 0, 4096), m = eld::pathPoint(p, 0, 2048);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(b.x, 40960);
    EXPECT_EQ(b.y, 0);
    // f = 1/2: h = (1/2, 1/2, 1/8, -1/8): x = 10/2 + 10/8 = 6.25, y = -10/8 = -1.25 units.
    EXPECT_EQ(m.x, 25600);
    EXPECT_EQ(m.y, -5120);
    EXPECT_EQ(m.z, 0);
}

TEST_F(SequenceTest, AnOffsetMovesTheBaseOfRelativePathsAndTheSequencePositionCarriesIt)
{
    load(false, {efptool::SeqSpawn(kLoopingChild, 0, 0, 0, 0, 1, 0), efptool::SeqOffset(1.5f, 0, -2.0f),
                 efptool::SeqWait(100), efptool::SeqEnd()},
         {Still()});
    frame();
    frame();
    FixedVec3 p = childPosition(0);
    EXPECT_EQ(p.x, 6144);
    EXPECT_EQ(p.z, -8192);
    const FixedVec3 at{4096, 8192, 0};
    seq->setPosition(&at);
    frame();
    p = childPosition(0);
    EXPECT_EQ(p.x, 4096 + 6144);
    EXPECT_EQ(p.y, 8192);
}

// The effect manager hides and moves a sequence through the object's interface: the flag
// reaches the children it has and the ones it makes later; the three-value position form
// moves the track bases like the vector form.
TEST_F(SequenceTest, VisibilityReachesPresentAndLaterChildrenAndThreeValuePositionMovesThem)
{
    load(false, {efptool::SeqSpawn(kLoopingChild, 0, 0, 0, 0, 1, 0), efptool::SeqWait(2),
                 efptool::SeqSpawn(kLoopingChild, 0, 0, 0, 0, 2, 0), efptool::SeqWait(100), efptool::SeqEnd()},
         {Still()});
    frame();
    ASSERT_EQ(seq->trackCount(), 1u);
    EXPECT_TRUE(seq->track(0)->child->isVisible());
    seq->setVisible(false);
    EXPECT_FALSE(seq->isVisible());
    EXPECT_FALSE(seq->track(0)->child->isVisible());
    frame();
    frame();
    ASSERT_EQ(seq->trackCount(), 2u);
    EXPECT_FALSE(seq->track(1)->child->isVisible());
    seq->setVisible(true);
    EXPECT_TRUE(seq->track(0)->child->isVisible());
    EXPECT_TRUE(seq->track(1)->child->isVisible());

    const Fixed32 x = 3 * 4096, y = -5 * 4096, z = 7 * 4096;
    seq->setPosition(&x, &y, &z);
    Fixed32 gx = 0, gy = 0, gz = 0;
    seq->getPosition(&gx, &gy, &gz);
    EXPECT_EQ(gx, x);
    EXPECT_EQ(gy, y);
    EXPECT_EQ(gz, z);
    frame();
    for (u32 track : {0u, 1u}) {
        const FixedVec3 p = childPosition(track);
        EXPECT_EQ(p.x, x) << track;
        EXPECT_EQ(p.y, y) << track;
        EXPECT_EQ(p.z, z) << track;
    }
}

TEST_F(KindsTest, SequenceRecordsWhoseProgramOrPathsDoNotFitAreRefused)
{
    struct Case {
        const char* name;
        std::vector<SeqInstr> program;
        std::vector<PathDesc> paths;
    } cases[] = {
        {"no end", {efptool::SeqWait(1)}, {Still()}},
        {"unknown opcode", {{9, {}}, efptool::SeqEnd()}, {Still()}},
        {"path index past the table", {efptool::SeqSpawn(0, 0, 0, 0, 0, 1, 5000), efptool::SeqEnd()}, {Still()}},
        {"rows not a multiple of four",
         {efptool::SeqSpawn(0, 0, 0, 0, 0, 1, 0), efptool::SeqEnd()},
         {PathDesc{4, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {0}}}},
        {"no rows", {efptool::SeqSpawn(0, 0, 0, 0, 0, 1, 0), efptool::SeqEnd()}, {PathDesc{}}},
    };
    for (const Case& c : cases) {
        HeapPackage p = ToHeap(efptool::WritePackage({SequenceRecord(1, false, c.program, c.paths)}));
        owned.push_back(p);
        EXPECT_FALSE(server.registerEfp(p.data, p.size)) << c.name;
    }
    // A path whose key times run past the package.
    std::vector<u8> bytes = efptool::WritePackage({SequenceRecord(1, false, {efptool::SeqSpawn(0, 0, 0, 0, 0, 1, 0),
                                                                             efptool::SeqEnd()},
                                                                  {TwoSegments(2)})});
    bytes.resize(bytes.size() - 8);
    HeapPackage cut = ToHeap(bytes);
    owned.push_back(cut);
    EXPECT_FALSE(server.registerEfp(cut.data, cut.size));
}

}  // namespace
