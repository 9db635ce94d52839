// Appearance and contact: alpha levels, scale, shadow, collision and behaviour bits, and
// the contact and talk distances.
#include <climits>

#include "tests/user/event/cast/character_fixture.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/character_look_commands.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/task/user/chr/character_tasks.h"

namespace {

using chartest::A;
using chartest::Cast;
using chartest::fakeModels;
using orvtool::ScriptAssembler;

// Boots one character through a script and checks what the appearance and contact commands write
// to it and to its recorded model. Each test assembles a script with Run, which executes it for
// one script frame without updating the characters, so an immediate change shows right after Run,
// while a fade is only attached and needs calls to Frame to advance. Flags and distances are read
// from the character object; alpha, scale and offset are read from the fake models under its model
// index. Lengths are fixed point, with 4096 as 1.0.
constexpr u16 kNpc = 21;
// Resolves to no character in these tests, so a command given this id has nothing to act on.
constexpr u16 kReservedId = 16384;

class CharacterLookTest : public chartest::CharacterCommandTest {
protected:
    // The cast list must be loaded before the boot script runs, because the command gives only a
    // cast id. The booted object is then found by object id 1, which is a separate number from
    // cast id 21.
    void SetUp() override
    {
        CharacterCommandTest::SetUp();
        setCast({Cast("n000_00", 5), Cast("n021", kNpc, {0, 2, 0})});
        Run([](ScriptAssembler& a) { a.op(evt::kOpBootCharacter).u16v(kNpc).u8v(0); });
        npc = character(1);
        model = npc->modelIndex;
    }
    object::CharacterObject* npc = nullptr;
    s32 model = -1;
};

TEST(CharacterAlphaTest, LevelsBecomePercentages)
{
    // Levels 1, 2 and 8 follow level * 100 / 32 rounded down, so 8 gives 25, but 11 already gives
    // 50 and 17 gives 100. Level 0 gives 3, the same as level 1, and levels above 32 stay at 100.
    const struct {
        u32 level;
        u32 percent;
    } rows[] = {{0, 3}, {1, 3}, {2, 6}, {8, 25}, {11, 50}, {16, 50}, {17, 100}, {32, 100}, {33, 100}, {65535, 100}};
    for (const auto& r : rows) EXPECT_EQ(evt::morvoAlphaPercent(r.level), r.percent) << r.level;
}

TEST_F(CharacterLookTest, AlphaAndShadowAlphaAtOnceOrOverFrames)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetAlpha).u16v(kNpc).u16v(8).u16v(0);
        a.op(evt::kOpSetShadowAlpha).u16v(kNpc).u16v(11).u16v(0);
    });
    EXPECT_EQ(fakeModels().getAlphaPercent(model), 25);
    EXPECT_EQ(fakeModels().getShadowAlpha(model), 50);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetAlpha).u16v(kNpc).u16v(0).u16v(4);
        a.op(evt::kOpSetShadowAlpha).u16v(kNpc).u16v(32).u16v(4);
    });
    ASSERT_NE(npc->strategies.at(0), nullptr);
    EXPECT_EQ(npc->strategies.at(0)->osKind(), object::kOSAlphaFader);
    EXPECT_EQ(npc->strategies.at(1)->osKind(), object::kOSShadowTransparencyFader);
    // Both fades last 4 frames, so five updates are enough for them to reach their targets. The
    // target level 0 ends at 3 percent, not at 0.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(fakeModels().getAlphaPercent(model), 3);
    EXPECT_EQ(fakeModels().getShadowAlpha(model), 100);
}

TEST_F(CharacterLookTest, CollisionBitsAreSetAndClearedExactly)
{
    constexpr u16 W = object::kCollideWalls, G = object::kCollideGround, C = object::kCollideContact;
    // Bit 0x8 is none of the three collision bits and must survive even the command that changes
    // all three at once. An operand of 5 switches a bit on just as 1 does.
    const struct {
        u16 before;
        u16 opcode;
        u32 on;
        u16 after;
    } rows[] = {
        {W | G | C, evt::kOpSetWallCollision, 0, G | C},
        {0, evt::kOpSetWallCollision, 5, W},
        {W | G | C, evt::kOpSetGroundCollision, 0, W | C},
        {W, evt::kOpSetGroundCollision, 1, W | G},
        {G, evt::kOpSetCharaCollision, 1, G | C},
        {W | C, evt::kOpSetCharaCollision, 0, W},
        {0x8 | W, evt::kOpSetCollision, 1, 0x8 | W | G | C},
        {0x8 | W | G | C, evt::kOpSetCollision, 0, 0x8},
    };
    for (const auto& r : rows) {
        npc->collisionFlags = r.before;
        Run([&](ScriptAssembler& a) { a.op(r.opcode).u16v(kNpc).u32v(r.on); });
        EXPECT_EQ(npc->collisionFlags, r.after) << r.opcode << " " << r.on << " from " << r.before;
    }
}

TEST_F(CharacterLookTest, FixedFacingAndCheckTurnTypes)
{
    npc->talkFlags = 0;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetCheckTurnType).u16v(kNpc).u32v(1);
        a.op(evt::kOpSetCheckTurnType).u16v(kNpc).u32v(2);
        a.op(evt::kOpSetCheckTurnType).u16v(kNpc).u32v(4);
        a.op(evt::kOpSetCheckTurnType).u16v(kNpc).u32v(0);
        a.op(evt::kOpSetFixedTurn).u16v(kNpc).u32v(1);
    });
    // The turn types add up instead of replacing each other. They leave 0x6 here and the fixed
    // facing adds 0x1; the second script takes 0x1 away and type 3 adds 0x8, which gives 0xE.
    EXPECT_EQ(npc->talkFlags, 0x7);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetFixedTurn).u16v(kNpc).u32v(0);
        a.op(evt::kOpSetCheckTurnType).u16v(kNpc).u32v(3);
    });
    EXPECT_EQ(npc->talkFlags, 0xE);
}

// A character at height 2.0 given radius 3 gets the radius 3.0 and the top height 5.0.
TEST_F(CharacterLookTest, ContactAndTalkDistances)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetSphereRadius).u16v(kNpc).u16v(3);
        a.op(evt::kOpSetDetectionRadius).u16v(kNpc).u16v(7);
        // Half sizes are stored as magnitudes. INT_MIN has no positive counterpart in 32 bits, so
        // it becomes INT_MAX instead of overflowing.
        a.op(evt::kOpSetBoxRadius).u16v(kNpc).u32v(static_cast<u32>(-20480)).u32v(12288).u32v(static_cast<u32>(INT_MIN));
    });
    EXPECT_EQ(npc->touchSphere.radius, 12288);
    EXPECT_EQ(npc->touchTop, 20480);
    EXPECT_EQ(npc->talkSphere.radius, 28672);
    EXPECT_EQ(npc->talkTop, 36864);
    EXPECT_EQ(A(npc->bodyBox.half), A(FixedVec3{20480, 12288, INT_MAX}));
}

TEST_F(CharacterLookTest, ScaleShadowScaleAndOffset)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetScale).u16v(kNpc).u32v(4096).u32v(8192).u32v(static_cast<u32>(-12288)).u16v(0);
        a.op(evt::kOpSetOffset).u16v(kNpc).u32v(1).u32v(2).u32v(3);
    });
    // The z operand arrives with its sign flipped, so -12288 is stored as 12288, while the offset
    // keeps its z of 3 unchanged. Setting the scale also sets the shadow scale.
    EXPECT_EQ(A(fakeModels().getScale(model)), A(FixedVec3{4096, 8192, 12288}));
    EXPECT_EQ(A(fakeModels().getShadowScale(model)), A(FixedVec3{4096, 8192, 12288}));
    EXPECT_EQ(A(fakeModels().getOffsetPosition(model)), A(FixedVec3{1, 2, 3}));
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetShadowScale).u16v(kNpc).u32v(100).u32v(200).u32v(300).u32v(0).u32v(0);
    });
    EXPECT_EQ(A(fakeModels().getShadowScale(model)), A(FixedVec3{100, 200, -300}));
    // Over frames: a scaling task takes the target.
    Run([](ScriptAssembler& a) { a.op(evt::kOpSetScale).u16v(kNpc).u32v(2048).u32v(2048).u32v(static_cast<u32>(-2048)).u16v(9); });
    // The cast is unchecked, so this relies on the scaling task being at the head of the task
    // list.
    auto* task = static_cast<world::WTChrScale*>(world::WorldTask::dgsllHead());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->character(), npc);
    EXPECT_EQ(A(task->target()), A(FixedVec3{2048, 2048, 2048}));
    EXPECT_EQ(task->frames(), 9);
}

TEST_F(CharacterLookTest, NobodyChangesNothing)
{
    // The booted character starts without collision bits, so a command that fell back to it would
    // show up as a set bit.
    npc->collisionFlags = 0;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetCollision).u16v(kReservedId).u32v(1);
        a.op(evt::kOpSetAlpha).u16v(kReservedId).u16v(1).u16v(0);
        a.op(evt::kOpSetShadowScale).u16v(kReservedId).u32v(1).u32v(1).u32v(1).u32v(0).u32v(0);
    });
    EXPECT_EQ(npc->collisionFlags, 0);
    EXPECT_EQ(fakeModels().getAlphaPercent(model), 100);
}

}  // namespace
