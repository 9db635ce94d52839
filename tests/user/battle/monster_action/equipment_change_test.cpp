// The equipment change's presentation: which members it takes, what the change does to
// their hands, and the order in which an entry waits and settles.
#include <gtest/gtest.h>

#include "tests/user/battle/monster_action/monster_action_fixture.h"
#include "user/battle/monster_action/equipment_change.h"

namespace macttest {
namespace {

using btl::EquipmentChangePerformance;

// A member without a party record that can act unless its own conditions say it is down.
class ActingPlayer : public playbacktest::TestPlayer {
public:
    using TestPlayer::TestPlayer;
    bool canAct() const override { return active != 0 && !conditions.isDown(); }
};

class EquipmentChangeTest : public MonsterActionTest {
protected:
    void SetUp() override
    {
        MonsterActionTest::SetUp();
        for (s32 slot = 0; slot < 5; ++slot) replacePlayer<ActingPlayer>(slot);
    }
    // The member decided the change (command 3035, acting) with hand items pending.
    void decide(s32 slot, s32 rightItem, s32 leftItem, bool reserveRight = true, bool reserveLeft = false)
    {
        btl::BattlePlayer& p = player(slot);
        p.actions[0].command = EquipmentChangePerformance::kCommandChanged;
        p.actionState = btl::BaseBattleCharacter::kActing;
        p.handReservations[0] = {static_cast<u8>(reserveRight ? 1 : 0), static_cast<s16>(rightItem)};
        p.handReservations[1] = {static_cast<u8>(reserveLeft ? 1 : 0), static_cast<s16>(leftItem)};
    }
    size_t indexOf(const std::string& line) const
    {
        for (size_t i = 0; i < log.lines.size(); ++i) {
            if (log.lines[i] == line) return i;
        }
        return log.lines.size();
    }
    EquipmentChangePerformance change{world};
};

TEST_F(EquipmentChangeTest, TakesOnlyActingMembersWhoseDecisionIsTheChange)
{
    for (s32 slot = 0; slot < 5; ++slot) decide(slot, 7000 + slot, -1);
    player(1).conditions.set(9);                                         // down: cannot act
    player(2).conditions.set(EquipmentChangePerformance::kConditionBlocked);
    player(3).actionState = 3;                                           // decided, not acting yet
    player(4).actions[0].command = 5;
    ASSERT_TRUE(change.start(roster));
    EXPECT_EQ(change.entries[0].player, &player(0));
    for (s32 slot = 1; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(change.entries[slot].player, nullptr);
        EXPECT_FALSE(log.has("equip " + std::to_string(slot) + " 0 " + std::to_string(7000 + slot)));
        EXPECT_EQ(player(slot).handReservations[0].reserved, 1);  // left as it was
    }
    EXPECT_TRUE(log.has("equip 0 0 7000"));
    EXPECT_TRUE(log.has("handModel 0 0"));
    EXPECT_EQ(player(0).handReservations[0].reserved, 0);
    EXPECT_EQ(player(0).handReservations[0].itemId, -1);
    EXPECT_TRUE(player(0).isBattleFlag(EquipmentChangePerformance::kFlagChanging));

    // A member with nothing pending is let go again, and nothing is filled.
    EquipmentChangePerformance again{world};
    decide(0, -1, -1, false, false);
    EXPECT_FALSE(again.start(roster));
    EXPECT_EQ(again.entries[0].player, nullptr);
}

TEST_F(EquipmentChangeTest, ChangedHandsFollowTheirNewItems)
{
    struct Case {
        s32 right, left;        // pending items (right is always pending, left only when >= 0)
        s32 stanceAfter;        // the member's stance after the change (10 before)
        bool weapon;            // the left item has a weapon record
        bool reloads, clearsIdle;
        const char* dropped;    // the hand model dropped, or null
    };
    const Case cases[] = {
        {-1, 7002, 12, true, true, true, "dropHand 0 0"},
        {7003, -1, 10, false, false, false, "dropHand 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        log.lines.clear();
        world.stances[0] = 10;
        world.stanceAfterChange[0] = c.stanceAfter;
        world.handItems.clear();
        world.weaponItems.clear();
        if (c.weapon) world.weaponItems.insert(c.left);
        decide(0, c.right, c.left, true, c.left >= 0);
        ASSERT_TRUE(change.start(roster));
        EXPECT_EQ(change.entries[0].poise, 10);
        EXPECT_TRUE(log.has("equip 0 0 " + std::to_string(c.right)));
        EXPECT_EQ(log.has("equip 0 1 " + std::to_string(c.left)), c.left >= 0);
        EXPECT_TRUE(log.has(c.dropped));
        EXPECT_EQ(log.count("dropHand 0 0") + log.count("dropHand 0 1"), 1u);
        EXPECT_EQ(log.has("reloadMotions 0"), c.reloads);
        EXPECT_EQ(log.has("clearIdle 0"), c.clearsIdle);
        EXPECT_TRUE(log.has("compactBag"));
        // The hands change before the stance's motions follow.
        EXPECT_LT(indexOf("equip 0 0 " + std::to_string(c.right)), indexOf("compactBag"));
    }
}

TEST_F(EquipmentChangeTest, WaitsForTheBodyTheMotionsAndTheNewStanceThenSettles)
{
    world.stances[0] = 10;
    world.stanceAfterChange[0] = 12;
    world.stanceShown[0] = 10;  // the old stance's motion is playing
    decide(0, 7002, -1);
    ASSERT_TRUE(change.start(roster));
    world.actingMembers.insert(0);
    world.loadingMembers.insert(0);

    EXPECT_FALSE(change.update());
    EXPECT_EQ(change.entries[0].flags, 0);
    world.actingMembers.clear();
    EXPECT_FALSE(change.update());
    EXPECT_EQ(change.entries[0].flags, EquipmentChangePerformance::kIdle | EquipmentChangePerformance::kIdleToo);
    world.loadingMembers.clear();
    EXPECT_FALSE(change.update());  // the new stance's motion starts; the entry waits for it
    EXPECT_TRUE(log.has("stanceMotion 0 12"));
    EXPECT_EQ(change.entries[0].flags, 0x0F);
    EXPECT_EQ(change.entries[0].frameCount, 1);
    EXPECT_FALSE(log.has("cancelAction 0"));

    EXPECT_TRUE(change.update());
    EXPECT_EQ(change.entries[0].player, nullptr);
    EXPECT_FALSE(player(0).isBattleFlag(EquipmentChangePerformance::kFlagChanging));
    // Settling: the old stance's motion removed, the standing motion, the decision dropped.
    EXPECT_LT(indexOf("removeStance 0 10"), indexOf("idle 0 3"));
    EXPECT_LT(indexOf("idle 0 3"), indexOf("cancelAction 0"));
    EXPECT_LT(indexOf("cancelAction 0"), log.lines.size());
}

TEST_F(EquipmentChangeTest, AStanceMotionThatNeverShowsIsWaitedForFiveUpdates)
{
    world.stances[0] = 10;
    world.stanceAfterChange[0] = 12;
    world.stanceShown[0] = 10;
    world.stanceMotionTakes = false;
    world.stances[1] = 20;  // the second member keeps its stance and settles at once
    decide(0, 7002, -1);
    decide(1, 7004, -1);
    ASSERT_TRUE(change.start(roster));
    for (s32 n = 1; n <= 5; ++n) EXPECT_FALSE(change.update()) << n;
    EXPECT_EQ(change.entries[1].player, nullptr);
    EXPECT_FALSE(log.has("removeStance 1 20"));  // its stance did not change
    EXPECT_TRUE(log.has("cancelAction 1"));
    EXPECT_FALSE(log.has("cancelAction 0"));
    EXPECT_TRUE(change.update());
    EXPECT_TRUE(log.has("cancelAction 0"));
    EXPECT_TRUE(log.has("removeStance 0 10"));
}

// Item 0 is an item like any other: only a hand whose item is negative drops its model.
TEST_F(EquipmentChangeTest, AHandHoldingItemZeroKeepsItsModel)
{
    decide(0, 0, -1);
    ASSERT_TRUE(change.start(roster));
    EXPECT_TRUE(log.has("equip 0 0 0"));
    EXPECT_FALSE(log.has("dropHand 0 0"));
    EXPECT_TRUE(log.has("dropHand 0 1"));
}

// A member whose held-item check is counted.
class CheckedPlayer : public ActingPlayer {
public:
    using ActingPlayer::ActingPlayer;
    bool isBerserkFixed() const override
    {
        ++heldChecks;
        return false;
    }
    mutable s32 heldChecks = 0;
};

// Settling runs the held-item check once, before the decision is dropped.
TEST_F(EquipmentChangeTest, SettlingRunsTheHeldItemCheck)
{
    CheckedPlayer& p = replacePlayer<CheckedPlayer>(0);
    decide(0, 7002, -1);
    ASSERT_TRUE(change.start(roster));
    const s32 before = p.heldChecks;
    EXPECT_TRUE(change.update());
    EXPECT_EQ(p.heldChecks, before + 1);
    EXPECT_TRUE(log.has("cancelAction 0"));
}

}  // namespace
}  // namespace macttest
