// The script machine: threads, sections, waits, yields, calls and the limits a script may
// break without harming the machine.
#include <gtest/gtest.h>

#include <functional>

#include "tests/user/script/script_rig.h"
#include "tools/common/byte_writer.h"
#include "user/script/flow_commands.h"

namespace {

using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// The probe command logs its value on each run and yields on the first three, so the marks count
// the runs. A yield puts the pc back on the opcode, which makes the next frame read the same
// operand 44 again.
TEST(ScriptMachineTest, AYieldingCommandRunsAgainWithTheSameOperands)
{
    ScriptRig rig;
    ScriptAssembler a(3, 1);
    const u32 code = a.here();
    a.op(evtest::kOpRepeat).u16v(44);
    Mark(a, 45);
    End(a);
    a.setEntry(0, 1, kNone, code, kNone);
    rig.setup(a.build());
    rig.start(1);
    for (int frame = 0; frame < 3; ++frame) {
        rig.frame();
        EXPECT_EQ(probeLog().marks, Marks(frame + 1, 44)) << frame;
        // The pc is compared with the opcode's own address, not the one behind it. A yield that
        // kept the advanced pc would show here, even before a wrong mark appears.
        EXPECT_EQ(rig.threads().liveThread(0)->pc, code);
    }
    // The fourth run does not yield, so the thread goes on to mark 45 and its end within this same
    // frame.
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{44, 44, 44, 44, 45}));
    EXPECT_EQ(rig.threads().liveCount(), 0u);
}

// A wait of n resumes n frames after the one that issued it. Mark 1 falls in frame 1 and the wait
// of 1 brings mark 2 in frame 2. The wait of 3 issued there brings mark 3 in frame 5, and the wait
// of 0 lets mark 4 follow in the same frame.
TEST(ScriptMachineTest, FrameWaitsResumeOnTheNthFrame)
{
    ScriptRig rig;
    ScriptAssembler a(3, 1);
    const u32 code = a.here();
    Mark(a, 1);
    a.op(evt::kOpWaitFrame).u16v(1);
    Mark(a, 2);
    a.op(evt::kOpWaitFrame).u16v(3);
    Mark(a, 3);
    a.op(evt::kOpWaitFrame).u16v(0);  // no wait at all
    Mark(a, 4);
    End(a);
    a.setEntry(0, 1, kNone, code, kNone);
    rig.setup(a.build());
    rig.start(1);
    std::vector<Marks> perFrame;
    for (int frame = 1; frame <= 6; ++frame) {
        // The log is emptied before each frame, so every element of perFrame holds the marks of
        // one frame and an empty one shows a frame spent waiting.
        probeLog().marks.clear();
        rig.frame();
        perFrame.push_back(probeLog().marks);
    }
    EXPECT_EQ(perFrame, (std::vector<Marks>{{1}, {2}, {}, {}, {3, 4}, {}}));
}

// The end command moves a thread on to its next section without giving up the frame, so all three
// threads finish in one update. Entry 1 gives 10, 20, 30, entry 2 gives 40, 50 and entry 3 gives
// 10, 20.
TEST(ScriptMachineTest, SectionsRunAThenBThenCAndEntriesMayLackAOrC)
{
    ScriptRig rig;
    ScriptAssembler a(3, 3);
    u32 s[5];
    for (int i = 0; i < 5; ++i) {
        s[i] = a.here();
        Mark(a, 10 * (i + 1));
        End(a);
    }
    a.setEntry(0, 1, s[0], s[1], s[2]);  // A, B, C
    a.setEntry(1, 2, kNone, s[3], s[4]);  // B, C
    a.setEntry(2, 3, s[0], s[1], kNone);  // A, B
    rig.setup(a.build());
    // A start returns the section the thread begins in: A where the entry has one, otherwise B.
    // For an entry that is already running it returns that thread's current section and takes no
    // second record.
    EXPECT_EQ(rig.start(1), evt::kThreadSectionA);
    EXPECT_EQ(rig.start(2), evt::kThreadSectionB);
    EXPECT_EQ(rig.start(3), evt::kThreadSectionA);
    EXPECT_EQ(rig.start(1), evt::kThreadSectionA);  // already running: nothing new
    EXPECT_EQ(rig.threads().liveCount(), 3u);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{10, 20, 30, 40, 50, 10, 20}));
    EXPECT_EQ(rig.threads().liveCount(), 0u);
}

// Threads run in the order they were started, each until it waits or ends. Entry 10 therefore logs
// 1 and 2 without a break although it starts entry 30 in between. The new thread joins behind
// entry 20 and is still reached in the same pass.
TEST(ScriptMachineTest, AThreadStartedMidFrameRunsThatFrameAfterTheOthers)
{
    ScriptRig rig;
    ScriptAssembler a(3, 3);
    const u32 first = a.here();
    Mark(a, 1);
    a.op(evt::kOpStartThread).u16v(30);
    Mark(a, 2);
    End(a);
    const u32 second = a.here();
    Mark(a, 20);
    End(a);
    const u32 third = a.here();
    Mark(a, 30);
    End(a);
    a.setEntry(0, 10, kNone, first, kNone);
    a.setEntry(1, 20, kNone, second, kNone);
    a.setEntry(2, 30, kNone, third, kNone);
    rig.setup(a.build());
    rig.start(10);
    rig.start(20);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2, 20, 30}));
}

// Entries 1 and 3 end in the first frame while 2 and 4 wait, so the survivors must close up to
// places 0 and 1 in their old order.
TEST(ScriptMachineTest, DeadThreadsLeaveAtTheEndOfTheFrameAndTheOthersKeepTheirOrder)
{
    ScriptRig rig;
    ScriptAssembler a(3, 4);
    const u32 dies = a.here();
    End(a);
    const u32 lives = a.here();
    a.op(evt::kOpWaitFrame).u16v(100);
    for (u16 i = 0; i < 4; ++i) a.setEntry(i, i + 1, kNone, i % 2 == 0 ? dies : lives, kNone);
    rig.setup(a.build());
    for (u32 e = 1; e <= 4; ++e) rig.start(e);
    // The record addresses are taken before the frame, because afterwards places 0 and 2 of the
    // live list no longer lead to the records of entries 1 and 3.
    evt::ScriptThread* firstRecord = rig.threads().liveThread(0);
    evt::ScriptThread* thirdRecord = rig.threads().liveThread(2);
    rig.frame();
    ASSERT_EQ(rig.threads().liveCount(), 2u);
    EXPECT_EQ(rig.threads().liveThread(0)->entry.id, 2u);
    EXPECT_EQ(rig.threads().liveThread(1)->entry.id, 4u);
    // The dead records are handed out again, the later-removed one first.
    rig.start(1);
    rig.start(3);
    EXPECT_EQ(rig.threads().liveThread(2), firstRecord);
    EXPECT_EQ(rig.threads().liveThread(3), thirdRecord);
}

// The wait inside the routine holds the thread there over a frame boundary, so its state during a
// global call can be looked at. The next frame logs 71, returns and continues with mark 1 behind
// the call.
TEST(ScriptMachineTest, AGlobalCallRunsTheGlobalScriptAndReturnsBehindTheCall)
{
    ScriptRig rig;
    ScriptAssembler g(900, 0);
    Mark(g, 99);  // never run: the label points behind it
    g.label(7);
    Mark(g, 70);
    g.op(evt::kOpWaitFrame).u16v(1);
    Mark(g, 71);
    g.op(evt::kOpReturn);
    ScriptAssembler a(3, 1);
    const u32 code = a.here();
    a.op(evt::kOpCall).u32v(2).u32v(7);
    Mark(a, 1);
    End(a);
    a.setEntry(0, 1, kNone, code, kNone);
    rig.setup(a.build(), g.build());
    rig.start(1);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{70}));
    const evt::ScriptThread* t = rig.threads().liveThread(0);
    // While the routine runs, the base is the global image but the script id stays 3, the script
    // that owns the thread. The depth of 1 is the one pending return.
    EXPECT_EQ(t->base, rig.manager().globalScript());
    EXPECT_EQ(t->scriptId, 3u);
    EXPECT_EQ(t->depth, 1u);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{70, 71, 1}));
}

// Two ways of ending are compared. Entry 1 is ended by another thread while it is blocked in the
// global routine, and entry 2 ends itself, which takes effect before its next command, so mark 99
// is never logged.
TEST(ScriptMachineTest, EndingAThreadInsideAGlobalRoutineRunsItsOwnSectionC)
{
    ScriptRig rig;
    ScriptAssembler g(900, 0);
    g.label(7);
    g.op(evt::kOpWaitFlagOn).u16v(2).u16v(9);  // never set: blocked until ended
    g.op(evt::kOpReturn);
    ScriptAssembler a(3, 2);
    const u32 waiter = a.here();
    a.op(evt::kOpCall).u32v(2).u32v(7);
    End(a);
    const u32 section = a.here();
    Mark(a, 3);
    End(a);
    const u32 ender = a.here();
    // The wait lets entry 1 enter the global routine and block in frame 1. In frame 2 entry 1 has
    // already had its turn when entry 2 ends it, so its section C has to wait for frame 3.
    a.op(evt::kOpWaitFrame).u16v(1);
    a.op(evt::kOpEndThread).u16v(1);
    Mark(a, 4);
    a.op(evt::kOpEndThread).u16v(2);  // itself: on into its section C at once
    Mark(a, 99);
    a.setEntry(0, 1, kNone, waiter, section);
    a.setEntry(1, 2, kNone, ender, section);
    rig.setup(a.build(), g.build());
    rig.start(1);
    rig.start(2);
    rig.frame();
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{4, 3}));
    // Ended from outside: section C of its own script, the call stack left as it was.
    const evt::ScriptThread* ended = rig.threads().liveThread(0);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->state, evt::kThreadSectionC);
    // The base must be back on the local image, since the position of section C is an offset into
    // the thread's own script. The depth still counts the call that never returned.
    EXPECT_EQ(ended->base, rig.manager().localScript());
    EXPECT_EQ(ended->depth, 1u);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{4, 3, 3}));
    EXPECT_EQ(rig.threads().liveCount(), 0u);
}

// Ending a waiting thread changes where it continues but not when. Without the end command mark 9
// would come on frame 6; with it mark 3 comes on that same frame.
TEST(ScriptMachineTest, AnEndedThreadLetsItsFrameWaitRunOutBeforeSectionC)
{
    ScriptRig rig;
    ScriptAssembler a(3, 2);
    const u32 waiter = a.here();
    a.op(evt::kOpWaitFrame).u16v(5);
    Mark(a, 9);  // never: the thread is ended while it waits
    End(a);
    const u32 section = a.here();
    Mark(a, 3);
    End(a);
    const u32 ender = a.here();
    a.op(evt::kOpWaitFrame).u16v(1);
    a.op(evt::kOpEndThread).u16v(1);
    End(a);
    a.setEntry(0, 1, kNone, waiter, section);
    a.setEntry(1, 2, kNone, ender, kNone);
    rig.setup(a.build());
    rig.start(1);
    rig.start(2);
    std::vector<Marks> perFrame;
    for (int frame = 1; frame <= 7; ++frame) {
        probeLog().marks.clear();
        rig.frame();
        perFrame.push_back(probeLog().marks);
    }
    // Ended on frame 2; the wait of 5 frames still ends on frame 6, which runs section C.
    EXPECT_EQ(perFrame, (std::vector<Marks>{{}, {}, {}, {}, {}, {3}, {}}));
}

// The return address pushed in section A survives the change to section B, so the return there
// leads back behind the call and logs 1. The thread still counts as being in section B: the end
// command that follows looks for section C, finds none and finishes the thread. Had the return
// restored section A, mark 20 would appear twice.
TEST(ScriptMachineTest, EndingASectionInsideARoutineKeepsTheCallStack)
{
    ScriptRig rig;
    ScriptAssembler a(3, 1);
    const u32 sectionA = a.here();
    a.op(evt::kOpCall).u32v(0).u32v(5);
    Mark(a, 1);
    End(a);
    a.label(5);
    Mark(a, 50);
    End(a);  // inside the routine: on into section B
    const u32 sectionB = a.here();
    Mark(a, 20);
    a.op(evt::kOpReturn);  // back behind the call in section A
    a.setEntry(0, 1, sectionA, sectionB, kNone);
    rig.setup(a.build());
    rig.start(1);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{50, 20, 1}));
    EXPECT_EQ(rig.threads().liveCount(), 0u);
}

// Records that died earlier in the frame stay listed until its end: the lookups find them
// first, a start takes a fresh record and an end sends the dead one to its section C again.
TEST(ScriptMachineTest, ThreadsThatDiedThisFrameAreStillFoundUntilItsEnd)
{
    // Entry 1 runs all its sections and dies before entry 2 gets its turn in the same frame. Entry
    // 2 then asks about, starts and ends entry 1 while the dead record is still listed in front of
    // the new one.
    ScriptRig rig;
    ScriptAssembler a(3, 2);
    const u32 sectionA = a.here();
    Mark(a, 10);
    End(a);
    const u32 sectionB = a.here();
    End(a);
    const u32 sectionC = a.here();
    Mark(a, 30);
    End(a);
    const u32 other = a.here();
    a.op(evt::kOpJumpIfThreadStopped).u16v(1);
    // The jump target is not known yet, so a place is kept for it here and filled in by the patch
    // below.
    const u32 stopped = a.hole();
    Mark(a, 98);
    End(a);
    a.patch(stopped, a.here());
    Mark(a, 21);
    a.op(evt::kOpStartThread).u16v(1);  // the dead record does not count as running
    a.op(evt::kOpJumpIfThreadRunning).u16v(1);  // finds the dead record, not the new one
    const u32 running = a.hole();
    Mark(a, 23);
    a.op(evt::kOpEndThread).u16v(1);  // the dead record again
    Mark(a, 24);
    End(a);
    a.patch(running, a.here());
    Mark(a, 99);
    End(a);
    a.setEntry(0, 1, sectionA, sectionB, sectionC);
    a.setEntry(1, 2, kNone, other, kNone);
    rig.setup(a.build());
    rig.start(1);
    rig.start(2);
    evt::ScriptThread* firstRecord = rig.threads().liveThread(0);
    rig.frame();
    // Entry 1 gives 10 and 30 and dies, and entry 2 gives 21, 23 and 24. The final 10 and 30 come
    // from the new record, which is last in the list and runs untouched by the end command.
    EXPECT_EQ(probeLog().marks, (Marks{10, 30, 21, 23, 24, 10, 30}));
    ASSERT_EQ(rig.threads().liveCount(), 1u);
    // The survivor is the old record, sent back to section C after its turn had passed. It runs
    // that section once more in the next frame, which is the single 30 below.
    EXPECT_EQ(rig.threads().liveThread(0), firstRecord);
    EXPECT_EQ(firstRecord->state, evt::kThreadSectionC);
    probeLog().marks.clear();
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{30}));
    EXPECT_EQ(rig.threads().liveCount(), 0u);
}

// The same label 7 exists in both scripts and logs 1 locally and 2 globally, so each mark tells
// where a call went. The scopes 0x102 and 0x10002 equal 2 in their low 8 or 16 bits and still go
// to the local script, so the full 32-bit value decides.
TEST(ScriptMachineTest, OnlyScopeTwoCallsIntoTheGlobalScript)
{
    ScriptRig rig;
    ScriptAssembler g(900, 0);
    g.label(7);
    Mark(g, 2);
    g.op(evt::kOpReturn);
    ScriptAssembler a(3, 1);
    const u32 code = a.here();
    for (u32 scope : {0u, 1u, 2u, 3u, 0x102u, 0x10002u, 0xFFFFFFFFu}) a.op(evt::kOpCall).u32v(scope).u32v(7);
    End(a);
    a.label(7);
    Mark(a, 1);
    a.op(evt::kOpReturn);
    a.setEntry(0, 1, kNone, code, kNone);
    rig.setup(a.build(), g.build());
    rig.start(1);
    rig.frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 1, 2, 1, 1, 1, 1}));
}

// Each case breaks one limit in the thread of entry 1; entry 2 runs beside it.
TEST(ScriptMachineTest, BrokenLimitsStopOnlyTheThreadThatBrokeThem)
{
    // Each body is placed behind mark 1 of entry 1. In the first case label 5 calls itself without
    // returning, so the depth grows until the ninth level is refused.
    const struct {
        const char* what;
        std::function<void(ScriptAssembler&)> body;
        bool atEnd = false;  // the broken command is the last thing in the image
    } cases[] = {
        {"ninth call level", [](ScriptAssembler& a) { a.label(5); a.op(evt::kOpCall).u32v(0).u32v(5); }},
        {"return on an empty stack", [](ScriptAssembler& a) { a.op(evt::kOpReturn); }},
        {"missing label", [](ScriptAssembler& a) { a.op(evt::kOpCall).u32v(0).u32v(6); }},
        {"global call without a global script", [](ScriptAssembler& a) { a.op(evt::kOpCall).u32v(2).u32v(5); }},
        {"opcode 500", [](ScriptAssembler& a) { a.op(500); }},
        {"opcode 0xFFFF", [](ScriptAssembler& a) { a.op(0xFFFF); }},
        {"flag bank 3", [](ScriptAssembler& a) { a.op(evt::kOpSetFlag).u16v(3).u16v(0); }},
        {"flag index 1000", [](ScriptAssembler& a) { a.op(evt::kOpSetFlag).u16v(0).u16v(1000); }},
        {"counter slot 100", [](ScriptAssembler& a) { a.op(evt::kOpIncCounter).u16v(33).u16v(1); }},
        {"jump past the end", [](ScriptAssembler& a) { a.op(evt::kOpJump).u32v(0x7FFFFFF0); }},
        {"endless loop", [](ScriptAssembler& a) { const u32 at = a.here(); a.op(evt::kOpJump).u32v(at); }},
        {"operands cut by the end", [](ScriptAssembler& a) { a.op(evt::kOpJump).u16v(1); }, true},
        {"text without terminator", [](ScriptAssembler& a) { a.op(231).u8v(1).u8v('x'); }, true},
        {"opcode cut by the end", [](ScriptAssembler& a) { a.u8v(5); }, true},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        ScriptAssembler a(3, 2);
        const u32 other = a.here();
        Mark(a, 2);
        a.op(evt::kOpWaitFrame).u16v(1);
        a.op(evt::kOpJump).u32v(other);
        // This word lies behind an unconditional jump, so no thread runs into it. Cases that cut
        // the image need it as a label table that remains inside the shortened bytes.
        const u32 emptyLabels = a.hole();  // never run: an empty label table
        const u32 broken = a.here();
        Mark(a, 1);
        c.body(a);
        const u32 end = a.here();
        a.setEntry(0, 1, kNone, broken, kNone);
        a.setEntry(1, 2, kNone, other, kNone);
        std::vector<u8> image = a.build();
        if (c.atEnd) {
            // Cutting at the end of the code removes the label table that the assembler puts
            // behind it. The header word at offset 8 is then pointed at the empty table, otherwise
            // it would lead past the image.
            image.resize(end);
            orvtool::le::Put(image, 8, emptyLabels, 4);
        }
        rig.setup(image);
        rig.start(1);
        rig.start(2);
        rig.frame();
        rig.frame();
        // Entry 1 logs 1 and is stopped, then entry 2 logs 2 in both frames. A fault that ended
        // the whole frame would lose the first 2, and a thread that survived would raise the live
        // count.
        EXPECT_EQ(probeLog().marks, (Marks{1, 2, 2})) << c.what;
        ASSERT_EQ(rig.threads().liveCount(), 1u) << c.what;
        EXPECT_EQ(rig.threads().liveThread(0)->entry.id, 2u) << c.what;
        // Bank 33 with index 1 means slot 33 * 3 + 1 = 100, one past the last. The last valid
        // slot, 99, must not have taken the increment instead.
        EXPECT_EQ(evt::CounterManager::get(0u, 99u), 0) << c.what;
    }
}

// A refused start reports the dead state and leaves the live list as it was. The cases are no
// script, an unknown entry and a seventeenth thread when 16 are live.
TEST(ScriptMachineTest, StartsThatCannotBeServedStartNothing)
{
    ScriptRig rig;
    EXPECT_EQ(rig.threads().startThread(3, 1), evt::kThreadDead);  // no script yet
    ScriptAssembler a(3, 17);
    const u32 code = a.here();
    // The long wait keeps all 16 threads alive through the frame, so no record becomes free and
    // the count can be checked again afterwards.
    a.op(evt::kOpWaitFrame).u16v(100);
    for (u16 i = 0; i < 17; ++i) a.setEntry(i, i + 1, kNone, code, kNone);
    rig.setup(a.build());
    EXPECT_EQ(rig.start(99), evt::kThreadDead);  // the script has no such entry
    for (u32 e = 1; e <= 16; ++e) ASSERT_EQ(rig.start(e), evt::kThreadSectionB) << e;
    EXPECT_EQ(rig.start(17), evt::kThreadDead);
    EXPECT_EQ(rig.threads().liveCount(), 16u);
    EXPECT_FALSE(rig.threads().isThreadRunning(3, 17));
    rig.frame();
    EXPECT_EQ(rig.threads().liveCount(), 16u);
}

// Script 3 keeps its place when script 4 is offered, and offering script 3 again does not list it
// twice. Removing id 4 changes nothing, which shows that the second script was turned away and did
// not replace the first.
TEST(ScriptMachineTest, OnlyOneLocalScriptIsRegistered)
{
    ScriptRig rig;
    ScriptAssembler a(3, 0);
    End(a);
    ScriptAssembler b(4, 0);
    End(b);
    rig.setup(a.build());
    const std::vector<u8> second = b.build();
    evt::ScriptImage view;
    ASSERT_TRUE(view.bind(second.data(), static_cast<u32>(second.size())));
    rig.threads().addScript(&view);
    rig.threads().addScript(rig.manager().localScript());
    EXPECT_EQ(rig.threads().scriptCount(), 1u);
    rig.threads().removeScript(4);
    EXPECT_EQ(rig.threads().scriptCount(), 1u);
    rig.threads().removeScript(3);
    EXPECT_EQ(rig.threads().scriptCount(), 0u);
}

}  // namespace
