/*
 * Drives a BattleBehaviorManager frame by frame and checks its states, its battle result and the
 * order in which behaviours start. Tests queue turns, ticks, reactions or an escape, advance with
 * frames or runToRest, then read what the fixture's helpers logged. An entry in player.starts
 * begins with the actor's id, or -1 when there is no actor, and ends with the command.
 * LastBattleResult and the BattleParameter instance are global, so tests that depend on them write
 * a known value first. Exact frame counts matter, because a state change often takes one whole
 * frame.
 */
#include <gtest/gtest.h>

#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_result.h"

namespace behaviortest {
namespace {

using M = BattleBehaviorManager;

// The whole cycle takes six frames: the pre-action event starts, it ends and the action starts,
// the action ends and the post-action event starts, that event ends, the defeats are played, and
// the manager is idle again. An added or merged step in the manager shifts the expectations from
// that point on.
TEST_F(BehaviorTest, PreAndPostEventsRunAroundAQueuedActionStateByState)
{
    // The arguments are the idle, pre-action and post-action event, and -1 stands for no event.
    flow.setEvents(-1, 8, 9);
    // Each pair is an event and the number of steps it needs after the frame that starts it. With
    // 1, an event started in frame 1 ends in frame 2.
    script.waits = {{8, 1}, {9, 1}};
    chooseFight(member(0), 5, 1);
    behaviors->enqueue(&member(0), false);
    const btl::BattleParameter& param = btl::BattleParameter::instance();

    frames(1);
    EXPECT_EQ(behaviors->state(), M::kStatePreEvent);
    EXPECT_TRUE(param.isStateFlag(btl::rule::kStateFlagEvent));
    EXPECT_TRUE(player.starts.empty());
    frames(1);  // the pre-action event ends; the action starts
    EXPECT_EQ(behaviors->state(), M::kStateActing);
    // The event flag is up only while the event waits, so it must be down in the same frame in
    // which the action starts.
    EXPECT_FALSE(param.isStateFlag(btl::rule::kStateFlagEvent));
    EXPECT_EQ(player.starts, (std::vector<std::string>{"0 1 1"}));
    EXPECT_TRUE(member(0).isBattleFlag(btl::flag::kActing));
    // A plain action leaves the queue when it starts, not when it ends. A double command differs:
    // it stays at the head until its second half.
    EXPECT_TRUE(behaviors->queues().actionQueue.empty());
    frames(1);  // the behaviour is done: the post-action event waits
    EXPECT_EQ(behaviors->state(), M::kStatePostEvent);
    EXPECT_EQ(player.ends, 1);
    frames(1);
    EXPECT_EQ(behaviors->state(), M::kStateFinishing);
    // Finishing has two steps of its own. It first waits for the defeats, then ends the turn, so
    // the actor keeps its acting flag until the manager returns to idle.
    EXPECT_EQ(behaviors->finishStep(), M::kFinishWaiting);
    EXPECT_TRUE(player.word & BehaviorPlayer::kDefeatFlashReset);
    frames(1);  // the defeats are played
    EXPECT_EQ(behaviors->finishStep(), M::kFinishEnding);
    frames(1);
    EXPECT_EQ(behaviors->state(), M::kStateIdle);
    EXPECT_FALSE(member(0).isBattleFlag(btl::flag::kActing));
    EXPECT_EQ(member(0).actionState, BaseBattleCharacter::kGaugeFilling);  // its turn ended
    EXPECT_EQ(script.calls, (std::vector<std::string>{"start 8", "step", "start 9", "step"}));
    // Two waiting events give two off and on pairs. The action between them leaves the icon alone.
    EXPECT_EQ(flow.log, (std::vector<std::string>{"icon off", "icon on", "icon off", "icon on"}));
}

// The pending change is looked for once per idle frame, ahead of the queue. The frame that finds
// it does not update it, so a change needing 3 updates takes frames 2 to 4, and the queued action
// starts in frame 5 after a second check.
TEST_F(BehaviorTest, AWeaponChangeSettlesBetweenTurnsBeforeTheQueueIsServed)
{
    chooseFight(member(0), 5, 1);
    behaviors->enqueue(&member(0), false);
    equipment.pending = true;
    equipment.framesToSettle = 3;
    frames(1);  // taken while idle, before the queue
    EXPECT_EQ(behaviors->state(), M::kStateEquipmentChange);
    EXPECT_EQ(equipment.checks, 1);
    EXPECT_TRUE(player.starts.empty());
    frames(2);
    EXPECT_EQ(behaviors->state(), M::kStateEquipmentChange);
    EXPECT_EQ(equipment.updates, 2);
    frames(1);  // the third update settles it
    EXPECT_EQ(behaviors->state(), M::kStateIdle);
    EXPECT_TRUE(player.starts.empty());
    frames(1);  // nothing more pending: the queued action starts
    EXPECT_EQ(equipment.checks, 2);
    EXPECT_EQ(player.starts, (std::vector<std::string>{"0 1 1"}));
}

// The frame that ends the event only brings the manager back to idle. The queue waits for the next
// idle frame, so with a wait of 2 the action starts in frame 4: start, step, step, then the queue.
TEST_F(BehaviorTest, AWaitingIdleEventHoldsTheQueueUntilItEnds)
{
    flow.setEvents(7, -1, -1);
    script.waits = {{7, 2}};
    chooseFight(member(0), 5, 1);
    behaviors->enqueue(&member(0), false);
    frames(1);
    EXPECT_EQ(behaviors->state(), M::kStateIdleEvent);
    frames(1);
    EXPECT_EQ(behaviors->state(), M::kStateIdleEvent);
    frames(1);  // ended: back to idle, the battle goes on
    EXPECT_EQ(behaviors->state(), M::kStateIdle);
    EXPECT_TRUE(player.starts.empty());
    // Monsters still stand when the event ends, so no ending phase is asked for.
    EXPECT_TRUE(flow.phases.empty());
    frames(1);  // the idle event now ends at once and the queue is served
    EXPECT_EQ(player.starts, (std::vector<std::string>{"0 1 1"}));
}

// A waiting event hides the auto-battle icon; its end shows it again unless a summon scene
// plays (battle state flag 0).
TEST_F(BehaviorTest, TheAutoIconComesBackAfterAnEventUnlessASummonScenePlays)
{
    // Both passes share one fixture, so the log, the event and its wait are set up again. Two
    // frames cover a pass: the first starts the event and hides the icon, the second ends it.
    for (const bool summon : {false, true}) {
        flow.log.clear();
        flow.setEvents(7, -1, -1);
        script.waits = {{7, 1}};
        if (summon) {
            btl::BattleParameter::instance().setStateFlag(0);
        } else {
            btl::BattleParameter::instance().clearStateFlag(0);
        }
        frames(2);
        const std::vector<std::string> expected =
            summon ? std::vector<std::string>{"icon off"} : std::vector<std::string>{"icon off", "icon on"};
        EXPECT_EQ(flow.log, expected) << summon;
    }
    // The parameter object outlives this test, and the summon pass leaves flag 0 set, which would
    // suppress the icon in later tests.
    btl::BattleParameter::instance().clearStateFlag(0);
}

// Standing is judged when the event ends, not when it starts, so the monsters are put down while
// it waits. One is dead and the other is stone: both conditions count as not standing.
TEST_F(BehaviorTest, AnIdleEventThatEndsWithNoMonsterStandingWinsTheBattle)
{
    flow.setEvents(7, -1, -1);
    script.waits = {{7, 1}};
    // Starts from the opposite result, so the win below can only come from a write made when the
    // event ended.
    LastBattleResult = kBattleResultLost;
    frames(1);
    member(5).conditions.set(btl::cond::kDeath);
    member(6).conditions.set(btl::cond::kStone);
    frames(1);
    EXPECT_EQ(flow.phases, (std::vector<s32>{M::kEndingPhase}));
    EXPECT_EQ(LastBattleResult, kBattleResultWon);
}

// The first half starts with the double command and the second with the command of actions[1]. The
// entry stays at the head of the queue between them, and monster 5 answers once, after the second
// half, with the reaction flag set for that start alone.
TEST_F(BehaviorTest, DoubleCommandPlaysBothHalvesBeforeTheReactions)
{
    thinker.counter = true;
    Fighter& a = member(0);
    a.actions[0].command = btl::command::kDouble;
    a.actions[0].ability = kFire;
    a.actions[0].targetSide = 1;
    a.actions[0].setTarget(0, 5);
    a.actions[1].command = btl::command::kMagic;
    a.actions[1].ability = kFire;
    a.actions[1].targetSide = 1;
    a.actions[1].setTarget(0, 5);
    a.actionState = BaseBattleCharacter::kActing;
    behaviors->enqueue(&a, false);
    frames(1);
    EXPECT_TRUE(behaviors->secondActionPending());
    ASSERT_EQ(behaviors->queues().actionQueue.count(), 1u);  // stays at the head
    runToRest();
    EXPECT_EQ(player.starts, (std::vector<std::string>{"0 5 17", "0 5 6", "5 1 1"}));
    EXPECT_EQ(player.reactionFlag, (std::vector<bool>{false, false, true}));
    // The actor's second-half flag is still set at rest, while the manager's own pending mark is
    // gone. The two must not be taken for the same thing.
    EXPECT_TRUE(a.isBattleFlag(btl::flag::kSecondHalf));
    EXPECT_FALSE(behaviors->secondActionPending());
}

// A running action is not interrupted by a tick. The tick waits in its own list, which is served
// before the action queue, so monster 6 goes ahead of member 1.
TEST_F(BehaviorTest, PoisonTickDueDuringAPartyActionGoesBeforeTheNextQueuedFighter)
{
    // Keeps the action running past its first frame, so the tick and the second fighter arrive
    // while it is still under way.
    player.frames = 2;
    chooseFight(member(0), 5, 1);
    behaviors->enqueue(&member(0), false);
    frames(1);
    EXPECT_FALSE(behaviors->isIdle());  // a party member's action stops battle time
    member(6).conditions.set(btl::cond::kPoison);
    behaviors->addPoisonTick(&member(6));
    chooseFight(member(1), 5, 1);
    behaviors->enqueue(&member(1), false);
    runToRest();
    EXPECT_EQ(player.starts, (std::vector<std::string>{"0 1 1", "6 32 0", "1 1 1"}));
    EXPECT_TRUE(behaviors->queues().poisonTickList.empty());
}

// Ticks due in the same frame: the party's MP effect goes before poison, poison before the
// party healing, and all of them before the queued fighter.
TEST_F(BehaviorTest, TicksDueTogetherPlayMpThenPoisonThenHealingThenTheQueue)
{
    // The fighter is queued first and the ticks are added in the order healing, poison, MP, the
    // reverse of how they must play. The result therefore comes from the manager's priority and
    // not from the order of the calls.
    chooseFight(member(2), 5, 1);
    behaviors->enqueue(&member(2), false);
    member(0).holding = btl::rule::kHoldingHealer;
    member(0).holdTimer = 1000;  // still charging while the other ticks play
    behaviors->addHealTick(&member(0));
    member(6).conditions.set(btl::cond::kPoison);
    behaviors->addPoisonTick(&member(6));
    member(1).setBattleFlag(btl::flag::kPartyMpEffect);
    behaviors->addMpTick(&member(1));
    runToRest();
    EXPECT_EQ(player.starts, (std::vector<std::string>{"1 73 0", "6 32 0", "0 37 0", "2 1 1"}));
}

// A reaction gathered after an action goes before an escape asked for while that action played.
TEST_F(BehaviorTest, ACounterGoesBeforeAnEscapeRequestedDuringTheActionThatProvokedIt)
{
    // Monster 5 aims at member 0, who holds the counter ability. That ability is marked unusable,
    // so the counter shows up as a plain fight, "0 1 1".
    thinker.targetId = 0;
    member(0).autoAbility = kCounterAbility;
    targets.unusable = {kCounterAbility};
    player.frames = 2;
    behaviors->enqueue(&member(5), false);
    frames(1);
    // Asked for while the monster's action still runs, before the counter exists. The escape still
    // plays last, and its entry begins with -1 because it has no actor.
    behaviors->requestSystemAction(btl::kind::kEscape);
    runToRest();
    EXPECT_EQ(player.starts, (std::vector<std::string>{"5 1 1", "0 1 1", "-1 2 0"}));
}

// Reactions are listed by fighter id, and within a fighter its automatic item (slot 0) before
// its counter (slot 1).
TEST_F(BehaviorTest, ReactionsPlayByFighterIdThenBySlot)
{
    thinker.counter = true;
    thinker.manager = behaviors.get();
    chooseFight(member(1), 5, 1);
    member(1).actions[0].setTarget(1, 6);  // both monsters are hit and both answer
    behaviors->enqueue(&member(1), false);
    runToRest();
    EXPECT_EQ(player.starts, (std::vector<std::string>{"1 1 1", "5 1 1", "6 1 1"}));

    player.starts.clear();
    thinker.counter = false;
    thinker.targetId = 0;
    bag.add(btl::rule::kAutoItem, 3);
    member(0).setAbilities = {btl::rule::kAbilityAutoItem};
    member(0).autoAbility = kCounterAbility;
    targets.unusable = {kCounterAbility};  // the counter falls back to a fight
    behaviors->enqueue(&member(5), false);
    runToRest();
    ASSERT_EQ(player.starts.size(), 3u);
    EXPECT_EQ(player.starts[0], "5 1 1");
    // Just the actor and the command of the automatic item are checked here; the number between
    // them is left open.
    EXPECT_EQ(player.starts[1].substr(0, 2), "0 ");
    EXPECT_EQ(player.starts[1].substr(player.starts[1].rfind(' ') + 1), std::to_string(btl::command::kAutoItem));
    EXPECT_EQ(player.starts[2], "0 1 1");
}

// Member 1 is queued while the monster still acts, so its turn is already waiting when the counter
// is gathered. The counter goes first all the same.
TEST_F(BehaviorTest, CounterComesRightAfterTheMonsterActionThatCausedIt)
{
    thinker.targetId = 0;
    member(0).autoAbility = kCounterAbility;
    targets.unusable = {kCounterAbility};  // falls back to a plain fight at the attacker
    behaviors->enqueue(&member(5), false);
    frames(1);
    EXPECT_TRUE(behaviors->isIdle());  // time flows while a monster acts
    chooseFight(member(1), 6, 1);
    behaviors->enqueue(&member(1), false);
    runToRest();
    EXPECT_EQ(player.starts, (std::vector<std::string>{"5 1 1", "0 1 1", "1 1 1"}));
    EXPECT_EQ(player.reactionFlag, (std::vector<bool>{false, true, false}));
}

// Fighters are checked again when their turn is served, not just when they are queued. Member 1 is
// fit when it enters the queue and turns to stone while waiting, so its entry is passed over and
// member 0 still acts.
TEST_F(BehaviorTest, QueuedFighterThatDiedOrWasStonedIsSkipped)
{
    for (s32 id : {0, 1, 2}) {
        chooseFight(member(id), 5, 1);
        behaviors->enqueue(&member(id), false);
    }
    behaviors->update();  // 2 acts first (position order), 1 and 0 wait
    member(1).conditions.set(btl::cond::kStone);
    runToRest();
    EXPECT_EQ(player.starts, (std::vector<std::string>{"2 1 1", "0 1 1"}));
}

TEST_F(BehaviorTest, BattleEndTestTable)
{
    struct Case {
        bool partyUp, monstersUp, escaped;
        bool over;
        u32 bits;
        u32 result;
    };
    // Bit 1 is a standing party, bit 2 standing monsters and bit 4 an escape. With nobody standing
    // the value is 2 rather than 0, which makes it a loss. The value 3 is the one row that lets
    // the battle go on, and the escape bit decides the result even when both sides stand, as in 7.
    const Case cases[] = {
        {true, true, false, false, 3, 99},
        {true, false, false, true, 1, kBattleResultWon},
        {false, true, false, true, 2, kBattleResultLost},
        {false, false, false, true, 2, kBattleResultLost},  // nobody stands: a loss
        {true, true, true, true, 7, kBattleResultEscaped},
    };
    for (const Case& c : cases) {
        // The fighters are reused from row to row, so the deaths of the previous row have to be
        // lifted first.
        for (s32 id : {0, 1, 2, 5, 6}) member(id).conditions.clearAll();
        if (!c.partyUp) {
            for (s32 id : {0, 1, 2}) member(id).conditions.set(btl::cond::kDeath);
        }
        if (!c.monstersUp) {
            for (s32 id : {5, 6}) member(id).conditions.set(btl::cond::kDeath);
        }
        player.escaped = c.escaped;
        // 99 is none of the results expected in the rows that end, so the first row also shows
        // that an undecided battle leaves the result untouched.
        LastBattleResult = 99;
        EXPECT_EQ(behaviors->testBattleEnd(), c.over);
        EXPECT_EQ(behaviors->resultBits(), c.bits);
        if (c.over) behaviors->writeResult();
        EXPECT_EQ(LastBattleResult, c.result) << "bits " << c.bits;
    }
}

TEST_F(BehaviorTest, LastMonsterFallingInAnActionEndsTheBattleAfterTheBehaviour)
{
    chooseFight(member(0), 5, 1);
    behaviors->enqueue(&member(0), false);
    frames(1);
    member(5).conditions.set(btl::cond::kDeath);
    member(6).conditions.set(btl::cond::kDeath);
    LastBattleResult = 99;
    // The action ends in the first of these frames and the defeats are played in the second. The
    // battle-end test comes in the frame after them, so no phase is requested yet even though both
    // monsters fell earlier.
    frames(2);
    EXPECT_TRUE(flow.phases.empty());
    frames(1);
    EXPECT_EQ(flow.phases, (std::vector<s32>{M::kEndingPhase}));
    EXPECT_EQ(LastBattleResult, kBattleResultWon);
}

// The reviver is itself dead, yet it is not in its own target list. The list has 11 places: the
// fallen members first, then -1 in the rest.
TEST_F(BehaviorTest, AutomaticRevivalByADeadMemberWithAbility70)
{
    Fighter& reviver = member(1);
    reviver.setAbilities = {btl::rule::kAbilityAutoRevive};
    reviver.conditions.set(btl::cond::kDeath);
    member(2).conditions.set(btl::cond::kDeath);
    // A leftover mark on a member who has not fallen. The check must remove it as well as mark
    // member 2.
    member(0).setBattleFlag(btl::flag::kReviveTarget);
    behaviors->checkAutoRevive();
    EXPECT_EQ(behaviors->state(), M::kStateRevival);
    EXPECT_EQ(playerDirector.started, (std::vector<s32>{1}));
    EXPECT_EQ(playerDirector.command, btl::command::kAutoRevive);
    EXPECT_EQ(playerDirector.targets, (std::vector<s16>{2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(member(2).isBattleFlag(btl::flag::kReviveTarget));
    EXPECT_FALSE(member(0).isBattleFlag(btl::flag::kReviveTarget));
    behaviors->checkAutoRevive();  // only while idle
    EXPECT_EQ(playerDirector.started.size(), 1u);
    frames(1);
    EXPECT_EQ(behaviors->state(), M::kStateIdle);
}

// The reviver is the first able member by party slot; every other fallen member, the first
// slot included, is a target in slot order.
TEST_F(BehaviorTest, TheFirstRevivingMemberBySlotRevivesTheOthers)
{
    for (s32 id : {0, 1, 2}) member(id).conditions.set(btl::cond::kDeath);
    // Members 1 and 2 could both revive, and the lower slot is chosen. Having the ability does not
    // keep member 2 out of the targets.
    member(1).setAbilities = {btl::rule::kAbilityAutoRevive};
    member(2).setAbilities = {btl::rule::kAbilityAutoRevive};
    behaviors->checkAutoRevive();
    EXPECT_EQ(playerDirector.started, (std::vector<s32>{1}));
    EXPECT_EQ(playerDirector.targets, (std::vector<s16>{0, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(BehaviorTest, NoAutomaticRevivalWithoutMpOrWithoutAnotherFallenMember)
{
    Fighter& reviver = member(1);
    reviver.setAbilities = {btl::rule::kAbilityAutoRevive};
    reviver.conditions.set(btl::cond::kDeath);
    behaviors->checkAutoRevive();  // nobody else has fallen
    EXPECT_EQ(behaviors->state(), M::kStateIdle);
    member(2).conditions.set(btl::cond::kDeath);
    reviver.mpValue.current = 0;
    behaviors->checkAutoRevive();
    EXPECT_EQ(behaviors->state(), M::kStateIdle);
    EXPECT_TRUE(playerDirector.started.empty());
}

// The reviver needs MP above 0, and a fall whose defeat has not been played out yet.
TEST_F(BehaviorTest, AutomaticRevivalNeedsMpAboveZeroAndAFallNotYetPlayedOut)
{
    Fighter& reviver = member(1);
    reviver.setAbilities = {btl::rule::kAbilityAutoRevive};
    reviver.conditions.set(btl::cond::kDeath);
    member(2).conditions.set(btl::cond::kDeath);
    struct Case {
        s32 mp;
        bool defeatPlayed;
        bool revives;
    };
    // The second row is the one that passes; the first differs from it only in MP and the third
    // only in the defeat flag, so each failure has a single cause.
    for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{1, true, false}}) {
        playerDirector.started.clear();
        reviver.mpValue.current = c.mp;
        if (c.defeatPlayed) {
            reviver.setBattleFlag(btl::flag::kDefeatDone);
        } else {
            reviver.clearBattleFlag(btl::flag::kDefeatDone);
        }
        behaviors->checkAutoRevive();
        EXPECT_EQ(playerDirector.started, c.revives ? std::vector<s32>{1} : std::vector<s32>{})
            << c.mp << " " << c.defeatPlayed;
        frames(1);  // the revival plays out
        ASSERT_EQ(behaviors->state(), M::kStateIdle);
    }
}

// An outstanding defeat sends the idle manager straight to finishing, with a mode that tells it
// apart from the finish of an action. The queued fight is kept and plays afterwards.
TEST_F(BehaviorTest, PendingDefeatIsFinishedBeforeAnythingIsSelected)
{
    player.defeatPending = true;
    // Sets the low 16 bits so that the clearing of the whole word shows.
    player.word = 0xFFFF;
    chooseFight(member(0), 5, 1);
    behaviors->enqueue(&member(0), false);
    frames(1);
    EXPECT_EQ(behaviors->state(), M::kStateFinishing);
    EXPECT_EQ(behaviors->mode(), M::kModePendingDefeat);
    EXPECT_EQ(player.word, 0u);
    player.defeatPending = false;
    runToRest();
    EXPECT_EQ(player.defeatRuns, 2);  // the pending defeat, then after the action
    EXPECT_EQ(player.starts, (std::vector<std::string>{"0 1 1"}));
}

TEST_F(BehaviorTest, EscapeRequestPlaysWithoutAnActorAndEndsTheBattle)
{
    behaviors->requestSystemAction(btl::kind::kEscape);
    frames(1);
    EXPECT_EQ(player.starts, (std::vector<std::string>{"-1 2 0"}));
    EXPECT_EQ(flow.log, (std::vector<std::string>{"escape"}));
    EXPECT_TRUE(player.word & BehaviorPlayer::kNoEffect);
    // Both sides still stand, so the escape alone ends the battle here.
    player.escaped = true;
    frames(3);  // done, defeats played, the battle-end test
    EXPECT_EQ(flow.phases, (std::vector<s32>{M::kEndingPhase}));
    EXPECT_EQ(LastBattleResult, kBattleResultEscaped);
}

// An event action starts inside the call, without the queue and without leaving idle. Only the
// mode tells that one is running, so finishEventAction has to be called to restore the mode and
// take the acting flag off the fighter.
TEST_F(BehaviorTest, EventActionsKeepTheStateAndRestoreTheMode)
{
    BattleAction action;
    action.command = 1;
    action.targetSide = 1;
    action.setTarget(0, 6);
    behaviors->startEventAction(nullptr, action);  // nothing to copy it into: nothing starts
    EXPECT_TRUE(player.starts.empty());
    behaviors->startEventAction(&member(5), action);
    EXPECT_EQ(behaviors->state(), M::kStateIdle);
    EXPECT_EQ(behaviors->mode(), M::kModeEvent);
    EXPECT_EQ(player.starts, (std::vector<std::string>{"5 1 1"}));
    EXPECT_TRUE(behaviors->finishEventAction());
    EXPECT_EQ(behaviors->mode(), M::kModeNone);
    EXPECT_FALSE(member(5).isBattleFlag(btl::flag::kActing));

    targets.refused = {0, 1, 2, 5, 6};  // nothing to aim at: execution fails
    // The statement runs in a child process, so the failed start does not disturb the manager of
    // this test. The message is a regular expression, hence the escaped dot.
    EXPECT_DEATH(behaviors->startEventAction(&member(5), action), "action initialize failed\\.");
}

// The manager is reached through a static instance, so constructing another while one exists stops
// the program. The player holds a pointer back to that same manager.
TEST_F(BehaviorTest, SecondManagerIsFatalAndResetLinksThePlayerBack)
{
    EXPECT_EQ(player.manager, behaviors.get());
    EXPECT_EQ(BattleBehaviorManager::instance(), behaviors.get());
    EXPECT_DEATH(BattleBehaviorManager second(characters, btl::BehaviorServices{}), "BBM is created\\.");
}

// The request keeps a pointer to its actor while the action runs. Removing a fighter has to clear
// that pointer too, not just the queue entries.
TEST_F(BehaviorTest, RemoveByIdForgetsTheActor)
{
    chooseFight(member(0), 5, 1);
    behaviors->enqueue(&member(0), false);
    frames(1);
    ASSERT_EQ(behaviors->request().actor, &member(0));
    behaviors->removeById(0);
    EXPECT_EQ(behaviors->request().actor, nullptr);
}

}  // namespace
}  // namespace behaviortest

namespace behaviortest {
namespace {

TEST_F(BehaviorTest, HeadWithoutAKindOrAPairMagicWithoutPartnerIsDroppedUnplayed)
{
    Fighter& a = member(0);
    a.actions[0].command = 41;  // no behaviour kind
    a.actions[0].targetSide = 1;
    a.actions[0].setTarget(0, 5);
    Fighter& b = member(1);
    // Copied from a valid target setup, so the missing partner is what gets this entry dropped.
    // Neither dropped entry stops the third fighter from playing.
    b.actions[0] = a.actions[0];
    b.actions[0].command = btl::command::kPairMagic;  // no partner
    chooseFight(member(2), 5, 1);
    for (s32 id : {0, 1, 2}) behaviors->enqueue(&member(id), false);
    runToRest();
    EXPECT_EQ(player.starts, (std::vector<std::string>{"2 1 1"}));
}

// The amounts are already in the results after the first frame, when the tick starts. A stopped
// member gets nothing and is left out of the target list, which closes with -1.
TEST_F(BehaviorTest, PartyHealAndPartyMpTicksGiveTheirExactShares)
{
    Fighter& healer = member(0);
    healer.holding = btl::rule::kHoldingHealer;
    // In whole numbers 19 / 20 is 0, which the minimum raises to 1.
    member(1).setHpPair({10, 19});  // 19 / 20 gives at least 1
    member(2).conditions.set(btl::cond::kStop);
    behaviors->addHealTick(&healer);
    frames(1);
    EXPECT_EQ(player.starts, (std::vector<std::string>{"0 37 0"}));
    EXPECT_EQ(healer.results[0].amount, 70);
    EXPECT_EQ(healer.results[0].isRecovery, 1);
    EXPECT_EQ(member(1).results[0].amount, 1);
    EXPECT_EQ(member(2).results[0].amount, 0);
    EXPECT_EQ(member(5).results[0].amount, 0);  // the other side
    const std::vector<s16> healed(healer.currentAction.targets, healer.currentAction.targets + 3);
    EXPECT_EQ(healed, (std::vector<s16>{0, 1, -1}));
    runToRest();
    EXPECT_TRUE(behaviors->queues().healTickList.empty());

    Fighter& source = member(1);
    source.setBattleFlag(btl::flag::kPartyMpEffect);
    behaviors->addMpTick(&source);
    frames(1);
    EXPECT_EQ(player.starts.back(), "1 73 0");
    // The MP share is checked as a range from 5 to 10, not as one fixed value.
    for (s32 id : {0, 1}) {
        EXPECT_GE(member(id).results[0].amount, 5);
        EXPECT_LE(member(id).results[0].amount, 10);
        EXPECT_EQ(member(id).results[0].isMp, 1);
    }
    // A tick is not a turn: its source does not get the acting flag while it plays.
    EXPECT_FALSE(source.isBattleFlag(btl::flag::kActing));
}

TEST_F(BehaviorTest, AGuestsActionsAreCounted)
{
    member(0).setBattleFlag(btl::flag::kGuest);
    chooseFight(member(0), 5, 1);
    behaviors->enqueue(&member(0), false);
    frames(1);
    EXPECT_EQ(members.guestCounts[0], 1);
}

// A jump does not count as one of a guest's actions.
TEST_F(BehaviorTest, AGuestsJumpIsNotCounted)
{
    member(1).setBattleFlag(btl::flag::kGuest);
    chooseFight(member(1), 5, 1);
    member(1).actions[0].command = btl::command::kJump;
    behaviors->enqueue(&member(1), false);
    frames(1);
    // Makes sure the jump really started; otherwise a count of 0 would prove nothing.
    ASSERT_EQ(player.starts, (std::vector<std::string>{"1 16 31"}));
    EXPECT_EQ(members.guestCounts[1], 0);
}

// Only a party member holding the healer's stance heals the party; other heads are dropped.
TEST_F(BehaviorTest, AHealTickWithoutTheHealersStanceIsDropped)
{
    member(0).holding = 0;
    member(5).holding = btl::rule::kHoldingHealer;
    behaviors->addHealTick(&member(0));
    behaviors->addHealTick(&member(5));
    // One frame gets rid of both entries, so a dropped head does not cost a frame of its own.
    frames(1);
    EXPECT_TRUE(player.starts.empty());
    EXPECT_TRUE(behaviors->queues().healTickList.empty());
}

// After its turn a fighter in the air or holding a stance keeps its action (only its block is
// lifted); any other starts its gauge again.
TEST_F(BehaviorTest, AfterItsTurnOnlyAFighterInTheAirOrHoldingKeepsItsAction)
{
    struct Case {
        bool inAir;
        s32 holding;
        s32 stateAfter;
    };
    const Case cases[] = {
        {false, 0, BaseBattleCharacter::kGaugeFilling},
        {false, 7, BaseBattleCharacter::kActing},
        {true, 0, BaseBattleCharacter::kActing},
    };
    for (const Case& c : cases) {
        Fighter& a = member(0);
        chooseFight(a, 5, 1);
        // Starts from a full gauge, so that keeping it and resetting it to 0 can be told apart.
        a.gauge = btl::BaseBattleCharacter::kGaugeFull;
        if (c.inAir) {
            a.setBattleFlag(btl::flag::kJumping);
        } else {
            a.clearBattleFlag(btl::flag::kJumping);
        }
        behaviors->enqueue(&a, false);
        frames(1);
        ASSERT_EQ(behaviors->request().actor, &a);
        // Set after the action has started, because the choice between keeping the action and
        // restarting the gauge is made from the fighter's condition at the end of the turn.
        a.holding = c.holding;  // taken up during the action, for a while
        a.holdTimer = c.holding != 0 ? 30 << 12 : 0;
        a.actionBlocked = 1;
        runToRest();
        EXPECT_EQ(a.actionState, c.stateAfter) << c.inAir << " " << c.holding;
        EXPECT_EQ(a.gauge, c.stateAfter == BaseBattleCharacter::kActing ? btl::BaseBattleCharacter::kGaugeFull : 0);
        if (c.stateAfter == BaseBattleCharacter::kActing) {
            EXPECT_EQ(a.actionBlocked, 0);
        }
    }
}

// Once an action has finished, every party member that can no longer act leaves the command
// selection.
TEST_F(BehaviorTest, MembersThatCannotActLeaveTheCommandSelectionAfterAnAction)
{
    member(2).conditions.set(btl::cond::kStone);
    chooseFight(member(0), 5, 1);
    behaviors->enqueue(&member(0), false);
    runToRest();
    // Member 2 is listed once. Members 0 and 1 can still act and stay in the selection.
    EXPECT_EQ(flow.dropped, (std::vector<s32>{2}));
}

// Monster 5 is the actor of the running request when the monsters are deleted, so the request has
// to drop its pointer as well, or it would outlive the fighter.
TEST_F(BehaviorTest, ClearMonstersTakesThemOutOfEveryListAndDeletesThem)
{
    behaviors->enqueue(&member(5), false);
    behaviors->addPoisonTick(&member(6));
    frames(1);
    ASSERT_EQ(behaviors->request().actor, &member(5));
    behaviors->clearMonsters();
    EXPECT_EQ(behaviors->request().actor, nullptr);
    EXPECT_TRUE(behaviors->queues().poisonTickList.empty());
    EXPECT_EQ(monsters.log.back(), "monsters delete");
    EXPECT_EQ(monsters.monsters[0], nullptr);
}

// The counter in reserve slot 1 plays, and is then copied to actions[0] to serve as the fighter's
// own turn. The wait is set to its full length, so the fighter does not have to wait for it again.
TEST_F(BehaviorTest, AReactionOfAFighterInTheAirIsQueuedAgainAsItsTurn)
{
    Fighter& a = member(0);
    a.setBattleFlag(btl::flag::kJumping);
    a.reserveActions[1].command = 1;
    a.reserveActions[1].targetSide = 1;
    a.reserveActions[1].setTarget(0, 6);
    behaviors->queues().addReaction(&a, 1);
    frames(4);  // started, done, defeats played, finished
    EXPECT_EQ(player.starts, (std::vector<std::string>{"0 1 1"}));
    EXPECT_EQ(a.actions[0].command, 1u);
    EXPECT_EQ(a.actions[0].targets[0], 6);
    EXPECT_EQ(a.actionState, BaseBattleCharacter::kActing);
    EXPECT_TRUE(a.isBattleFlag(btl::flag::kRequeued));
    EXPECT_EQ(a.waitProgress, a.calcActionWait());
}

// After a reaction, a party member whose turn is under way (action states 2 to 5) takes up its
// chosen ability's weapons again; one whose gauge still fills or has just filled is left alone.
TEST_F(BehaviorTest, AfterAReactionTheWeaponsFollowTheChosenAbilityOfATurnUnderWay)
{
    struct Case {
        s32 state;
        bool weaponsSet;
    };
    const Case cases[] = {{BaseBattleCharacter::kGaugeFilling, false},
                          {BaseBattleCharacter::kAwaitingCommand, false},
                          {BaseBattleCharacter::kWaiting, true},
                          {BaseBattleCharacter::kPairWait, true}};
    for (const Case& c : cases) {
        // The weapon log and the chosen action carry over between rows, so both are reset before
        // the next state is tried.
        members.weapons.clear();
        Fighter& a = member(0);
        a.actionState = c.state;
        a.actions[0].init();
        a.actions[0].command = kFire;  // its ability record leaves bit 5 clear: no weapons shown
        a.reserveActions[1].command = 1;
        a.reserveActions[1].targetSide = 1;
        a.reserveActions[1].setTarget(0, 6);
        behaviors->queues().addReaction(&a, 1);
        runToRest();
        const std::vector<std::string> expected =
            c.weaponsSet ? std::vector<std::string>{"0 0 hidden", "0 1 hidden"} : std::vector<std::string>{};
        EXPECT_EQ(members.weapons, expected) << c.state;
    }
}

// Needs no manager: the request is checked alone. A null player is accepted, a monster is fatal,
// and clearing the cover also puts the actor kind back to 0.
TEST(BehaviorRequestTest, OnlyAPartyMemberCanBeCovered)
{
    fightertest::TestFighter monster(5, BaseBattleCharacter::kSideMonster);
    fightertest::TestFighter ally(1, BaseBattleCharacter::kSideParty);
    BehaviorRequest r;
    r.setCoveredPlayer(nullptr);
    r.setCoveredPlayer(&ally);
    EXPECT_EQ(r.coveredPlayer, &ally);
    r.actorKind = 1;
    r.clearCover();
    EXPECT_EQ(r.coveredPlayer, nullptr);
    EXPECT_EQ(r.actorKind, 0);
    EXPECT_DEATH(r.setCoveredPlayer(&monster), "argument\\[ player \\] is not player\\.");
}

// The post-action event follows a reaction as it follows a turn; a poison tick has none.
TEST_F(BehaviorTest, ThePostActionEventFollowsAReactionButNotATick)
{
    flow.setEvents(-1, -1, 9);
    thinker.targetId = 0;
    member(0).autoAbility = kCounterAbility;
    targets.unusable = {kCounterAbility};  // a plain fight at the attacker
    behaviors->enqueue(&member(5), false);
    runToRest();
    EXPECT_EQ(player.starts, (std::vector<std::string>{"5 1 1", "0 1 1"}));
    // Event 9 starts twice, once after the monster's turn and once after the counter. No step is
    // logged because no wait was set, so the event ends as soon as it starts.
    EXPECT_EQ(script.calls, (std::vector<std::string>{"start 9", "start 9"}));
    member(1).conditions.set(8);
    behaviors->addPoisonTick(&member(1));
    runToRest();
    EXPECT_EQ(player.starts.size(), 3u);
    // The tick did play, as the third start shows, yet the event count stays at 2.
    EXPECT_EQ(script.calls.size(), 2u);
}

}  // namespace
}  // namespace behaviortest
