// The bosses' displays: the countdown's five messages, the expressions by counter slot, the
// sword, the eyes, the messages that stay 60 frames, the darkness, and the holder's table.
#include "tests/user/battle/monster_action/boss_attack_fixture.h"

namespace macttest {
namespace {

using btl::BossAttackBehaviors;

TEST_F(BossAttackTest, EveryActionIdReachesItsBehaviour)
{
    const s32 ids[] = {27, 91, 92, 97, 98, 99, 110, 112, 113, 114, 115, 117, 123, 124, 126, 127, 128};
    for (s32 id : ids) {
        EXPECT_NE(holder().behavior(id), nullptr) << id;
        EXPECT_EQ(holder().behavior(id), bosses->forAction(id)) << id;
    }
    EXPECT_EQ(holder().behavior(1), nullptr);
    EXPECT_EQ(holder().behavior(116), nullptr);
}

// Messages 70121..70125 on five successive uses, then 70121 again; each stays 24 frames and
// the action ends on the next update.
TEST_F(BossAttackTest, CountdownCyclesItsMessages)
{
    const s32 expected[] = {70121, 70122, 70123, 70124, 70125, 70121, 70122};
    for (s32 use = 0; use < 7; ++use) {
        SCOPED_TRACE(use);
        log.lines.clear();
        act(0, BossAttackBehaviors::kCountDawn, 3033, {});
        EXPECT_TRUE(log.has("top " + std::to_string(expected[use])));
        EXPECT_EQ(idMonster(0).getCharacterVariable(0), (use + 1) % 5);
        EXPECT_EQ(updatesUntil("hidetop", 30), 24);
        EXPECT_FALSE(playback->isFinished());
        playback->update();
        EXPECT_TRUE(playback->isFinished());
    }
    EXPECT_FALSE(log.has("idleMotion 5 102"));  // monster 100 keeps its idle motion
}

// Monsters 205 and 196 take idle motion 102 when the countdown starts, not on later steps.
TEST_F(BossAttackTest, CountdownStartChangesTheIdleOfItsMonsters)
{
    struct Case {
        s32 monsterId;
        s32 step;
        bool changes;
    } cases[] = {{205, 0, true}, {196, 0, true}, {205, 1, false}, {204, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.monsterId << " step " << c.step);
        log.lines.clear();
        idMonster(0).monsterId = c.monsterId;
        idMonster(0).setCharacterVariable(0, c.step);
        act(0, BossAttackBehaviors::kCountDawn, 3033, {});
        EXPECT_EQ(log.has("idleMotion 5 102"), c.changes);
        EXPECT_EQ(log.has("toIdle 5 5"), c.changes);
    }
}

// A step the countdown does not know (a slot outside 0..4) starts it again at step 0.
TEST_F(BossAttackTest, CountdownOutsideItsStepsStartsAgain)
{
    for (s32 v : {5, 9, -1}) {
        SCOPED_TRACE(v);
        log.lines.clear();
        idMonster(0).setCharacterVariable(0, v);
        act(0, BossAttackBehaviors::kCountDawn, 3033, {});
        EXPECT_TRUE(log.has("top 70121"));
        EXPECT_EQ(idMonster(0).getCharacterVariable(0), 1);
    }
}

// Each expression plays its motion and steps the slot; the display ends once the motion has
// ended, back in the idle motion.
TEST_F(BossAttackTest, ExpressionsFollowCounterSlotZero)
{
    struct Case {
        s32 action;
        s32 slot;
        s32 motion;  // -1: none
        s32 nextSlot;
        s32 returned;  // counter slot 1 afterwards
    } cases[] = {
        {BossAttackBehaviors::kChangeOfExpression, 0, 301, 1, 0},
        {BossAttackBehaviors::kChangeOfExpression, 1, 302, 2, 0},
        {BossAttackBehaviors::kChangeOfExpression, 2, 303, 0, 0},
        {BossAttackBehaviors::kChangeOfExpression, 3, -1, 3, 0},
        {BossAttackBehaviors::kReChangeOfExpression, 0, 401, 2, 1},
        {BossAttackBehaviors::kReChangeOfExpression, 1, 402, 0, 1},
        {BossAttackBehaviors::kReChangeOfExpression, 2, 403, 1, 1},
        {BossAttackBehaviors::kReChangeOfExpression, 5, -1, 4, 1},
    };
    const s32 model = modelOf(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " slot " << c.slot);
        log.lines.clear();
        jointModels.at(model, 100, 0);
        idMonster(0).setCharacterVariable(0, c.slot);
        idMonster(0).setCharacterVariable(1, 0);
        act(0, c.action, 3020, {});
        playback->update();
        const std::string motion = "motion " + std::to_string(model) + " " + std::to_string(c.motion) + " 0 5";
        EXPECT_EQ(log.has(motion), c.motion >= 0);
        EXPECT_EQ(idMonster(0).getCharacterVariable(0), c.nextSlot);
        EXPECT_EQ(idMonster(0).getCharacterVariable(1), c.returned);
        if (c.motion >= 0) {
            playback->update();
            EXPECT_FALSE(playback->isFinished());  // the motion still plays
            jointModels.at(model, c.motion, 20, true);
        }
        playback->update();
        EXPECT_TRUE(log.has("toIdle 5 0"));
        EXPECT_TRUE(playback->isFinished());
    }
}

TEST_F(BossAttackTest, DrawSwordPlaysOnceThenLoops)
{
    const s32 model = modelOf(0);
    act(0, BossAttackBehaviors::kDrawSword, 3017, {});
    playback->update();
    EXPECT_TRUE(log.has("motion 25 102 0 5"));
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    jointModels.at(model, 102, 30, true);
    playback->update();
    EXPECT_TRUE(log.has("motion 25 102 1 5"));
    EXPECT_TRUE(playback->isFinished());
}

TEST_F(BossAttackTest, EyesToggleOnceTheirSoundsLoadedAndEndWithTheSound)
{
    world.seLoading = true;
    act(0, BossAttackBehaviors::kChangeEyeColor, 3027, {});
    EXPECT_TRUE(log.has("startSE 122"));
    playback->update();
    EXPECT_FALSE(log.has("eyes 5"));
    world.seLoading = false;
    world.playing.insert(122 * 1000 + 6);
    playback->update();
    EXPECT_EQ(log.count("eyes 5"), 1u);
    EXPECT_TRUE(log.has("wse 122 6 1"));
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    world.playing.clear();
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(log.count("eyes 5"), 1u);
}

// The talking spell's message by monster id, and the search's: each stays 60 frames.
TEST_F(BossAttackTest, MessagesStaySixtyFrames)
{
    struct Case {
        s32 action;
        s32 monsterId;
        s32 message;  // -1: none
    } cases[] = {
        {BossAttackBehaviors::kDummyMagic, 34, 70082},  {BossAttackBehaviors::kDummyMagic, 105, 70139},
        {BossAttackBehaviors::kDummyMagic, 157, 70083}, {BossAttackBehaviors::kDummyMagic, 161, 70008},
        {BossAttackBehaviors::kDummyMagic, 35, -1},     {BossAttackBehaviors::kSearchInvader, 36, 70009},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " by " << c.monsterId);
        log.lines.clear();
        idMonster(0).monsterId = c.monsterId;
        act(0, c.action, 3034, {});
        s32 shown = 0;
        for (const auto& l : log.lines) shown += l.rfind("top ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(shown, c.message >= 0 ? 1 : 0);
        if (c.message >= 0) {
            EXPECT_TRUE(log.has("top " + std::to_string(c.message)));
        }
        EXPECT_EQ(updatesUntilFinished(80), 60);
        EXPECT_TRUE(log.has("hidetop"));
    }
}

TEST_F(BossAttackTest, DummyAbilityEndsAtOnce)
{
    act(0, BossAttackBehaviors::kDummyAbility, 60, {0});
    EXPECT_EQ(updatesUntilFinished(5), 1);
    EXPECT_EQ(player(0).hp.current, 1000);
}

// The first k entries of the target list fall, k being the number of ids that are set: a gap
// in the list leaves the later targets standing.
TEST_F(BossAttackTest, DarknessFellsTheFirstTargets)
{
    act(0, BossAttackBehaviors::kReturnDarkness, 3018, {0, -1, 1, 2});
    for (s32 i : {0, 1}) {
        EXPECT_EQ(player(i).hp.current, 0) << i;
        EXPECT_TRUE(player(i).conditions.test(9)) << i;
    }
    EXPECT_EQ(player(2).hp.current, 1000);
    EXPECT_FALSE(player(2).conditions.test(9));
    EXPECT_EQ(updatesUntilFinished(5), 1);
}

}  // namespace
}  // namespace macttest
