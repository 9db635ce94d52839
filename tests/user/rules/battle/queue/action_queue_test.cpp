/*
 * Checks how fighters pass through the battle's action queues. A fighter enters the entry queue
 * with enqueue, and transfer moves the waiting fighters as one ordered batch to the end of the
 * action queue. Removal requests, reactions and the poison, heal and MP ticks sit in lists beside
 * the two queues, and the removal and clearing tests pin down which of these each operation leaves
 * alone. The expected orders were chosen as results of a fixed procedure, so they cannot be
 * replaced by those of an ordinary sort.
 */
#include "user/rules/battle/queue/action_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"

namespace {

using btl::ActionQueues;
using btl::BaseBattleCharacter;

// A fighter that answers its party position.
class PositionedFighter : public fightertest::TestFighter {
public:
    // In position(position) the outer name is the member and the inner one the parameter.
    PositionedFighter(s32 id, s32 side, s32 position) : TestFighter(id, side), position(position) {}
    s32 getCharacterIndex() const override { return position; }
    s32 position;
};

// Flattens a list to ids in list order, repeats included, so one vector comparison checks both
// content and order. It takes lists of fighter pointers only; reactions are entries with a slot
// and are checked by count and slot instead.
std::vector<s32> ids(const btl::FighterList<BaseBattleCharacter*, 11>& list)
{
    std::vector<s32> out;
    for (u32 i = 0; i < list.count(); ++i) out.push_back(list[i]->getId());
    return out;
}

class ActionQueueTest : public ::testing::Test {
protected:
    // Party members 0-4 at positions 0-4 (id = position), monsters 5-7.
    ActionQueueTest()
    {
        // The index in party is also the id and the position, which lets the tests write
        // party[id].
        for (s32 i = 0; i < 5; ++i) party.emplace_back(i, BaseBattleCharacter::kSideParty, i);
        // Monster ids start at 5, so id 6 is monsters[1]. All of them share position -1, which no
        // party member has.
        for (s32 i = 5; i < 8; ++i) monsters.emplace_back(i, BaseBattleCharacter::kSideMonster, -1);
    }

    // Runs one batch through a queue of its own, so no case sees fighters left by another. The
    // entries must be distinct, because queueing a fighter twice before the transfer is fatal.
    std::vector<s32> transferOrder(const std::vector<BaseBattleCharacter*>& entries)
    {
        ActionQueues q;
        for (BaseBattleCharacter* f : entries) q.enqueue(f, false, true);
        q.transfer();
        EXPECT_TRUE(q.entryQueue.empty());
        return ids(q.actionQueue);
    }

    // The queues hold pointers to these fighters. A deque does not move its elements when it grows
    // at the end, so the addresses stay valid.
    std::deque<PositionedFighter> party;
    std::deque<PositionedFighter> monsters;
};

TEST_F(ActionQueueTest, TransferOrdersPartyFirstThenByThePositionProcedure)
{
    struct Case {
        std::vector<s32> entries;  // ids in entry order (0-4 party at that position, 5+ monsters)
        std::vector<s32> acting;
    };
    // The last case shows that monsters need not keep their entry order either: 6 is queued before
    // 5 but acts after it.
    const Case cases[] = {
        {{5, 1}, {1, 5}},           // a monster queued before a party member acts after it
        {{0, 2}, {2, 0}},           // keys 3 and 0
        {{0, 1, 2}, {2, 1, 0}},
        {{3, 2, 1}, {1, 2, 3}},     // the procedure's result, not the key order 2, 1, 3
        {{6, 4, 5, 0}, {0, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        std::vector<BaseBattleCharacter*> entries;
        for (s32 id : c.entries) entries.push_back(id < 5 ? &party[id] : &monsters[id - 5]);
        EXPECT_EQ(transferOrder(entries), c.acting) << "entries starting with " << c.entries[0];
    }
}

TEST_F(ActionQueueTest, TransferAppendsBehindThoseAlreadyQueued)
{
    // The two transfers make two batches. In a single batch party member 0 would act before
    // monster 5; here 5 is already in the action queue and keeps its place.
    ActionQueues q;
    q.enqueue(&monsters[0], false, true);
    q.transfer();
    q.enqueue(&party[0], false, true);
    q.transfer();
    EXPECT_EQ(ids(q.actionQueue), (std::vector<s32>{5, 0}));
}

TEST_F(ActionQueueTest, PriorityEntryGoesFrontWhileIdleAndBehindTheFirstWhileBusy)
{
    // The last argument of enqueue is true for the idle state and false for the busy one. Idle,
    // the priority entry 7 goes ahead of 5 and 6.
    ActionQueues idle;
    idle.enqueue(&monsters[0], false, true);
    idle.enqueue(&monsters[1], false, true);
    idle.enqueue(&monsters[2], true, true);
    EXPECT_EQ(ids(idle.entryQueue), (std::vector<s32>{7, 5, 6}));

    // Busy, the first entry 5 keeps its place and 7 goes in at index 1, ahead of 6.
    ActionQueues busy;
    busy.enqueue(&monsters[0], false, false);
    busy.enqueue(&monsters[1], false, false);
    busy.enqueue(&monsters[2], true, false);
    EXPECT_EQ(ids(busy.entryQueue), (std::vector<s32>{5, 7, 6}));

    ActionQueues busyOne;  // one entry only: appended
    busyOne.enqueue(&monsters[0], false, false);
    busyOne.enqueue(&monsters[2], true, false);
    EXPECT_EQ(ids(busyOne.entryQueue), (std::vector<s32>{5, 7}));
}

TEST_F(ActionQueueTest, QueueingTwiceInOneFrameIsFatalAndIsQueuedSeesBothQueues)
{
    ActionQueues q;
    q.enqueue(&party[0], false, true);
    EXPECT_TRUE(q.isQueued(&party[0]));
    // A death test runs its statement in a child process, so q still holds one entry afterwards.
    // The priority flag does not get round the check for a second entry.
    EXPECT_DEATH(q.enqueue(&party[0], true, true), "illegal entry\\.");
    q.transfer();
    EXPECT_TRUE(q.isQueued(&party[0]));
    EXPECT_FALSE(q.isQueued(&party[1]));
    q.enqueue(&party[0], false, true);  // only the entry queue is searched
    EXPECT_EQ(q.entryQueue.count(), 1u);
}

TEST_F(ActionQueueTest, TwelfthEntryAndReadsPastTheCountAreFatal)
{
    std::deque<PositionedFighter> many;
    // The twelfth fighter has id 0 again (11 % 11) but is another object, and the message expected
    // for it is the one about size, not the one about an illegal entry.
    for (s32 i = 0; i < 12; ++i) many.emplace_back(i % 11, BaseBattleCharacter::kSideMonster, -1);
    ActionQueues q;
    for (s32 i = 0; i < 11; ++i) q.enqueue(&many[i], false, true);
    EXPECT_DEATH(q.enqueue(&many[11], false, true), "vector size over\\.");
    // Nothing was transferred, so the action queue's count is 0 and even index 0 is out of range.
    EXPECT_DEATH(q.actionQueue[0], "vector invalid reference position\\.");
}

TEST_F(ActionQueueTest, PartnerOfAQueuedPairMagicIsNotQueuedAgain)
{
    ActionQueues q;
    // Changing a fighter's action here cannot affect other tests, since each test gets a newly
    // built fixture.
    party[0].actions[0].command = btl::BattleAction::kCommandPairMagic;
    party[0].actions[0].partner = &party[1];
    q.enqueue(&party[0], false, true);
    // The caster is already in the action queue when the partner's entry is transferred. That
    // entry is then dropped, not kept waiting, so the entry queue ends empty.
    q.transfer();
    q.enqueue(&party[1], false, true);
    q.enqueue(&party[2], false, true);
    q.transfer();
    EXPECT_EQ(ids(q.actionQueue), (std::vector<s32>{0, 2}));
    EXPECT_TRUE(q.entryQueue.empty());
}

// Only a queued pair magic keeps its partner out; a partner named by another command joins.
TEST_F(ActionQueueTest, APartnerNamedByAnotherCommandIsQueued)
{
    // The queue is new for each command but party[0] is the same object, so its command is
    // overwritten on each pass.
    for (u32 command : {64u, 66u}) {
        ActionQueues q;
        party[0].actions[0].command = command;
        party[0].actions[0].partner = &party[1];
        q.enqueue(&party[0], false, true);
        q.transfer();
        q.enqueue(&party[1], false, true);
        q.transfer();
        EXPECT_EQ(ids(q.actionQueue), (std::vector<s32>{0, 1})) << command;
    }
}

TEST_F(ActionQueueTest, RemovalPassTakesRequestedFightersOutOfBothQueuesOnly)
{
    ActionQueues q;
    q.enqueue(&party[0], false, true);
    q.enqueue(&party[1], false, true);
    q.transfer();
    // Fighter 0 now stands in both queues, so a single request has to clear both.
    q.enqueue(&party[0], false, true);
    q.enqueue(&party[2], false, true);
    q.addPoisonTick(&party[0]);
    q.requestRemoval(&party[0]);
    q.requestRemoval(&party[0]);
    EXPECT_EQ(q.removalList.count(), 1u);
    q.removalPass();
    EXPECT_EQ(ids(q.actionQueue), (std::vector<s32>{1}));
    EXPECT_EQ(ids(q.entryQueue), (std::vector<s32>{2}));
    EXPECT_EQ(ids(q.poisonTickList), (std::vector<s32>{0}));
    EXPECT_TRUE(q.removalList.empty());
}

TEST_F(ActionQueueTest, RemoveByIdClearsEveryListButRemovals)
{
    ActionQueues q;
    q.enqueue(&monsters[0], false, true);
    q.enqueue(&party[1], false, true);
    q.transfer();
    q.enqueue(&monsters[0], false, true);
    q.addReaction(&party[1], 0);
    // The monster's reaction lies between the two of party member 1, so its removal must close the
    // gap and keep slots 0 and 1 in order.
    q.addReaction(&monsters[0], 1);
    q.addReaction(&party[1], 1);
    q.addPoisonTick(&monsters[0]);
    q.addHealTick(&monsters[0]);
    q.addMpTick(&monsters[0]);
    q.addMpTick(&monsters[0]);  // listed once
    q.requestRemoval(&monsters[0]);
    q.removeById(5);
    EXPECT_EQ(ids(q.actionQueue), (std::vector<s32>{1}));
    EXPECT_TRUE(q.entryQueue.empty());
    // Stops the test on a wrong count before the entries are read by index.
    ASSERT_EQ(q.reactionList.count(), 2u);
    EXPECT_EQ(q.reactionList[0].slot, 0);
    EXPECT_EQ(q.reactionList[1].slot, 1);
    EXPECT_TRUE(q.poisonTickList.empty());
    EXPECT_TRUE(q.healTickList.empty());
    EXPECT_TRUE(q.mpTickList.empty());
    EXPECT_EQ(q.removalList.count(), 1u);
}

TEST_F(ActionQueueTest, ClearQueuesKeepsRemovalsAndThePartyMpList)
{
    // Every list gets an entry before the clear, so an empty list afterwards is the work of
    // clearQueues.
    ActionQueues q;
    q.enqueue(&party[0], false, true);
    q.transfer();
    q.enqueue(&party[1], false, true);
    q.addReaction(&party[2], 0);
    q.addPoisonTick(&party[3]);
    q.addHealTick(&party[3]);
    q.addMpTick(&party[4]);
    q.requestRemoval(&party[4]);
    q.clearQueues();
    EXPECT_TRUE(q.actionQueue.empty());
    EXPECT_TRUE(q.entryQueue.empty());
    EXPECT_TRUE(q.reactionList.empty());
    EXPECT_TRUE(q.poisonTickList.empty());
    EXPECT_TRUE(q.healTickList.empty());
    EXPECT_EQ(ids(q.mpTickList), (std::vector<s32>{4}));
    EXPECT_EQ(q.removalList.count(), 1u);
}

TEST_F(ActionQueueTest, ReactionListStopsAcceptingAtTwentyTwoWithoutStopping)
{
    ActionQueues q;
    // Fighter and slot repeat every 10 steps (i = 0 and i = 10 are both fighter 0, slot 0), so the
    // list takes repeated reactions. Entry 23 is refused with false, where a full entry queue is
    // fatal.
    for (u32 i = 0; i < 22; ++i) EXPECT_TRUE(q.addReaction(&party[i % 5], static_cast<u8>(i & 1)));
    EXPECT_FALSE(q.addReaction(&party[0], 0));
    EXPECT_EQ(q.reactionList.count(), 22u);
}

// With four or more entries the procedure's details show: every later pass of the position
// order starts again at entry 1, and the first pass brings each monster's place to the last
// party member behind it.
TEST_F(ActionQueueTest, TransferWithFourEntriesFollowsEveryStepOfTheProcedure)
{
    struct Case {
        std::vector<s32> entries;  // ids in entry order (0-4 party at that position, 5+ monsters)
        std::vector<s32> acting;
    };
    // One more fighter can reorder the rest: 0, 1, 2 alone act as 2, 1, 0, but with 3 behind them
    // as 3, 0, 1, 2. A monster in between matters too: with 5 before 2, the same four party
    // members act as 2, 0, 3, 1.
    const Case cases[] = {
        {{0, 1, 2, 3}, {3, 0, 1, 2}},
        {{0, 1, 2, 3, 4}, {3, 0, 1, 2, 4}},
        {{0, 5, 1, 2}, {1, 0, 2, 5}},
        {{0, 1, 5, 2, 3}, {2, 0, 3, 1, 5}},
    };
    for (const Case& c : cases) {
        std::vector<BaseBattleCharacter*> entries;
        for (s32 id : c.entries) entries.push_back(id < 5 ? &party[id] : &monsters[id - 5]);
        EXPECT_EQ(transferOrder(entries), c.acting) << "entries of " << c.entries.size() << " starting with "
                                                    << c.entries[0] << ", " << c.entries[1];
    }
}

}  // namespace
