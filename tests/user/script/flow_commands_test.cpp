// The flow-control commands: conditional forms, flags, counters and thread tests.
#include <gtest/gtest.h>

#include <climits>

#include "tests/user/script/script_rig.h"
#include "user/script/flow_commands.h"

namespace {

using evt::CounterManager;
using evt::FlagManager;
using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// One entry (id 1, section B) whose code the caller writes; runs one frame.
template <typename Body>
Marks RunOnce(ScriptRig& rig, Body body, int frames = 1)
{
    ScriptAssembler a(3, 1);
    // Taken before body() writes anything, so the entry starts at the body's first command. The
    // body has to end its section itself.
    const u32 code = a.here();
    body(a);
    a.setEntry(0, 1, kNone, code, kNone);
    // Set-up clears flag bank 2 but keeps banks 0 and 1 and the counters, so callers can prepare
    // those before calling this.
    rig.setup(a.build());
    rig.start(1);
    for (int i = 0; i < frames; ++i) rig.frame();
    return probeLog().marks;
}

TEST(FlowCommandsTest, CompareCounterJumpRelations)
{
    // The counter is 5. Relation 0 jumps when it is greater than the value, 1 when equal, 2 when
    // less and 5 when different. Relations 3 and 4 jump on an equal value and not on a lower one,
    // and 6 and 7 do not jump. The rows with -6 and INT_MIN need a signed comparison: read as
    // unsigned, both values would be above 5 and turn the result around.
    const struct {
        u32 relation;
        s32 value;
        bool jumps;
    } cases[] = {
        {0, 4, true},  {0, 5, false}, {1, 5, true},  {1, 6, false}, {2, 6, true},  {2, 5, false},
        {3, 5, true},  {3, 4, false}, {4, 5, true},  {4, -5, false}, {5, 4, true}, {5, 5, false},
        {6, 5, false}, {7, 4, false}, {0, -6, true}, {2, INT_MIN, false},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        CounterManager::set(0u, 7u, 5);
        const Marks marks = RunOnce(rig, [&](ScriptAssembler& a) {
            a.op(evt::kOpCompareCounterJump).u16v(0).u16v(7).u32v(c.relation).u32v(static_cast<u32>(c.value));
            // The target lies further on and is not known yet, so a hole is left and patched once
            // its offset is reached. Mark 1 means the command fell through, mark 2 that it jumped.
            const u32 target = a.hole();
            Mark(a, 1);
            End(a);
            a.patch(target, a.here());
            Mark(a, 2);
            End(a);
        });
        EXPECT_EQ(marks, c.jumps ? Marks{2} : Marks{1}) << c.relation << " " << c.value;
    }
}

TEST(FlowCommandsTest, FlagCommandsUseTheAliasAndToggle)
{
    ScriptRig rig;
    RunOnce(rig, [](ScriptAssembler& a) {
        // Bank 10 is another name for bank 2, so flag 5 is later found on in bank 2.
        a.op(evt::kOpSetFlag).u16v(10).u16v(5);
        a.op(evt::kOpToggleFlag).u16v(1).u16v(999);
        // Toggled twice, flag 3 ends up off again.
        a.op(evt::kOpToggleFlag).u16v(0).u16v(3);
        a.op(evt::kOpToggleFlag).u16v(0).u16v(3);
        a.op(evt::kOpSetFlag).u16v(0).u16v(4);
        // Clears flag 4 of bank 2 only; flag 4 of bank 0, set just before, must stay on.
        a.op(evt::kOpClearFlag).u16v(2).u16v(4);
        End(a);
    });
    EXPECT_TRUE(FlagManager::isOn(2, 5));
    EXPECT_TRUE(FlagManager::isOn(1, 999));
    EXPECT_FALSE(FlagManager::isOn(0, 3));
    EXPECT_TRUE(FlagManager::isOn(0, 4));
    // Toggling through the alias turns the flag off again in bank 2.
    EXPECT_EQ(FlagManager::toggle(10, 5), 0);
    EXPECT_FALSE(FlagManager::isOn(2, 5));
}

TEST(FlowCommandsTest, CounterArithmeticAndTheOverlappingBanks)
{
    ScriptRig rig;
    RunOnce(rig, [](ScriptAssembler& a) {
        // A slot is three times the bank plus the index, so bank 1 index 0 and bank 0 index 3 are
        // the same counter. Setting 7 through one and adding 1 through the other gives 8 from
        // both.
        a.op(evt::kOpSetCounter).u16v(1).u16v(0).u32v(7);  // slot 3
        a.op(evt::kOpIncCounter).u16v(0).u16v(3);
        // Addition wraps in 32 bits: 0x7FFFFFFF plus 2 is 0x80000001, which is INT_MIN + 1.
        a.op(evt::kOpSetCounter).u16v(0).u16v(10).u32v(0x7FFFFFFF);
        a.op(evt::kOpAddCounter).u16v(0).u16v(10).u32v(2);
        // The full product is 0x100000004; only the low 32 bits remain, which is 4.
        a.op(evt::kOpSetCounter).u16v(0).u16v(11).u32v(0x40000001);
        a.op(evt::kOpMulCounter).u16v(0).u16v(11).u32v(4);
        // Division rounds toward zero, so -7 by 2 gives -3 and not -4.
        a.op(evt::kOpSetCounter).u16v(0).u16v(12).u32v(static_cast<u32>(-7));
        a.op(evt::kOpDivCounter).u16v(0).u16v(12).u32v(2);
        a.op(evt::kOpSetCounter).u16v(0).u16v(13).u32v(9);
        a.op(evt::kOpDivCounter).u16v(0).u16v(13).u32v(0);
        // INT_MIN divided by -1 does not fit in 32 bits and would be undefined in plain C++; the
        // command leaves INT_MIN.
        a.op(evt::kOpSetCounter).u16v(0).u16v(14).u32v(0x80000000);
        a.op(evt::kOpDivCounter).u16v(0).u16v(14).u32v(0xFFFFFFFF);
        a.op(evt::kOpDecCounter).u16v(33).u16v(0);  // slot 99
        End(a);
    });
    EXPECT_EQ(CounterManager::get(0u, 3u), 8);
    EXPECT_EQ(CounterManager::get(1u, 0u), 8);
    EXPECT_EQ(CounterManager::get(0u, 10u), INT_MIN + 1);
    EXPECT_EQ(CounterManager::get(0u, 11u), 4);
    EXPECT_EQ(CounterManager::get(0u, 12u), -3);
    EXPECT_EQ(CounterManager::get(0u, 13u), 9);  // a division by 0 is refused
    EXPECT_EQ(CounterManager::get(0u, 14u), INT_MIN);
    EXPECT_EQ(CounterManager::get(0u, 99u), -1);
}

TEST(FlowCommandsTest, FlagWaitsTestTheSameCommandEveryFrame)
{
    ScriptRig rig;
    ScriptAssembler a(3, 1);
    const u32 code = a.here();
    // Set-up has cleared bank 2, so the thread has to wait here.
    a.op(evt::kOpWaitFlagOn).u16v(2).u16v(8);
    Mark(a, 1);
    a.op(evt::kOpWaitFlagOff).u16v(10).u16v(8);
    Mark(a, 2);
    End(a);
    a.setEntry(0, 1, kNone, code, kNone);
    rig.setup(a.build());
    rig.start(1);
    rig.frame();
    rig.frame();
    // After two frames the pc is still on the wait command itself, which is how the flag gets
    // tested again each frame.
    EXPECT_EQ(rig.threads().liveThread(0)->pc, code);
    FlagManager::set(2, 8);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1}));
    // The wait takes 6 bytes and the mark 4, so the thread now stands on the second wait. That one
    // watches the same flag through bank 10.
    EXPECT_EQ(rig.threads().liveThread(0)->pc, code + 10);
    FlagManager::clear(2, 8);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2}));
}

TEST(FlowCommandsTest, FailedConditionsGoOnBehindAllOperands)
{
    ScriptRig rig;
    FlagManager::set(0, 1);
    const Marks marks = RunOnce(rig, [](ScriptAssembler& a) {
        // The flag is on, so no call is made and the label must not be looked up. Going on at the
        // wrong offset would read the operands as commands.
        a.op(evt::kOpCallIfFlagOff).u16v(0).u16v(1).u32v(0).u32v(77);  // label 77 does not exist
        Mark(a, 1);
        a.op(evt::kOpJumpIfFlagOn).u16v(0).u16v(2).u32v(0);
        Mark(a, 2);
        a.op(evt::kOpEndSectionIfFlagOff).u16v(0).u16v(1);
        Mark(a, 3);
        // The first condition that holds. The call runs label 8, which makes mark 4 and returns,
        // so 4 comes before 5 in the log.
        a.op(evt::kOpCallIfFlagOn).u16v(0).u16v(1).u32v(0).u32v(8);
        Mark(a, 5);
        // Without this end the thread would run on into label 8 and mark 4 a second time.
        a.op(evt::kOpEndSectionIfFlagOn).u16v(0).u16v(1);
        a.label(8);
        Mark(a, 4);
        // The flag is on, so this return is passed over and the next one is taken.
        a.op(evt::kOpReturnIfFlagOff).u16v(0).u16v(1);
        a.op(evt::kOpReturnIfFlagOn).u16v(0).u16v(1);
    });
    EXPECT_EQ(marks, (Marks{1, 2, 3, 4, 5}));
    EXPECT_EQ(rig.threads().liveCount(), 0u);
}

TEST(FlowCommandsTest, ThreadCommandsAndTheTestIdForm)
{
    ScriptRig rig;
    ScriptAssembler a(3, 3);
    const u32 waits = a.here();
    a.op(evt::kOpWaitFrame).u16v(10);
    End(a);
    const u32 tester = a.here();
    a.op(evt::kOpStartThread).u16v(4);
    // 0x4005 is read as entry 4, which was just started, so the jump is taken and mark 99 is
    // skipped.
    a.op(evt::kOpJumpIfThreadRunning).u16v(0x4005);
    const u32 running = a.hole();
    Mark(a, 99);
    a.patch(running, a.here());
    Mark(a, 1);
    // 0xC000 also means entry 4. It is running, so the stopped test fails and mark 2 follows
    // instead of 97.
    a.op(evt::kOpJumpIfThreadStopped).u16v(0xC000);
    const u32 stopped = a.hole();
    Mark(a, 2);
    // Ending entry 4 sends it to its section C, where mark 40 is made after the tester has
    // finished with mark 3.
    a.op(evt::kOpEndThread).u16v(4);
    Mark(a, 3);
    End(a);
    a.patch(stopped, a.here());
    Mark(a, 97);
    End(a);
    const u32 sectionC = a.here();
    Mark(a, 40);
    End(a);
    a.setEntry(0, 4, kNone, waits, sectionC);
    a.setEntry(1, 1, kNone, tester, kNone);
    a.setEntry(2, 0x4005, kNone, waits, kNone);  // never started: the tests mean entry 4
    rig.setup(a.build());
    rig.start(1);
    rig.frame();
    // Entry 4, started behind the tester, runs its section C in the same frame.
    EXPECT_EQ(probeLog().marks, (Marks{1, 2, 3, 40}));
}

// The thread tests read ids of 0x4000 and above as entry 4; starts and ends take ids as
// they are.
TEST(FlowCommandsTest, ThreadTestIdsFromTheAliasBaseMeanEntryFour)
{
    ScriptRig rig;
    ScriptAssembler a(3, 4);
    const u32 waits = a.here();
    a.op(evt::kOpWaitFrame).u16v(10);
    End(a);
    const u32 tester = a.here();
    // Starting takes the id as it is, so this runs the entry 0x4001 and not entry 4.
    a.op(evt::kOpStartThread).u16v(0x4001);
    // The mark is the position in this array. Entry 4 is running, so 0x4000 and above and 4 itself
    // jump over their marks. That leaves position 0 (0x3FFF) and position 6 (id 5), both of which
    // are stopped.
    const u16 ids[] = {0x3FFF, 0x4000, 0x4001, 0x8000, 0xFFFF, 4, 5};
    for (u16 i = 0; i < 7; ++i) {
        a.op(evt::kOpJumpIfThreadRunning).u16v(ids[i]);
        const u32 skip = a.hole();
        Mark(a, i);  // marked when the test finds the thread stopped
        a.patch(skip, a.here());
    }
    End(a);
    a.setEntry(0, 4, kNone, waits, kNone);
    a.setEntry(1, 0x3FFF, kNone, waits, kNone);  // never started
    a.setEntry(2, 0x4001, kNone, waits, kNone);
    a.setEntry(3, 1, kNone, tester, kNone);
    rig.setup(a.build());
    rig.start(4);
    rig.start(1);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{0, 6}));
    EXPECT_TRUE(rig.threads().isThreadRunning(3, 0x4001));
}

TEST(FlowCommandsTest, EmptyRowsAreTwoByteCommands)
{
    ScriptRig rig;
    const Marks marks = RunOnce(rig, [](ScriptAssembler& a) {
        // Each of these is an opcode without operands. If one took more than its two bytes, the
        // mark behind it would be missed.
        for (u16 op : {0, 1, 2, 3, 4, 350, 462}) a.op(op);
        Mark(a, 1);
        a.op(0).op(0).op(evt::kOpEndSection);
    });
    EXPECT_EQ(marks, (Marks{1}));
    EXPECT_EQ(rig.threads().liveCount(), 0u);
}

TEST(FlowCommandsTest, FlagJumpsTakeTheirTargetOnlyWhenTheFlagMatches)
{
    const struct {
        u16 op;
        bool flagOn;
        bool jumps;
    } cases[] = {
        {evt::kOpJumpIfFlagOn, true, true},
        {evt::kOpJumpIfFlagOn, false, false},
        {evt::kOpJumpIfFlagOff, true, false},
        {evt::kOpJumpIfFlagOff, false, true},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        if (c.flagOn) FlagManager::set(1, 9);
        else FlagManager::clear(1, 9);
        const Marks marks = RunOnce(rig, [&](ScriptAssembler& a) {
            a.op(c.op).u16v(1).u16v(9);
            const u32 target = a.hole();
            Mark(a, 1);
            End(a);
            a.patch(target, a.here());
            Mark(a, 2);
            End(a);
        });
        // The opcode and flag state are printed on failure, since all four cases share this check.
        EXPECT_EQ(marks, c.jumps ? Marks{2} : Marks{1}) << c.op << " " << c.flagOn;
    }
}

}  // namespace
