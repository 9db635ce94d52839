// The party's action holder: its start and the handlers of the money offer, steal, throw,
// leap and landing, guard, formation and blocked magic and items, and the form release.
#include <gtest/gtest.h>

#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/battle/player_action/player_action_fixture.h"

namespace pacttest {
namespace {

using btl::BattlePlayerBehavior;

// A seed whose first draw of ds::rand16(2) is `wanted`.
u32 seedDrawing(u16 wanted)
{
    for (u32 seed = 1;; ++seed) {
        RandomSeed(seed);
        if (ds::rand16(2) == wanted) {
            RandomSeed(seed);
            return seed;
        }
    }
}

class HolderTest : public PlayerActionTest {};

TEST_F(HolderTest, MoneyOfferPaysHalfTheMonstersMoneyOnAWinningRollAndEndsTheBattleAlways)
{
    struct Case {
        u32 money;
        s32 monsterMoney;
        u16 roll;
        u32 moneyAfter;
        bool paid;
        s32 endFrame;  // the frame of the handler that ends the action
    };
    const Case cases[] = {
        {5000, 3001, 1, 3500, true, 40},  // half of 3001 is 1500
        {5000, 3001, 0, 5000, false, 20}, // a losing roll: no payment
        {700, 3000, 1, 0, true, 40},      // less money than half: all of it
        {900, 1, 1, 900, false, 20},      // half is 0: no payment, ends at 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money + c.monsterMoney + c.roll);
        log.lines.clear();
        world.money = c.money;
        world.monsterMoney = c.monsterMoney;
        player(1).conditions.clearAll();
        player(0).requestedMotionState = -1;
        // The escape's request comes from the active-time loop, without an actor.
        playback->setStateWord(playback->stateWord() | btl::play::kKeptAcrossActions);
        startAction(nullptr, BattlePlayerBehavior::kMoneyOffer);
        EXPECT_TRUE(playback->battleEndRequested());
        EXPECT_TRUE(log.has("top 70193"));
        EXPECT_TRUE(log.has("se 101 5 1"));
        EXPECT_EQ(player(0).requestedMotionState, 4);
        EXPECT_EQ(player(1).requestedMotionState, 4);
        seedDrawing(c.roll);
        playback->update();  // prepare
        EXPECT_EQ(runUntilPerformed(100), c.endFrame);
        EXPECT_EQ(world.money, c.moneyAfter);
        EXPECT_EQ(log.has("topNumber 146 " + std::to_string(c.money - c.moneyAfter)), c.paid);
        EXPECT_TRUE(log.has("hidetop"));
    }
}

TEST_F(HolderTest, StealMessagesFollowTheRollAndTheMonstersFlag)
{
    struct Case {
        const char* name;
        bool alreadyStolen;
        s32 roll;
        bool itemExists;
        bool monsterHolds;
        const char* message;
        s32 stolen;
    };
    const Case cases[] = {
        {"stolen", false, 4021, true, true, "topItem 70217 4021", 4021},
        {"missed", false, -1, false, true, "top 70215", -1},
        {"nothing left", false, -1, false, false, "top 143", -1},
        {"already stolen from", true, 4021, true, true, "top 143", -1},
        {"roll without a record", false, 4999, false, true, "top 70215", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        monster(0).clearAllBattleFlags();
        if (c.alreadyStolen) monster(0).setBattleFlag(17);
        world.stealRoll = c.roll;
        world.items.clear();
        if (c.itemExists) world.items.insert(c.roll);
        world.monsterHoldsItem = c.monsterHolds;
        play(0, BattlePlayerBehavior::kSteal, 8, {5});
        EXPECT_EQ(log.has("rollSteal 5"), !c.alreadyStolen);
        EXPECT_EQ(world.stolen[0], c.stolen);
        EXPECT_EQ(monster(0).isBattleFlag(17), c.alreadyStolen || c.stolen != -1);
        playback->update();  // prepare
        playback->update();  // motion 16 asked for
        EXPECT_EQ(player(0).requestedMotionState, 16);
        playback->update();
        EXPECT_TRUE(log.has("se 158 2 1"));
        EXPECT_FALSE(log.has(c.message));
        player(0).currentMotionState = 16;
        player(0).motionDone = 1;
        playback->update();  // motion over: 38 asked for
        EXPECT_EQ(player(0).requestedMotionState, 38);
        playback->update();  // the message
        EXPECT_TRUE(log.has(c.message));
        EXPECT_EQ(log.has("addItem " + std::to_string(c.roll) + " 1"), c.stolen != -1);
        // The message stands 40 frames, then the action ends.
        EXPECT_EQ(runUntilPerformed(100), 40);
    }
}

TEST_F(HolderTest, AFrogStealingOrThrowingEndsAtOnceWithNothingDone)
{
    for (s32 action : {BattlePlayerBehavior::kSteal, BattlePlayerBehavior::kThrow}) {
        SCOPED_TRACE(action);
        log.lines.clear();
        player(0).conditions.set(btl::cond::kFrog);
        world.stealRoll = 4021;
        world.items = {4021};
        player(0).currentMotionState = 5;
        play(0, action, 8, {5});
        EXPECT_EQ(player(0).currentMotionState, 0);
        EXPECT_FALSE(performing());
        EXPECT_FALSE(log.has("rollSteal 5"));
        EXPECT_FALSE(monster(0).isBattleFlag(17));
        for (const auto& l : log.lines) {
            EXPECT_NE(l.rfind("package", 0), 0u) << l;
            EXPECT_NE(l.rfind("top", 0), 0u) << l;
        }
    }
}

TEST_F(HolderTest, ThrowWithoutATargetEndsAtOnce)
{
    play(0, BattlePlayerBehavior::kThrow, 22, {});
    EXPECT_FALSE(performing());
    EXPECT_FALSE(log.has("abilityMotion 0 22"));
}

TEST_F(HolderTest, ThrowHitsAtFrame13OfMotion84AndEndsWhenAllIsOver)
{
    player(0).currentAction.item = 7401;
    play(0, BattlePlayerBehavior::kThrow, 22, {5});
    EXPECT_TRUE(log.has("package 224"));
    EXPECT_TRUE(log.has("startSE 158"));
    playback->update();
    playback->update();
    EXPECT_EQ(player(0).requestedMotionState, 33);
    models.at(0, 84, 12);
    playback->update();
    EXPECT_FALSE(log.has("create 224 1"));
    models.at(0, 84, 13);
    playback->update();
    EXPECT_TRUE(log.has("create 224 1"));
    EXPECT_TRUE(log.has("se 158 4 1"));
    EXPECT_TRUE(log.has("react 5"));
    models.at(0, 84, 14);
    player(0).currentMotionState = 33;
    player(0).motionDone = 1;
    endEffects();  // the thrown effects end
    // Hit effects over and results shown in one frame, pop-ups found idle in the next.
    EXPECT_EQ(runUntilPerformed(10), 2);
}

TEST_F(HolderTest, LandingStandsSixteenAwayAndFiftyUpFacingTheTarget)
{
    // The target straight ahead of the actor's home along +x.
    monster(0).position = {player(0).home.x + 40 * 4096, 0, player(0).home.z};
    play(0, BattlePlayerBehavior::kLanding, 17, {5});
    EXPECT_EQ(world.landingDistance, 16 * 4096);
    const s32 angle = models.models[0].rotation[1];
    EXPECT_EQ(angle, 0x4000);
    // 5.0 + 16.0 back from the target along the facing.
    EXPECT_EQ(player(0).position.x, monster(0).position.x - 21 * 4096);
    EXPECT_EQ(player(0).position.y, 50 * 4096);
    EXPECT_EQ(player(0).position.z, monster(0).position.z);
    EXPECT_TRUE(log.has("package 263"));
    EXPECT_TRUE(log.has("abilityMotion 0 17"));

    playback->update();  // prepare
    world.seLoading = true;
    playback->update();
    EXPECT_EQ(playback->playbackState(), 1);
    world.seLoading = false;
    playback->update();
    EXPECT_EQ(playback->playbackState(), 48);
    playback->update();
    EXPECT_EQ(player(0).requestedMotionState, 28);
    player(0).currentMotionState = 28;
    models.at(0, 6000, 2);
    playback->update();
    EXPECT_TRUE(log.has("create 263 1"));
    EXPECT_TRUE(log.has("se 153 2 1"));
    EXPECT_TRUE(log.has("react 5"));
    player(0).setBattleFlag(21);
    player(0).motionDone = 1;
    models.at(0, 6000, 3);
    EXPECT_EQ(runUntilPerformed(10), 1);
    EXPECT_FALSE(player(0).isBattleFlag(21));
    EXPECT_TRUE(log.has("stance 0"));
}

TEST_F(HolderTest, LeapTakesThePlayerOffTheFieldWhenItsMotionEnds)
{
    play(0, BattlePlayerBehavior::kLeap, 16);
    playback->update();
    playback->update();
    EXPECT_EQ(player(0).requestedMotionState, 27);
    playback->update();
    EXPECT_TRUE(performing());
    player(0).motionDone = 1;
    playback->update();
    EXPECT_FALSE(performing());
    EXPECT_TRUE(player(0).isBattleFlag(21));
    EXPECT_TRUE(log.has("leapWord 0 0"));
}

TEST_F(HolderTest, FormationWaitsForTheWalkersOnTheFieldOnly)
{
    player(2).setBattleFlag(21);  // leapt: keeps out of the walk
    player(3).conditions.set(btl::cond::kDeath);
    play(0, BattlePlayerBehavior::kFormation, 26);
    EXPECT_TRUE(log.has("toggleFormation"));
    EXPECT_TRUE(log.has("loadSE 101"));
    EXPECT_TRUE(log.has("se 101 4 1"));
    EXPECT_TRUE(player(1).isBattleFlag(32));
    EXPECT_EQ(player(1).requestedMotionState, 10);
    EXPECT_FALSE(player(2).isBattleFlag(32));
    EXPECT_EQ(player(2).requestedMotionState, -1);
    EXPECT_EQ(player(3).requestedMotionState, -1);
    playback->update();
    for (s32 i : {0, 1, 4}) {
        playback->update();
        EXPECT_TRUE(performing());
        player(i).motionDone = 1;
    }
    playback->update();
    EXPECT_FALSE(performing());
    EXPECT_FALSE(player(1).isBattleFlag(32));
}

TEST_F(HolderTest, GuardSetsCondition23InItsFirstFrame)
{
    play(0, BattlePlayerBehavior::kGuard, 18);
    playback->update();
    EXPECT_FALSE(player(0).conditions.test(23));
    playback->update();
    EXPECT_TRUE(player(0).conditions.test(23));
    EXPECT_FALSE(performing());
}

TEST_F(HolderTest, BlockedMagicAndItemsShowTheirMessageSixtyFrames)
{
    struct Case {
        s32 action;
        s32 flag;
        s32 condition;
        u32 ability;
        s32 message;
    };
    const Case cases[] = {
        {BattlePlayerBehavior::kMagic, 36, -1, 300, 70189},
        {BattlePlayerBehavior::kMagic, 37, -1, 301, 70205},
        {BattlePlayerBehavior::kMagic, -1, 5, 302, 70198},
        {BattlePlayerBehavior::kMagic, 11, -1, 303, 70222},
        {BattlePlayerBehavior::kItem, 33, -1, 0, 70542},
        {BattlePlayerBehavior::kItem, 59, -1, 0, 126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        log.lines.clear();
        player(0).clearAllBattleFlags();
        player(0).conditions.clearAll();
        if (c.flag >= 0) player(0).setBattleFlag(c.flag);
        if (c.condition >= 0) player(0).conditions.set(c.condition);
        play(0, c.action, 17, {5}, c.ability);
        playback->update();  // prepare
        EXPECT_EQ(runUntilPerformed(100), 61);
        EXPECT_TRUE(log.has("top " + std::to_string(c.message)));
        EXPECT_FALSE(log.has("dim"));
    }
}

TEST_F(HolderTest, SilenceDoesNotStopMagicWhoseAbilityAllowsIt)
{
    player(0).conditions.set(5);
    world.silenceAllowed.insert(302);
    play(0, BattlePlayerBehavior::kMagic, 17, {5}, 302);
    playback->update();
    playback->update();
    EXPECT_EQ(playback->playbackState(), 9);
    EXPECT_TRUE(log.has("dim"));
    EXPECT_TRUE(log.has("quake 0"));
}

TEST_F(HolderTest, AStonedActorPutsItsWeaponsAwayAndStartsNothing)
{
    player(0).conditions.set(btl::cond::kStone);
    play(0, BattlePlayerBehavior::kSteal, 8, {5});
    EXPECT_FALSE(log.has("rollSteal 5"));
    EXPECT_FALSE(log.has("package 277"));
    log.lines.clear();
    player(0).conditions.clearAll();
    player(0).conditions.set(btl::cond::kDeath);
    play(0, BattlePlayerBehavior::kThrow, 22, {5});
    EXPECT_TRUE(log.has("weapon 0 0 0"));
    EXPECT_TRUE(log.has("weapon 0 1 0"));
    EXPECT_FALSE(log.has("abilityMotion 0 22"));
    // Nothing is presented and the action ends in its first frame.
    EXPECT_EQ(runUntilPerformed(5), 1);
    EXPECT_EQ(holder().state, btl::BattlePlayerBehavior::kPrepare);
}

TEST_F(HolderTest, FormReleaseTakesMembersPastTheirCounterOrFallen)
{
    struct Case {
        s32 counter;
        bool fallen;
        bool wireless;
        bool released;
    };
    const Case cases[] = {
        {3, false, false, true},
        {2, false, false, false},
        {0, true, false, true},
        {3, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter * 10 + c.fallen + c.wireless * 100);
        btl::FormReleasePerformance& release = actions->formRelease;
        player(1).setBattleFlag(39);
        player(1).conditions.clearAll();
        if (c.fallen) player(1).conditions.set(btl::cond::kDeath);
        world.formCounters[1] = c.counter;
        world.wireless = c.wireless;
        EXPECT_EQ(release.collect(), c.released);
    }
}

TEST_F(HolderTest, FormReleaseRunsAfterTheActionAndReleasesAfterTenFrames)
{
    player(1).setBattleFlag(39);
    player(1).conditions.set(btl::cond::kPoison);
    world.formCounters[1] = 3;
    play(0, BattlePlayerBehavior::kGuard, 18);
    playback->update();
    playback->update();  // guard ends: the form release begins
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kFormRelease);
    EXPECT_TRUE(log.has("package 701"));
    EXPECT_TRUE(log.has("releaseSE"));
    EXPECT_TRUE(log.has("startSE 156"));
    models.at(1, 2003, 5);
    playback->update();
    EXPECT_FALSE(log.has("se 156 5 1"));
    models.at(1, 2003, 9, true);
    playback->update();
    EXPECT_TRUE(log.has("se 156 5 1"));
    EXPECT_TRUE(log.has("create 701 1"));
    for (s32 n = 1; n <= 9; ++n) playback->update();
    EXPECT_TRUE(player(1).isBattleFlag(39));
    playback->update();
    EXPECT_FALSE(player(1).isBattleFlag(39));
    EXPECT_FALSE(player(1).conditions.any());
    EXPECT_TRUE(log.has("releaseModel 1"));
    EXPECT_TRUE(log.has("rebuild 1"));
    EXPECT_TRUE(log.has("statusRow 1"));
    EXPECT_TRUE(log.has("mp 1"));
    EXPECT_TRUE(playback->isFinished());
}

// Of the rules that block magic the first that holds names the message: battle flag 36, then
// 37, then silence, then flag 11; of the item's, flag 33 before 59.
TEST_F(HolderTest, TheFirstBlockingRuleNamesTheMessage)
{
    const struct {
        s32 action;
        std::vector<s32> flags;
        bool silenced;
        s32 message;
    } cases[] = {
        {BattlePlayerBehavior::kMagic, {36, 37, 11}, true, 70189},
        {BattlePlayerBehavior::kMagic, {37, 11}, true, 70205},
        {BattlePlayerBehavior::kMagic, {11}, true, 70198},
        {BattlePlayerBehavior::kItem, {33, 59}, false, 70542},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        log.lines.clear();
        player(0).clearAllBattleFlags();
        player(0).conditions.clearAll();
        for (s32 f : c.flags) player(0).setBattleFlag(f);
        if (c.silenced) player(0).conditions.set(5);
        play(0, c.action, 17, {5}, 300);
        playback->update();
        playback->update();
        s32 tops = 0;
        for (const auto& l : log.lines) tops += l.rfind("top ", 0) == 0;
        EXPECT_EQ(tops, 1);
        EXPECT_TRUE(log.has("top " + std::to_string(c.message)));
    }
}

// Abilities 4804, 4805 and 4808 become the actor's follow-up with an action wait of 450.0;
// an actor left with a follow-up keeps its weapons put away at the end.
TEST_F(HolderTest, FollowUpAbilitiesAndTheWeaponsTheyKeepAway)
{
    world.keepsFollowUps = true;
    const struct {
        u32 ability;
        bool followUp;
    } cases[] = {{4804, true}, {4805, true}, {4808, true}, {4806, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ability);
        log.lines.clear();
        world.followUps.clear();
        play(0, BattlePlayerBehavior::kMagic, 17, {5}, c.ability);
        playback->update();
        playback->update();
        EXPECT_EQ(log.has("followUp 0 " + std::to_string(c.ability) + " " + std::to_string(450 * 4096)), c.followUp);
        playback->addFlags(btl::play::kResultsOver);
        EXPECT_EQ(runUntilPerformed(5), 1);
        EXPECT_EQ(log.has("weapon 0 0 1"), !c.followUp);
    }
}

// An actor with battle flag 25 (it leaves the battle) casting magic asks for the battle's end
// and gets battle flag 6.
TEST_F(HolderTest, MagicOfALeavingActorEndsTheBattle)
{
    player(0).setBattleFlag(25);
    play(0, BattlePlayerBehavior::kMagic, 17, {5}, 300);
    EXPECT_TRUE(playback->battleEndRequested());
    EXPECT_TRUE(player(0).isBattleFlag(6));
    player(0).clearAllBattleFlags();
    play(0, BattlePlayerBehavior::kMagic, 17, {5}, 300);
    EXPECT_FALSE(playback->battleEndRequested());
    EXPECT_FALSE(player(0).isBattleFlag(6));
}

// A thrown weapon strikes only the targets it does not miss.
TEST_F(HolderTest, AThrowStrikesOnlyTheTargetsItDoesNotMiss)
{
    monster(1).setBattleFlag(8);
    play(0, BattlePlayerBehavior::kThrow, 22, {5, 6});
    playback->update();
    playback->update();
    models.at(0, 84, 13);
    playback->update();
    EXPECT_EQ(log.count("create 223 1"), 1u);
    EXPECT_EQ(monster(0).findFreeReserve() == 0, false) << "the struck target keeps the effect";
    EXPECT_EQ(monster(1).findFreeReserve(), 0);
}

// A member absent from the field (condition 25) changes row without walking.
TEST_F(HolderTest, AnAbsentMemberChangesRowWithoutWalking)
{
    player(2).conditions.set(25);
    play(0, BattlePlayerBehavior::kFormation, 26);
    EXPECT_EQ(player(2).requestedMotionState, -1);
    EXPECT_FALSE(player(2).isBattleFlag(32));
    EXPECT_EQ(player(1).requestedMotionState, 10);
}

// Landing on a target shows its fall label, else label 1 (battle flag 31) before label 3 (28);
// landing on nobody shows the hit label of kind 2 10.0 up at the centre; an actor with battle
// flag 26 pops its own number when the landing ends.
TEST_F(HolderTest, TheLandingsLabelsAndTheActorsOwnNumber)
{
    const struct {
        std::vector<s16> targets;
        bool label1, label3;
        const char* label;
    } cases[] = {{{5}, true, true, "label 5 1"}, {{5}, false, true, "label 5 3"}, {{}, false, false, "label 0 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        log.lines.clear();
        monster(0).clearAllBattleFlags();
        if (c.label1) monster(0).setBattleFlag(31);
        if (c.label3) monster(0).setBattleFlag(28);
        player(0).clearAllBattleFlags();
        player(0).setBattleFlag(26);
        player(0).results[0].amount = 3;
        for (s16& t : player(0).currentAction.targets) t = -1;
        if (c.targets.empty()) {
            play(0, BattlePlayerBehavior::kLanding, 17);
        } else {
            play(0, BattlePlayerBehavior::kLanding, 17, {c.targets[0]});
        }
        playback->update();
        playback->update();
        playback->update();
        playback->update();
        player(0).currentMotionState = 28;
        models.at(0, 6000, 2);
        playback->update();
        EXPECT_TRUE(log.has(c.label));
        if (c.targets.empty()) {
            EXPECT_EQ(hud.labelPoints[0].x, 0);
            EXPECT_EQ(hud.labelPoints[0].y, 10 * 4096);
            EXPECT_EQ(hud.labelPoints[0].z, 0);
        }
        EXPECT_FALSE(log.has("number 0 3 0"));
        player(0).motionDone = 1;
        models.at(0, 6000, 3);
        endEffects();
        EXPECT_NE(runUntilPerformed(10), 0);
        EXPECT_TRUE(log.has("number 0 3 0"));
    }
}

// An item whose ability field is above 0 plays that ability's presentation record; one whose
// field is 0 plays the record of the item itself.
TEST_F(HolderTest, AnItemPlaysItsAbilitysRecordOnlyWhenItHasOne)
{
    records.looks[1001].package = 81;
    records.looks[0].package = 82;
    records.looks[77].package = 83;
    world.itemAbilities[1001] = 0;
    world.itemAbilities[1002] = 77;
    const struct {
        u32 item;
        const char* load;
        const char* notLoaded;
    } cases[] = {{1001, "package 81", "package 82"}, {1002, "package 83", "package 81"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        log.lines.clear();
        player(0).currentAction.item = c.item;
        play(0, BattlePlayerBehavior::kItem, 4, {5});
        EXPECT_TRUE(log.has(c.load));
        EXPECT_FALSE(log.has(c.notLoaded));
    }
}

// An actor that cannot act: a magic (5) or a summon (6) clears its wait base, and those, items
// (7) and throws (22) put its weapons away; any other action touches neither.
TEST_F(HolderTest, AnActorThatCannotActPutsAwayWhatItsActionWouldHaveUsed)
{
    struct Case {
        s32 actionId;
        bool waitCleared;
        bool weaponsAway;
    };
    const Case cases[] = {{5, true, true}, {6, true, true}, {7, false, true}, {22, false, true}, {4, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionId);
        log.lines.clear();
        player(0).conditions.clearAll();
        player(0).conditions.set(btl::cond::kStone);
        player(0).waitBase = 33;
        play(0, c.actionId, 20, {5});
        EXPECT_EQ(player(0).waitBase, c.waitCleared ? 0 : 33);
        EXPECT_EQ(log.has("weapon 0 0 0"), c.weaponsAway);
        EXPECT_EQ(log.has("weapon 0 1 0"), c.weaponsAway);
    }
}

// A throw whose first target dodges sounds the miss (group 101 number 10) at frame 13 of
// motion 84, never the hit, and puts no effect on that target.
TEST_F(HolderTest, AThrowAtADodgingTargetSoundsTheMiss)
{
    monster(0).setBattleFlag(btl::play::kFlagMissed);
    play(0, BattlePlayerBehavior::kThrow, 22, {5});
    EXPECT_TRUE(log.has("startSE 101"));
    playback->update();
    playback->update();
    models.at(0, 84, 13);
    playback->update();
    EXPECT_TRUE(log.has("se 101 10 1"));
    EXPECT_FALSE(log.has("se 158 1 1"));
    EXPECT_FALSE(log.has("create 223 1"));
}

// The landing's impact effect stands on the ground under its target (attach kind 1), not at
// the target's hit point up on its body.
TEST_F(HolderTest, TheLandingsImpactStandsOnTheGroundUnderTheTarget)
{
    player(1).position = {player(0).home.x + 40 * 4096, 0, player(0).home.z};
    play(0, BattlePlayerBehavior::kLanding, 17, {1});
    for (s32 n = 0; n < 4; ++n) playback->update();
    ASSERT_EQ(player(0).requestedMotionState, 28);
    player(0).currentMotionState = 28;
    models.at(0, 6000, 2);
    backend.made.clear();
    playback->update();
    ASSERT_EQ(backend.made.size(), 1u);
    const auto& [handle, effect] = *backend.made.begin();
    EXPECT_EQ(effect, (std::pair<s16, s16>{263, 1}));
    ASSERT_EQ(backend.positions.count(handle), 1u);
    EXPECT_EQ(backend.positions[handle].y, 0);
    EXPECT_EQ(backend.positions[handle].x, player(1).position.x);
    EXPECT_EQ(backend.positions[handle].z, player(1).position.z);
}

}  // namespace
}  // namespace pacttest
