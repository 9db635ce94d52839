// Moving and turning characters: which strategies the commands attach, with which
// parameters, and what the waits test.
#include "tests/user/event/cast/character_fixture.h"
#include "user/egs/utility/egs_utility.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/character_move_commands.h"
#include "user/world/object/strategy_kinds.h"

namespace {

using chartest::A;
using chartest::Cast;
using chartest::fakeModels;
using evtest::Mark;
using evtest::probeLog;
using Marks = std::vector<int>;
using orvtool::ScriptAssembler;

// Boots two characters and checks how the move and turn commands work through strategies placed in
// the character's numbered slots. Run executes the script but updates no character, so right after
// it the tests can see which strategies were attached; each Frame then advances the strategies
// first and the scripts second. Waiting scripts leave a mark when they get through, which lets a
// test count the frames a wait lasted. Positions use 4096 as 1.0 and a full turn is 0x10000.
constexpr u16 kNpc = 21;
constexpr u16 kOther = 22;
constexpr u16 kReservedId = 16384;

class CharacterMoveTest : public chartest::CharacterCommandTest {
protected:
    // The first booted character gets object id 1, so kNpc has to be booted before kOther. The
    // second stands at z 10 in the cast list, which is 40960 in fixed point.
    void SetUp() override
    {
        CharacterCommandTest::SetUp();
        setCast({Cast("n000_00", 5), Cast("n021", kNpc), Cast("n022", kOther, {0, 0, 10})});
        Run([](ScriptAssembler& a) {
            a.op(evt::kOpBootCharacter).u16v(kNpc).u8v(0);
            a.op(evt::kOpBootCharacter).u16v(kOther).u8v(0);
        });
        npc = character(1);
        fakeModels().addMotion(npc->modelIndex, "f021");  // a model with motions turns over frames
    }
    // Runs frames until the script marks or the limit; the number of frames run.
    u32 FramesUntilMark(u32 limit = 40)
    {
        u32 n = 0;
        while (probeLog().marks.empty() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    // An empty slot reads as kOSNone, so tests can compare slots without checking for null first.
    u32 kindIn(s32 slot) const
    {
        const object::ObjectStrategy* s = npc->strategies.at(slot);
        return s ? s->osKind() : object::kOSNone;
    }
    object::CharacterObject* npc = nullptr;
};

TEST_F(CharacterMoveTest, AMoveStepsToItsDestinationFacingItAndTheWaitEndsWithIt)
{
    const FixedVec3 to{32768, 0, 16384};
    Run([&](ScriptAssembler& a) {
        a.op(evt::kOpMoveAbsolute).u16v(kNpc).u32v(static_cast<u32>(to.x)).u32v(0).u32v(static_cast<u32>(to.z)).u16v(4);
        a.op(evt::kOpMoveEndAutoIdle).u16v(kNpc);
        Mark(a, 1);
    });
    EXPECT_EQ(kindIn(0), object::kOSLinerMoveByFrame);
    EXPECT_EQ(kindIn(1), object::kOSRotationByFrame);
    EXPECT_TRUE(probeLog().marks.empty());
    Frame();
    // One of four equal steps has been made: 32768 / 4 is 8192 and 16384 / 4 is 4096.
    EXPECT_EQ(A(npc->moGetPosition()), A(FixedVec3{8192, 0, 4096}));
    EXPECT_EQ(FramesUntilMark(), 3u);  // the fourth frame places it and ends the wait
    EXPECT_EQ(A(npc->moGetPosition()), A(to));
    // The facing turn takes 5 frames and one to finish.
    for (int i = 0; i < 2; ++i) Frame();
    const FixedVec3 origin{0, 0, 0};
    // The expected facing is measured from the starting point, not from where the character stands
    // now.
    EXPECT_EQ(npc->rotation[1], static_cast<s32>(egsAngleToPoint(&origin, &to)));
}

TEST_F(CharacterMoveTest, MovesThatAttachNoTurn)
{
    const struct {
        const char* what;
        u16 frames;
        FixedVec3 to;
        bool fixedFacing;
    } rows[] = {
        {"0 frames: placed at once, facing from the destination to itself", 0, {40960, 0, 4096}, false},
        {"to its own position", 6, {0, 0, 0}, false},
        {"fixed facing", 6, {4096, 0, 0}, true},
    };
    for (const auto& r : rows) {
        // Position, strategies and facing flag are reset for each row. A move left over from the
        // row before would still hold slot 0, and the second row needs the character to stand
        // exactly on its destination.
        npc->moSetPosition({0, 0, 0});
        npc->strategies.clear();
        npc->setTalkFlag(object::kTalkKeepFacing, r.fixedFacing);
        Run([&](ScriptAssembler& a) {
            a.op(evt::kOpMoveAbsolute).u16v(kNpc).u32v(static_cast<u32>(r.to.x)).u32v(0).u32v(static_cast<u32>(r.to.z));
            // The frame count ends the operands of the command begun in the statement above, so
            // nothing may be emitted between the two.
            a.u16v(r.frames);
        });
        EXPECT_EQ(kindIn(0), object::kOSLinerMoveByFrame) << r.what;
        EXPECT_EQ(kindIn(1), object::kOSNone) << r.what;
        // No Frame has run yet, so a move over 0 frames must have placed the character within the
        // command itself.
        if (r.frames == 0) {
            EXPECT_EQ(A(npc->moGetPosition()), A(r.to)) << r.what;
        }
    }
}

TEST_F(CharacterMoveTest, ARelativeMoveIsFromTheBaseAndNeedsBothIds)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpMoveRelative).u16v(kNpc).u16v(kOther).u32v(4096).u32v(0).u32v(0).u16v(0);
    });
    // The base stands at z 40960 and the offset adds 4096 to x. The second move names a base that
    // resolves to nobody; taking the origin instead would put the character at 0, 0, 0.
    EXPECT_EQ(A(npc->moGetPosition()), A(FixedVec3{4096, 0, 40960}));
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpMoveRelative).u16v(kNpc).u16v(kReservedId).u32v(0).u32v(0).u32v(0).u16v(0);
    });
    EXPECT_EQ(A(npc->moGetPosition()), A(FixedVec3{4096, 0, 40960}));
}

TEST_F(CharacterMoveTest, AFullHolderTakesNoMove)
{
    // Four spins fill slots 0 to 3, which is enough to turn the move away. The random walk further
    // down sits in slot 4, so a move does not fall back to that slot.
    for (int i = 0; i < 4; ++i) npc->strategies.add(new object::OSEverLastingSpin(npc, 60, 0, 0), i);
    Run([](ScriptAssembler& a) { a.op(evt::kOpMoveAbsolute).u16v(kNpc).u32v(4096).u32v(0).u32v(0).u16v(2); });
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(A(npc->moGetPosition()), A(FixedVec3{0, 0, 0}));
    EXPECT_EQ(kindIn(0), object::kOSEverLastingSpin);
}

// From 0xF000 a relative turn of 45 degrees goes forward through 0 by 0x0800 a frame.
TEST_F(CharacterMoveTest, ATurnGoesTheShortWayThroughZero)
{
    npc->rotation[1] = 0xF000;
    Run([](ScriptAssembler& a) {
        // Angles are given in degrees with 12 fraction bits. 45 degrees is 0x2000, and 0xF000 +
        // 0x2000 wraps to 0x1000 in 16 bits.
        a.op(evt::kOpTurnRelative).u16v(kNpc).u32v(45u << 12).u16v(4).u32v(0).u8v(1);
        a.op(evt::kOpTurnEndWait).u16v(kNpc);
        Mark(a, 1);
    });
    std::vector<s32> yaws;
    for (int i = 0; i < 4; ++i) {
        Frame();
        yaws.push_back(npc->rotation[1]);
    }
    EXPECT_EQ(yaws, (std::vector<s32>{0xF800, 0x0000, 0x0800, 0x1000}));
    // The fourth frame reaches the angle, but the wait ends only one frame later, when the
    // strategy has finished.
    EXPECT_EQ(FramesUntilMark(), 1u);
    EXPECT_EQ(npc->rotation[1], 0x1000);
}

TEST_F(CharacterMoveTest, TurnsToAnAngleAPointAndACharacter)
{
    const FixedVec3 here{0, 0, 0};
    const FixedVec3 point{-8192, 0, 8192};
    const FixedVec3 other{0, 0, 40960};
    const struct {
        const char* what;
        s32 yaw;
    } rows[] = {
        {"absolute 90 degrees", 16384},
        {"toward a point", static_cast<s32>(egsAngleToPoint(&here, &point))},
        {"toward a character", static_cast<s32>(egsAngleToPoint(&here, &other))},
    };
    int i = 0;
    for (const auto& r : rows) {
        // Starting from an odd yaw makes a turn that did nothing visible, even where the target
        // angle is 0.
        npc->rotation[1] = 0x1111;
        Run([&](ScriptAssembler& a) {
            // Each row emits its own command and target, and the line after them adds the operands
            // that all three share. 90 degrees is 0x4000, or 16384.
            if (i == 0) a.op(evt::kOpTurnAbsolute).u16v(kNpc).u32v(90u << 12);
            if (i == 1) a.op(evt::kOpTurnLookPosition).u16v(kNpc).u32v(static_cast<u32>(point.x)).u32v(0).u32v(8192);
            if (i == 2) a.op(evt::kOpTurnLookCharacter).u16v(kNpc).u16v(kOther);
            a.u16v(0).u32v(0).u8v(1);  // 0 frames: turned at once
        });
        Frame();
        EXPECT_EQ(npc->rotation[1], r.yaw) << r.what;
        ++i;
    }
    // A target that resolves to nobody: no turn.
    npc->strategies.clear();
    Run([](ScriptAssembler& a) { a.op(evt::kOpTurnLookCharacter).u16v(kNpc).u16v(kReservedId).u16v(0).u32v(0).u8v(0); });
    EXPECT_EQ(kindIn(0), object::kOSNone);
}

TEST_F(CharacterMoveTest, TurningPlaysTheTurnAndStandMotionsUnlessToldNot)
{
    // SetUp already added one motion, so these 1006 bring the total to 1007 and the ids 1000 and
    // 1005 exist.
    for (int i = 0; i < 1006; ++i) fakeModels().addMotion(npc->modelIndex, "m");  // ids 0..1006 registered
    Run([](ScriptAssembler& a) { a.op(evt::kOpTurnAbsolute).u16v(kNpc).u32v(90u << 12).u16v(2).u32v(0).u8v(0); });
    EXPECT_EQ(fakeModels().getLastStartedMotion(npc->modelIndex), 1005);
    // Two frames of turning and one to finish, after which the turn motion 1005 gives way to the
    // stand motion 1000.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(fakeModels().getLastStartedMotion(npc->modelIndex), 1000);
    // Motion 7 is a marker: with the last operand at 1 the turn must start no motion, so 7 stays
    // the last one started.
    fakeModels().startMotion(npc->modelIndex, 7, true, 0);
    Run([](ScriptAssembler& a) { a.op(evt::kOpTurnAbsolute).u16v(kNpc).u32v(0).u16v(2).u32v(0).u8v(1); });
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(fakeModels().getLastStartedMotion(npc->modelIndex), 7);
}

TEST_F(CharacterMoveTest, GazeSpinAndTheirStop)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpTurnTargetCharacter).u16v(kNpc).u16v(kOther).u16v(10).u32v(1);
        a.op(evt::kOpTurnStartLoop).u16v(kNpc).u16v(64).u32v(0).u8v(0);
    });
    EXPECT_EQ(kindIn(0), object::kOSGazeService);
    EXPECT_EQ(kindIn(1), object::kOSEverLastingSpin);
    Run([](ScriptAssembler& a) { a.op(evt::kOpStopTurnLoop).u16v(kNpc); });
    // The stop only flags the spin as finished. No Frame has run since, so the strategy can still
    // be read from its slot, and the gaze in slot 0 carries on.
    EXPECT_TRUE(npc->strategies.at(1)->finished);
    EXPECT_FALSE(npc->strategies.at(0)->finished);
}

TEST_F(CharacterMoveTest, ARandomWalkStepsOutOfThePlayerFirst)
{
    auto* player = new object::PCObject("player", -1);
    // Both characters stand on the same spot, so there is no direction between them to step along,
    // yet the command must still part them by the sum of their radii.
    player->moSetPosition({0, 0, 0});
    Run([](ScriptAssembler& a) { a.op(evt::kOpMoveStartRandom).u16v(kNpc).u8v(9).u8v(0); });
    EXPECT_EQ(kindIn(4), object::kOSRandomWalk);
    const Fixed32 reach = npc->touchSphere.radius + player->touchSphere.radius;
    // The tolerance of 4 is about a thousandth of a unit and allows for fixed-point rounding.
    EXPECT_NEAR(VectorDistance(&npc->moGetPosition(), &player->moGetPosition()), reach, 4);
    EXPECT_EQ(npc->moGetPosition().y, 0);
}

using CharacterMoveDeathTest = CharacterMoveTest;

TEST_F(CharacterMoveDeathTest, WaitsOnNobodyStop)
{
    // The script runs in a child process, so the stop does not end the test program. The text is
    // matched against what the child writes to its error output.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpTurnEndWait).u16v(kReservedId); }), "invalid player index");
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpStopTurnLoop).u16v(kReservedId); }), "invalid player index");
}

}  // namespace
