/*
 * Checks which fighters are put in the queue for acting, in what order, and what becomes of their
 * action state. Each test fills a Roster by id, sets the fighters' state, command and timers, and
 * calls queueReadyCharacters with a Queue that records what it receives. The call is repeated on
 * the same objects to show what a later pass does with fighters already handled.
 */
#include "user/battle/phase/ready_queue.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/rules/battle/special/enemy_player.h"

namespace {

using btl::BaseBattleCharacter;

class Fighter : public btl::BattlePlayer {
public:
    explicit Fighter(s32 fighterId)
    {
        BaseBattleCharacter::initialize();
        setId(fighterId);
        side = kSideParty;
        active = 1;
    }
    bool canAct() const override { return able; }
    bool able = true;
};

class Roster : public btl::FighterRoster {
public:
    // Ids run from 0 to 10; others, and ids without a fighter, give null.
    BaseBattleCharacter* findCharacter(s32 id) const override
    {
        return id >= 0 && id < 11 ? fighters[static_cast<size_t>(id)] : nullptr;
    }
    BaseBattleCharacter* partySlot(s32) const override { return nullptr; }
    BaseBattleCharacter* monsterSlot(s32) const override { return nullptr; }
    BaseBattleCharacter* fighters[11] = {};
};

// Membership and history are kept apart: a test can empty queued, so that isQueued says no again,
// and still see in order everything that was ever added.
class Queue : public btl::ReadyQueue {
public:
    bool isQueued(const BaseBattleCharacter* f) const override { return queued.count(f->getId()) != 0; }
    void enqueue(BaseBattleCharacter* f) override
    {
        order.push_back(f->getId());
        queued.insert(f->getId());
    }
    std::set<s32> queued;
    std::vector<s32> order;
};

TEST(ReadyQueueTest, DecidedFightersJoinInIdOrderUnlessChargingPairedOrHeld)
{
    std::vector<std::unique_ptr<Fighter>> f;
    Roster roster;
    for (s32 id = 0; id < 8; ++id) {
        f.push_back(std::make_unique<Fighter>(id));
        f.back()->actionState = BaseBattleCharacter::kReady;
        f.back()->actions[0].command = 1;
        roster.fighters[id] = f.back().get();
    }
    f[1]->holding = 1;                    // charging: acts, but is not queued
    f[2]->actions[0].command = 3035;      // not queued
    f[3]->actions[0].command = 65;        // waits for its partner (4, not ready)
    f[3]->actions[0].partner = f[4].get();
    f[4]->actionState = BaseBattleCharacter::kGaugeFilling;
    f[5]->able = false;                   // cannot act
    f[6]->actions[0].command = 65;        // its partner 7 is ready
    f[6]->actions[0].partner = f[7].get();
    Queue queue;
    queue.queued.insert(7);               // already queued
    btl::queueReadyCharacters(roster, queue, 0);
    EXPECT_EQ(queue.order, (std::vector<s32>{0, 6}));
    // State 4 does not mean queued: 1 and 2 reach it without joining. Fighters 3, 5 and 7, which
    // were held back, stay at 3.
    const s32 states[8] = {4, 4, 4, 3, 0, 3, 4, 3};
    for (s32 id = 0; id < 8; ++id) EXPECT_EQ(f[id]->actionState, states[id]) << id;

    // Event mode 1 queues nobody.
    Queue none;
    // Fighter 5 is now as eligible as fighter 0 was, so an empty order is due to the mode.
    f[5]->able = true;
    btl::queueReadyCharacters(roster, none, 1);
    EXPECT_TRUE(none.order.empty());
}

TEST(ReadyQueueTest, JumperIsQueuedOnceItsJumpTimeReaches120)
{
    Fighter jumper(0);
    Roster roster;
    roster.fighters[0] = &jumper;
    jumper.actionState = BaseBattleCharacter::kActing;
    jumper.setBattleFlag(21);
    // 0x78000 is 120 * 4096, so the timer counts in units of 1/4096 and starts one unit short of
    // the limit.
    jumper.jumpTimer = 0x78000 - 1;
    Queue queue;
    btl::queueReadyCharacters(roster, queue, 0);
    EXPECT_TRUE(queue.order.empty());
    jumper.jumpTimer = 0x78000;
    btl::queueReadyCharacters(roster, queue, 0);
    EXPECT_EQ(queue.order, std::vector<s32>{0});
    EXPECT_TRUE(jumper.isBattleFlag(55));
    // The queue no longer reports the jumper, so a second entry has to be prevented by the
    // fighter's own state, not by isQueued.
    queue.queued.clear();
    btl::queueReadyCharacters(roster, queue, 0);
    EXPECT_EQ(queue.order.size(), 1u);
}

// A person fighting on the monster side jumps as a member does: its own jump time (kept by
// its member part) brings it down into the queue, once, on the monster side's id.
TEST(ReadyQueueTest, AJumperOnTheMonsterSideIsQueuedWhenItLands)
{
    constexpr s32 kEnemyId = 6;
    btl::BattleEnemyPlayer enemy;
    // The roster gets the fighter through its monster part, while the jump time is set on enemy
    // itself.
    BaseBattleCharacter& base = static_cast<btl::BattleMonster&>(enemy);
    base.setId(kEnemyId);
    base.side = BaseBattleCharacter::kSideMonster;
    base.active = 1;
    // These two make sure that the test covers a fighter able to act that does not count as a
    // party member.
    ASSERT_TRUE(base.canAct());
    ASSERT_FALSE(base.isPartyMember());
    base.actionState = BaseBattleCharacter::kActing;
    base.setBattleFlag(btl::flag::kJumping);
    enemy.jumpTimer = btl::BattlePlayer::kJumpTimeLimit - 1;
    Roster roster;
    roster.fighters[kEnemyId] = &base;
    Queue queue;
    btl::queueReadyCharacters(roster, queue, 0);
    EXPECT_TRUE(queue.order.empty()) << "still in the air";
    enemy.jumpTimer = btl::BattlePlayer::kJumpTimeLimit;
    btl::queueReadyCharacters(roster, queue, 0);
    EXPECT_EQ(queue.order, std::vector<s32>{kEnemyId});
    EXPECT_TRUE(base.isBattleFlag(btl::kFlagJumpQueued));
    queue.queued.clear();
    btl::queueReadyCharacters(roster, queue, 0);
    EXPECT_EQ(queue.order.size(), 1u) << "queued once per landing";
}

}  // namespace
