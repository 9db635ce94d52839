// Motions: playing from a frame, the waits, the motion queue and its relations, the speed.
#include "tests/user/event/cast/character_fixture.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/character_motion_commands.h"

namespace {

using chartest::Cast;
using chartest::fakeModels;
using evtest::Mark;
using evtest::probeLog;
using Marks = std::vector<int>;
using orvtool::ScriptAssembler;

// Checks the motion commands by looking at the fake models, the character's motion queue and the
// marks that a script leaves once it gets past a wait. A script blocked by a wait leaves no mark,
// so an empty mark list after Run means that it is still waiting. The queue tests write the
// queue's fields directly before running a command, to give it a known starting state.
constexpr u16 kNpc = 21;
constexpr u16 kReservedId = 16384;

class CharacterMotionTest : public chartest::CharacterCommandTest {
protected:
    void SetUp() override
    {
        CharacterCommandTest::SetUp();
        setCast({Cast("n000_00", 5), Cast("n021", kNpc)});
        Run([](ScriptAssembler& a) { a.op(evt::kOpBootCharacter).u16v(kNpc).u8v(0); });
        npc = character(1);
        model = npc->modelIndex;
    }
    object::CharacterObject* npc = nullptr;
    s32 model = -1;
};

TEST_F(CharacterMotionTest, StartFromAFrameAndWaitForTheEnd)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpBindMotion).u16v(kNpc).str("f021");
        a.op(evt::kOpStartMotion).u16v(kNpc).u32v(0).u32v(1).u16v(6).u16v(12);
        a.op(evt::kOpEndMotion).u16v(kNpc);
        Mark(a, 1);
    });
    EXPECT_EQ(fakeModels().getMotionCount(model), 1);
    EXPECT_EQ(fakeModels().getLastStartedMotion(model), 0);
    EXPECT_EQ(fakeModels().getLastBlendFrames(model), 6);
    EXPECT_EQ(fakeModels().getMotionFrame(model), 12);
    // Only the scripts run here, so the wait is tested again on each frame while nothing updates
    // the character.
    for (int i = 0; i < 3; ++i) rig.frame();
    EXPECT_TRUE(probeLog().marks.empty());  // a looping motion never ends by itself
    fakeModels().setMotionEndForTest(model, true);
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{1});
    Run([](ScriptAssembler& a) { a.op(evt::kOpRemoveMotion).u16v(kNpc).str("f021"); });
    EXPECT_EQ(fakeModels().getMotionCount(model), 0);
    // Nobody to wait for: no wait.
    fakeModels().setMotionEndForTest(model, false);
    // Marks from the earlier script would otherwise still be in the list and hide whether this one
    // passed its wait.
    probeLog().marks.clear();
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpEndMotion).u16v(kReservedId);
        Mark(a, 2);
    });
    EXPECT_EQ(probeLog().marks, (Marks{2}));
}

TEST_F(CharacterMotionTest, QueueEntryZeroResetsTheQueueAndOthersKeepIt)
{
    object::StockMotionPlayer& q = npc->motionQueue;
    // Motion 77 is queued by neither script, so an entry that still holds it has not been touched.
    for (auto& e : q.entries) e = {0, 77, 9, 99, 1};
    q.next = 5;
    // The operands after the character are the motion, the flags, the blend frames, the wait and
    // the entry number. Flags 7 switch on both loop and playOnce, and flags 0 leave both off.
    Run([](ScriptAssembler& a) { a.op(evt::kOpStartMotionQueue).u16v(kNpc).u32v(1001).u32v(7).u16v(3).u16v(0).u16v(3); });
    EXPECT_EQ(q.next, 5);  // entry 3 alone keeps the position and the other entries
    EXPECT_EQ(q.entries[2].motionId, 77);
    EXPECT_EQ(q.entries[3].loop, 1);
    EXPECT_EQ(q.entries[3].playOnce, 1);
    EXPECT_EQ(q.entries[3].motionId, 1001);
    EXPECT_EQ(q.entries[3].blendFrames, 3);
    EXPECT_EQ(q.entries[3].wait, 0);

    Run([](ScriptAssembler& a) { a.op(evt::kOpStartMotionQueue).u16v(kNpc).u32v(1002).u32v(0).u16v(4).u16v(30).u16v(0); });
    EXPECT_EQ(q.next, 0);
    EXPECT_EQ(q.entries[0].loop, 0);
    EXPECT_EQ(q.entries[0].playOnce, 0);
    EXPECT_EQ(q.entries[0].motionId, 1002);
    EXPECT_EQ(q.entries[0].blendFrames, 4);
    EXPECT_EQ(q.entries[0].wait, 30);
    // Writing entry 0 starts a new queue, so the remaining entries, including the 1001 stored in
    // entry 3, return to their empty state with motion -1.
    for (int i = 1; i < object::StockMotionPlayer::kEntries; ++i) {
        EXPECT_EQ(q.entries[i].loop, 1) << i;
        EXPECT_EQ(q.entries[i].playOnce, 0) << i;
        EXPECT_EQ(q.entries[i].motionId, -1) << i;
        EXPECT_EQ(q.entries[i].blendFrames, 5) << i;
        EXPECT_EQ(q.entries[i].wait, -1) << i;
    }
}

TEST_F(CharacterMotionTest, TheQueueWaitRelations)
{
    // Relation 2 waits while the position is below n: 1 against 2 waits and 2 against 2 does not.
    // Relation 3 also waits on equality and lets go at 3. The comparison is signed, since position
    // -1 waits against 0, and the unknown relation 7 does not wait at all.
    const struct {
        s32 position;
        u8 n;
        u32 relation;
        bool waits;
    } rows[] = {
        {3, 2, 0, true},  {2, 2, 0, false}, {2, 2, 1, true},  {1, 2, 1, false}, {1, 2, 2, true},
        {2, 2, 2, false}, {2, 2, 3, true},  {3, 2, 3, false}, {2, 2, 4, true},  {3, 2, 4, false},
        {2, 2, 5, false}, {0, 9, 7, false}, {-1, 0, 2, true}, {8, 7, 0, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(evt::morvoQueueWaits(r.position, r.n, r.relation), r.waits)
            << r.position << " " << int{r.n} << " " << r.relation;
        // Each row is checked twice, first through the function alone and then through a script
        // that reads the position from the queue.
        npc->motionQueue.next = r.position;
        Run([&](ScriptAssembler& a) {
            a.op(evt::kOpEndMotionQueue).u16v(kNpc).u8v(r.n).u32v(r.relation);
            Mark(a, 1);
        });
        EXPECT_EQ(probeLog().marks.empty(), r.waits) << r.position << " " << int{r.n} << " " << r.relation;
        probeLog().marks.clear();
    }
}

TEST_F(CharacterMotionTest, SpeedPassesThroughSinglePrecision)
{
    // A float holds 24 significant bits, so 0x01000001, which needs 25, loses its last bit. The
    // operand is read as signed, which makes 0xFFFFF000 -4096.
    const struct {
        u32 speed;
        Fixed32 applied;
    } rows[] = {{2048, 2048}, {4096, 4096}, {0x01000001u, 0x01000000}, {0xFFFFF000u, -4096}};
    for (const auto& r : rows) {
        Run([&](ScriptAssembler& a) { a.op(evt::kOpSetMotionSpeed).u16v(kNpc).u32v(r.speed); });
        EXPECT_EQ(fakeModels().getMotionSpeed(model), r.applied) << r.speed;
    }
}

}  // namespace
