// The shared behaviours: how long the short ones last, the message wait, the explosion's new
// formation, the giant's HP, the order to attack and the water-form class's steps.
#include "tests/user/battle/monster_action/monster_action_fixture.h"

namespace macttest {
namespace {

// These values go to startAction as the action and are the only thing that selects a behaviour
// here, so each must stay equal to the number its behaviour answers to.
enum : s32 {
    kEscapeRefused = 31,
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

using SharedBehaviorTest = MonsterActionTest;

// updatesUntilFinished gives the number of the update on which the action ended, counted from 1,
// or 0 when the limit runs out first; later tests use that 0 to show that a behaviour is still
// waiting.
TEST_F(SharedBehaviorTest, ShortBehavioursEndOnTheirUpdate)
{
    struct Case {
        s32 action;
        s32 doneUpdate;
    } cases[] = {{kEscapeRefused, 21}, {kPoison, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        startAction(&player(0), c.action);
        EXPECT_EQ(updatesUntilFinished(30), c.doneUpdate);
    }
    EXPECT_TRUE(log.has("top 70222"));
    // The log is not cleared between the two cases, so this counts both runs together: only one
    // hide of the top message is allowed across them.
    EXPECT_EQ(log.count("hidetop"), 1u);
}

// No update runs between the start and the checks, so both the HP loss and the number must come
// from the start itself. The monster begins with 500, and 500 - 45 = 455. Monsters appear in the
// log as 5 plus their slot, so slot 0 is 5.
TEST_F(SharedBehaviorTest, PoisonDamageShowsItsNumberAtOnce)
{
    monster(0).results[0].amount = 45;
    startAction(&monster(0), kPoison);
    EXPECT_EQ(monster(0).hp.current, 455);
    EXPECT_TRUE(log.has("number 5 45 0"));
}

// A message stays at least 60 frames, and as long as something still loads.
TEST_F(SharedBehaviorTest, MessageWaitsSixtyFramesAndForLoads)
{
    struct Case {
        s32 action;
        const char* top;
    } cases[] = {{kExplosion, "top 70064"}, {kChargeWater, "top 70071"}, {kBarrierBreak, "top 70117"},
                 {kDefence, "top 70072"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        log.lines.clear();
        battle.resourceLoading = false;
        startAction(&monster(0), c.action);
        EXPECT_TRUE(log.has(c.top));
        // The limit of 80 lies beyond the expected 60, so a message that leaves late still gives a
        // number rather than 0.
        EXPECT_EQ(updatesUntil("hidetop", 80), 60);

        log.lines.clear();
        battle.resourceLoading = true;
        startAction(&monster(0), c.action);
        // Eighty updates pass with a load pending and the message stays, although its 60 frames
        // are long over. One update after the load ends it goes, which shows that the frames
        // counted during the load and the wait does not start again.
        EXPECT_EQ(updatesUntil("hidetop", 80), 0);
        battle.resourceLoading = false;
        EXPECT_EQ(updatesUntil("hidetop", 2), 1);
    }
}

TEST_F(SharedBehaviorTest, HideWaitsFortyFramesThenForTheBodyMotion)
{
    startAction(&player(1), kHide, 19);
    EXPECT_TRUE(log.has("top 60019"));
    EXPECT_EQ(updatesUntil("hidetop", 50), 40);
    // Hiding only requests motion 4. The behaviour ends once the current motion state has become
    // 4, which the test sets by hand, and the update before that must leave it unfinished.
    EXPECT_EQ(player(1).requestedMotionState, 4);
    EXPECT_TRUE(log.has("wse 156 3 1"));
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    player(1).currentMotionState = 4;
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_TRUE(player(1).conditions.test(25));

    log.lines.clear();
    // Showing runs on the member the first half has just hidden. Condition 25 is therefore set
    // when it starts, and the last check proves that it was removed.
    startAction(&player(1), kShow, 20);
    EXPECT_EQ(updatesUntil("hidetop", 50), 40);
    EXPECT_TRUE(log.has("wse 156 4 1"));
    EXPECT_EQ(player(1).requestedMotionState, 41);
    player(1).currentMotionState = 41;
    EXPECT_EQ(updatesUntilFinished(2), 1);
    EXPECT_FALSE(player(1).conditions.test(25));
}

TEST_F(SharedBehaviorTest, SongWaitsForThePopUps)
{
    monster(0).currentAction.targets[0] = 1;
    player(1).results[0].amount = 12;
    player(1).results[0].isRecovery = 1;
    hud.numbersShowing = true;
    startAction(&monster(0), kSong);
    EXPECT_EQ(updatesUntilFinished(5), 0);
    hud.numbersShowing = false;
    // The labels go up in the same step as the numbers come down, so each kind of pop-up is shown
    // to hold the song back on its own.
    hud.labelsShowing = true;
    EXPECT_EQ(updatesUntilFinished(5), 0);
    hud.labelsShowing = false;
    EXPECT_EQ(updatesUntilFinished(5), 1);
    EXPECT_EQ(player(1).hp.current, 1000);  // healed up to the maximum
    EXPECT_TRUE(log.has("number 1 12 1"));
}

// The explosion: after the message the effect goes on the monster, the screen fades to white
// at frame 20, the party is rebuilt for formation 910, the screen fades in, and the copied
// action's targets show their results.
TEST_F(SharedBehaviorTest, ExplosionRebuildsFormation910)
{
    monster(0).currentAction.targets[0] = 0;
    monster(0).currentAction.targets[1] = 2;
    player(0).results[0].amount = 100;
    player(2).results[0].amount = 200;
    startAction(&monster(0), kExplosion);
    EXPECT_TRUE(log.has("recordDefeat 5"));
    EXPECT_TRUE(log.has("loadAsync e367.efp"));
    EXPECT_TRUE(log.has("startSE 127"));
    // Slot 2 is taken out of the monster's own action after the start. It must still lose its 200
    // at the end, because the behaviour works from its copy.
    monster(0).currentAction.targets[1] = -1;  // the copy taken at the start counts
    EXPECT_EQ(updatesUntil("create 367 1", 70), 60);
    EXPECT_TRUE(log.has("wse 127 1 1"));
    EXPECT_EQ(updatesUntil("fadeOut 10", 30), 20);
    EXPECT_EQ(updatesUntil("formation 910", 5), 0);  // waits for the fade
    world.fadedOut = true;
    // Rebuilding the formation replaces the monster that is acting, so a pointer to the old one
    // must not be used afterwards. That is why the request's actor has to be null once the
    // formation is in.
    world.onReplace = [this] { replaceMonster(0, 300); };
    EXPECT_EQ(updatesUntil("formation 910", 2), 1);
    EXPECT_EQ(playback->request()->actor, nullptr);
    EXPECT_EQ(updatesUntil("fadeIn 5", 5), 2);
    EXPECT_EQ(updatesUntilFinished(5), 0);
    world.fadedIn = true;
    EXPECT_EQ(updatesUntilFinished(2), 1);
    // Both members start from 1000: 1000 - 100 = 900 and 1000 - 200 = 800. The results are applied
    // only after the fade-in is over.
    EXPECT_EQ(player(0).hp.current, 900);
    EXPECT_EQ(player(2).hp.current, 800);
    EXPECT_TRUE(log.has("refresh 0"));
    EXPECT_TRUE(log.has("refresh 2"));
    // The fade-out flag stays true through all the later updates, so this also shows that the
    // rebuild is not repeated.
    EXPECT_EQ(log.count("formation 910"), 1u);
}

// The giant takes over the actor's HP: never below 0, never above its own maximum.
TEST_F(SharedBehaviorTest, GiantKeepsTheActorsHp)
{
    // The cap is the 800 that the giant gets as its base maximum below. The cases sit on both
    // sides of each limit: 800 stays, 801 becomes 800, and -5 becomes 0.
    struct Case {
        s32 hp;
        s32 expected;
    } cases[] = {{-5, 0}, {0, 0}, {321, 321}, {800, 800}, {801, 800}, {5000, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        log.lines.clear();
        world.fadedOut = world.fadedIn = false;
        replaceMonster(1, 100);
        monster(1).hp.current = c.hp;
        // The actor is in slot 1 and the giant arrives in slot 0. It comes with full HP, a running
        // action state and a part-filled wait, so the checks below can only pass if the behaviour
        // overwrites all of them.
        world.onReplace = [this] {
            IdMonster& giant = replaceMonster(0, btl::BABGrowingGigantic::kGiant);
            giant.baseMaxHp = 800;
            giant.hp = {800, 800};
            giant.actionState = 3;
            giant.waitBase = 1;
            giant.waitProgress = 4096;
        };
        startAction(&monster(1), kGiant);
        EXPECT_EQ(updatesUntil("fadeOut 5", 3), 1);
        EXPECT_TRUE(log.has("wse 120 3 1"));
        world.fadedOut = true;
        EXPECT_EQ(updatesUntil("formation 954", 2), 1);
        EXPECT_EQ(monster(0).hp.current, c.expected);
        EXPECT_TRUE(log.has("fadeIn 5"));
        EXPECT_EQ(updatesUntilFinished(2), 0);
        world.fadedIn = true;
        EXPECT_EQ(updatesUntilFinished(2), 1);
        EXPECT_EQ(monster(0).actionState, 0);
        EXPECT_EQ(monster(0).waitBase, 0);
        EXPECT_EQ(monster(0).waitProgress, 0);
    }
}

// Only slots 1 and 3 hold monster 162, logged as 6 and 8. The actor in slot 0 is another monster,
// so "queueFirst 5" must not appear.
TEST_F(SharedBehaviorTest, AttackOrderSendsEveryMonster162)
{
    replaceMonster(1, 162);
    replaceMonster(3, 162);
    startAction(&monster(0), kAttackOrder);
    EXPECT_TRUE(log.has("top 70008"));
    EXPECT_EQ(updatesUntilFinished(70), 60);
    for (s32 slot : {1, 3}) {
        EXPECT_EQ(monster(slot).actionState, 4);
        EXPECT_EQ(monster(slot).actions[0].command, 5u);
        EXPECT_EQ(monster(slot).actions[0].ability, 4524u);
        EXPECT_TRUE(log.has("resolve " + std::to_string(5 + slot) + " 1"));
        EXPECT_TRUE(log.has("queueFirst " + std::to_string(5 + slot)));
    }
    EXPECT_FALSE(log.has("queueFirst 5"));
}

// Counter slot 0 decides whether the form changes at all, and the monster's id then picks the new
// model: 223 turns into 168 and 225 into 199. Either way slot 0 ends at 0 and slot 1 at 1.
TEST_F(SharedBehaviorTest, ChargeWaterChangesFormOnlyFromTheGuardForm)
{
    struct Case {
        s32 guard;  // counter slot 0
        s32 monsterId;
        const char* model;  // "" when the model stays
    } cases[] = {{0, 223, ""}, {1, 223, "model 5 168 0"}, {1, 225, "model 5 199 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monsterId);
        log.lines.clear();
        world.fadedOut = false;
        world.fadedIn = true;
        idMonster(0).monsterId = c.monsterId;
        monster(0).setCharacterVariable(0, c.guard);
        monster(0).setCharacterVariable(1, 0);
        startAction(&monster(0), kChargeWater);
        updatesUntil("hidetop", 70);
        // Without the guard counter there is no fade, and the water effect follows on the next
        // update. With it, the first update after the fade-out swaps the model and the third
        // starts the fade-in.
        if (c.guard) {
            world.fadedOut = true;
            EXPECT_EQ(updatesUntil("fadeIn 5", 5), 3);  // the second update after the change
        }
        EXPECT_EQ(updatesUntil("water 5", 3), 1);
        EXPECT_EQ(log.has("fadeOut 5"), c.guard != 0);
        if (c.model[0]) {
            EXPECT_TRUE(log.has(c.model));
        }
        EXPECT_EQ(monster(0).getCharacterVariable(0), 0);
        EXPECT_EQ(monster(0).getCharacterVariable(1), 1);
        // The behaviour ends only when this sound is no longer playing. The fade-in flag has been
        // true from the start, so it cannot be what holds the end back.
        world.playing = {129001};
        EXPECT_EQ(updatesUntilFinished(3), 0);
        world.playing.clear();
        EXPECT_EQ(updatesUntilFinished(2), 1);
    }
}

// Counter slot 1 starts at 1, the value the water form leaves behind, and the break must bring it
// back to 0. State 2 with ability 74 is one of the pairs that make it drop the pending action.
TEST_F(SharedBehaviorTest, BarrierBreakDropsABarrierAction)
{
    monster(0).setCharacterVariable(1, 1);
    monster(0).actionState = 2;
    monster(0).actions[0].ability = 74;
    startAction(&monster(0), kBarrierBreak);
    updatesUntil("hidetop", 70);
    EXPECT_TRUE(log.has("noBodyEffect 5"));
    EXPECT_TRUE(log.has("barrier 5"));
    EXPECT_TRUE(log.has("wse 129 3 1"));
    EXPECT_TRUE(log.has("drop 5"));
    EXPECT_EQ(monster(0).getCharacterVariable(1), 0);
}

// This is the reverse of the water form's change: 168 becomes 223, and counter slot 0 is set to 1,
// which is what the water form later reads to change back.
TEST_F(SharedBehaviorTest, DefenceTakesTheGuardModel)
{
    idMonster(0).monsterId = 168;
    startAction(&monster(0), kDefence);
    updatesUntil("hidetop", 70);
    EXPECT_TRUE(log.has("fadeOut 5"));
    world.fadedOut = true;
    playback->update();
    EXPECT_TRUE(log.has("model 5 223 1"));
    EXPECT_EQ(updatesUntil("fadeIn 5", 3), 2);
    world.fadedIn = true;
    EXPECT_EQ(updatesUntilFinished(2), 1);
    EXPECT_EQ(monster(0).getCharacterVariable(0), 1);
    EXPECT_EQ(monster(0).getCharacterVariable(1), 0);
    EXPECT_TRUE(log.has("drop 5"));
}

TEST_F(SharedBehaviorTest, RevivalRestoresTheOtherMonsters)
{
    monster(1).hp.current = 0;
    monster(1).conditions.set(9);
    monster(1).setBattleFlag(48);
    // The actor's HP is put at 10, well below full, so that reviving it by mistake would show. It
    // must still be 10 at the end, while slot 1 returns to 500 without its condition and battle
    // flag.
    monster(0).hp.current = 10;
    startAction(&monster(0), kRevival);
    EXPECT_TRUE(log.has("top 60088"));
    EXPECT_EQ(updatesUntil("hidetop", 70), 60);
    EXPECT_EQ(monster(1).hp.current, 500);
    EXPECT_FALSE(monster(1).conditions.test(9));
    EXPECT_FALSE(monster(1).isBattleFlag(48));
    EXPECT_EQ(monster(0).hp.current, 10);
    EXPECT_TRUE(log.has("redraw 5"));
    EXPECT_EQ(updatesUntilFinished(2), 1);
}

}  // namespace
}  // namespace macttest
