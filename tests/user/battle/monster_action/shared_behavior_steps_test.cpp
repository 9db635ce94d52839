// The shared behaviours' smaller steps a player meets: the colour of the numbers they show,
// the sounds they load and play, where the explosion's effect sits and whose rows it
// refreshes, what the giant and the order to attack leave behind, which water-form and guard
// steps depend on the monster, and which barrier actions the break drops.
#include "tests/user/battle/monster_action/monster_action_fixture.h"

namespace macttest {
namespace {

enum : s32 {
    kPoison = 32,
    kHide = 33,
    kShow = 34,
    kSong = 37,
    kExplosion = 42,
    kGiant = 43,
    kAttackOrder = 44,
    kChargeWater = 46,
    kRevival = 48,
    kBarrierBreak = 52,
    kDefence = 55,
};

// A party member that faces a fixed angle at home.
class FacingPlayer : public playbacktest::TestPlayer {
public:
    using TestPlayer::TestPlayer;
    u16 getHomeRotation() const override { return 0x3000; }
};

using SharedBehaviorStepTest = MonsterActionTest;

// The poison's number takes its colour from the first flag only; the song's from both.
TEST_F(SharedBehaviorStepTest, NumbersTakeTheirColourFromTheResultFlags)
{
    struct Case {
        s32 action;
        u8 recovery;
        u8 mp;
        const char* number;
    } cases[] = {
        {kPoison, 1, 1, "number 5 45 1"},
        {kPoison, 0, 1, "number 5 45 0"},
        {kSong, 1, 1, "number 1 45 2"},
        {kSong, 1, 0, "number 1 45 1"},
        {kSong, 0, 1, "number 1 45 0"},
    };
    monster(0).currentAction.targets[0] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        log.lines.clear();
        btl::BaseBattleCharacter& shown =
            c.action == kPoison ? static_cast<btl::BaseBattleCharacter&>(monster(0)) : player(1);
        shown.results[0].amount = 45;
        shown.results[0].isRecovery = c.recovery;
        shown.results[0].isMp = c.mp;
        startAction(&monster(0), c.action);
        updatesUntilFinished(5);
        EXPECT_TRUE(log.has(c.number));
    }
}

// Hiding and showing load their sound group at the start; the shown member turns back to its
// own facing and takes its standing motion only once the body motion has been applied.
TEST_F(SharedBehaviorStepTest, HideLoadsItsSoundAndShowTurnsTheMemberToItsFacing)
{
    FacingPlayer& p = replacePlayer<FacingPlayer>(1);
    startAction(&p, kHide, 19);
    EXPECT_TRUE(log.has("startSE 156"));

    log.lines.clear();
    p.setRotation(0x100, 0x200, 0x300);
    startAction(&p, kShow, 20);
    EXPECT_TRUE(log.has("startSE 156"));
    EXPECT_EQ(updatesUntil("hidetop", 50), 40);
    playback->update();
    EXPECT_FALSE(log.has("idle 1 0"));
    p.currentMotionState = 41;
    EXPECT_EQ(updatesUntilFinished(2), 1);
    s32 x = -1, y = -1, z = -1;
    p.getRotation(&x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0x3000);
    EXPECT_EQ(z, 0);
    EXPECT_TRUE(log.has("idle 1 0"));
}

// The explosion's effect stands on the ground under the monster's hit point; after the new
// party has faded in, every copied target shows its number and only party members' rows are
// refreshed.
TEST_F(SharedBehaviorStepTest, ExplosionEffectStandsOnTheGroundAndRefreshesOnlyMembers)
{
    auto& m = static_cast<playbacktest::TestMonster&>(monster(0));
    m.position = {-12 * 4096, 7 * 4096, 9 * 4096};
    m.conditions.set(btl::cond::kFrog);  // a frog's hit point stands above the ground
    monster(0).currentAction.targets[0] = 0;
    monster(0).currentAction.targets[1] = 7;
    player(0).results[0].amount = 100;
    monster(2).results[0].amount = 30;
    startAction(&monster(0), kExplosion);
    ASSERT_EQ(updatesUntil("create 367 1", 70), 60);
    s32 handle = -1;
    for (const auto& [h, made] : backend.made) {
        if (made == std::make_pair<s16, s16>(367, 1)) handle = h;
    }
    ASSERT_GE(handle, 0);
    EXPECT_EQ(backend.positions[handle].x, -12 * 4096);
    EXPECT_EQ(backend.positions[handle].y, 0);
    EXPECT_EQ(backend.positions[handle].z, 9 * 4096);

    world.fadedOut = world.fadedIn = true;
    EXPECT_GT(updatesUntilFinished(30), 0);
    EXPECT_EQ(monster(2).hp.current, 470);
    EXPECT_TRUE(log.has("number 7 30 0"));
    EXPECT_TRUE(log.has("refresh 0"));
    EXPECT_FALSE(log.has("refresh 7"));
}

// The giant's sound and fade wait until nothing loads.
TEST_F(SharedBehaviorStepTest, GiantWaitsForTheLoadsBeforeItsFade)
{
    battle.resourceLoading = true;
    startAction(&monster(1), kGiant);
    EXPECT_EQ(updatesUntil("fadeOut 5", 5), 0);
    EXPECT_FALSE(log.has("wse 120 3 1"));
    battle.resourceLoading = false;
    EXPECT_EQ(updatesUntil("fadeOut 5", 2), 1);
    EXPECT_TRUE(log.has("wse 120 3 1"));
}

// The ordered monster's action 0 is made afresh: nothing of the action it had stays.
TEST_F(SharedBehaviorStepTest, AttackOrderReplacesTheWholeAction)
{
    replaceMonster(2, 162);
    btl::BattleAction& a = monster(2).actions[0];
    a.item = 17;
    a.targets[0] = 3;
    a.targets[4] = 9;
    startAction(&monster(0), kAttackOrder);
    EXPECT_EQ(updatesUntilFinished(70), 60);
    EXPECT_EQ(a.command, 5u);
    EXPECT_EQ(a.ability, 4524u);
    EXPECT_EQ(a.item, 0u);
    EXPECT_EQ(a.targets[0], -1);
    EXPECT_EQ(a.targets[4], -1);
}

// The order reaches monster 162 in the first and in the last of the six slots alike.
TEST_F(SharedBehaviorStepTest, AttackOrderReachesTheFirstAndLastSlots)
{
    replaceMonster(0, 162);
    replaceMonster(5, 162);
    startAction(&monster(2), kAttackOrder);
    EXPECT_EQ(updatesUntilFinished(70), 60);
    for (s32 slot : {0, 5}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(monster(slot).actionState, 4);
        EXPECT_EQ(monster(slot).actions[0].command, 5u);
        EXPECT_TRUE(log.has("resolve " + std::to_string(5 + slot) + " 1"));
        EXPECT_EQ(log.count("queueFirst " + std::to_string(5 + slot)), 1u);
    }
    EXPECT_FALSE(log.has("queueFirst 7"));
}

// The water form's sound plays only when its body effect was made here, and the behaviour
// then ends without waiting for a sound that never started.
TEST_F(SharedBehaviorStepTest, ChargeWaterSoundsOnlyForANewBodyEffect)
{
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        log.lines.clear();
        world.fadedIn = true;
        world.bodyEffectExists = exists;
        world.playing = {};
        idMonster(0).monsterId = 223;
        monster(0).setCharacterVariable(0, 0);
        startAction(&monster(0), kChargeWater);
        ASSERT_GT(updatesUntil("water 5", 70), 0);
        EXPECT_TRUE(log.has("bodyEffect 5"));
        EXPECT_EQ(log.has("wse 129 1 1"), !exists);
        EXPECT_EQ(updatesUntilFinished(2), 1);
    }
}

// The revived parts are present again, whatever they were.
TEST_F(SharedBehaviorStepTest, RevivalMarksThePartsPresent)
{
    monster(1).active = 0;
    monster(1).hp.current = 0;
    startAction(&monster(0), kRevival);
    EXPECT_EQ(updatesUntil("hidetop", 70), 60);
    EXPECT_EQ(monster(1).active, 1);
    EXPECT_EQ(monster(1).hp.current, 500);
}

// The break drops only an action under way that raises the barrier (parameter 100 or 74),
// and it ends only once its sound has stopped.
TEST_F(SharedBehaviorStepTest, BarrierBreakDropsOnlyABarrierActionUnderWay)
{
    struct Case {
        s32 actionState;
        u32 ability;
        bool dropped;
    } cases[] = {{4, 100, true}, {2, 74, true}, {0, 100, false}, {0, 74, false}, {4, 99, false}, {4, 75, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.actionState << " " << c.ability);
        log.lines.clear();
        monster(0).actionState = c.actionState;
        monster(0).actions[0].ability = c.ability;
        startAction(&monster(0), kBarrierBreak);
        ASSERT_EQ(updatesUntil("hidetop", 70), 60);
        EXPECT_EQ(log.has("drop 5"), c.dropped);
    }
    world.playing = {129003};
    EXPECT_EQ(updatesUntilFinished(3), 0);
    world.playing.clear();
    EXPECT_EQ(updatesUntilFinished(2), 1);
}

// The guard form: its sound with the fade, the class's body effect goes with the old model,
// and a monster other than 168 takes the record of 225.
TEST_F(SharedBehaviorStepTest, DefenceSoundsAndTakesTheFormOfItsMonster)
{
    struct Case {
        s32 monsterId;
        const char* model;
    } cases[] = {{168, "model 5 223 1"}, {199, "model 5 225 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monsterId);
        log.lines.clear();
        world.fadedOut = false;
        idMonster(0).monsterId = c.monsterId;
        startAction(&monster(0), kDefence);
        ASSERT_EQ(updatesUntil("hidetop", 70), 60);
        EXPECT_TRUE(log.has("wse 120 5 1"));
        EXPECT_FALSE(log.has("noBodyEffect 5"));
        world.fadedOut = true;
        playback->update();
        EXPECT_TRUE(log.has(c.model));
        EXPECT_TRUE(log.has("noBodyEffect 5"));
    }
}

}  // namespace
}  // namespace macttest
