// The action record's targets and the result's scaling.
#include <gtest/gtest.h>

#include <map>

#include "user/rules/battle/action/battle_action.h"

namespace {

using btl::ActionResult;
using btl::BattleAction;

// Answers side lookups from a map that the test fills, so no real fighters are needed. For an
// unknown id it returns false and leaves side untouched.
class MapFinder : public btl::FighterSideFinder {
public:
    bool findSide(s16 id, s32* side) const override
    {
        auto it = sides.find(id);
        if (it == sides.end()) return false;
        *side = it->second;
        return true;
    }
    std::map<s16, s32> sides;
};

TEST(BattleActionTest, TargetsAndTheirChecks)
{
    BattleAction a;
    BattleAction other;
    a.targetSide = 1;
    a.command = 5;
    a.item = 6;
    a.ability = 7;
    // Serves as a non-null pointer to show that init() clears the field. It does not point to a
    // real character, so it must not be dereferenced.
    a.partner = reinterpret_cast<btl::BaseBattleCharacter*>(&other);
    a.setTarget(4, 9);
    a.init();
    EXPECT_EQ(a.command, 0u);
    EXPECT_EQ(a.item, 0u);
    EXPECT_EQ(a.ability, 0u);
    EXPECT_EQ(a.partner, nullptr);
    EXPECT_EQ(a.targetSide, 1);  // kept
    EXPECT_TRUE(a.hasNoTarget());
    EXPECT_EQ(a.firstFreeTarget(), 0);
    // Slots 0 and 10 are the first and last of the eleven. Slot 10 gets fighter 0, which must
    // count as a target because an empty slot is marked by -1, not by 0.
    a.setTarget(0, 7);
    a.setTarget(10, 0);
    EXPECT_EQ(a.countTargets(), 2);
    EXPECT_TRUE(a.hasTarget(0));
    EXPECT_FALSE(a.hasTarget(-2));
    EXPECT_TRUE(a.hasTarget(-1));  // empty slots hold -1
    EXPECT_TRUE(a.hasTarget(0x10007 - 7));  // compared as 16-bit values: 0x10000 is 0
    EXPECT_EQ(a.firstFreeTarget(), 1);
    a.clearTarget(0);
    EXPECT_EQ(a.firstFreeTarget(), 0);
    // The same fighter may stand in several slots; once all eleven are taken there is no free slot
    // and the search gives -1.
    for (u32 i = 0; i < 11; ++i) a.setTarget(i, 3);
    EXPECT_EQ(a.firstFreeTarget(), -1);
    a.clearTargets();
    EXPECT_TRUE(a.hasNoTarget());

    // A bad argument ends the program with status 1 and a message, so each case runs in a child
    // process. Slots and fighter ids both go from 0 to 10, and -1 is refused by setTarget(), which
    // leaves emptying a slot to clearTarget().
    EXPECT_EXIT(a.setTarget(11, 0), testing::ExitedWithCode(1), "index over\\.");
    EXPECT_EXIT(a.setTarget(0, 11), testing::ExitedWithCode(1), "targetId is illegal param\\[ 11 \\]\\.");
    EXPECT_EXIT(a.setTarget(0, -1), testing::ExitedWithCode(1), "targetId is illegal param");
    EXPECT_EXIT(a.clearTarget(11), testing::ExitedWithCode(1), "index over\\.");
}

TEST(BattleActionTest, FirstTargetSideOfAKnownFighter)
{
    MapFinder finder;
    finder.sides = {{6, 1}, {2, 0}};
    BattleAction a;
    EXPECT_EQ(a.firstTargetSide(finder), -1);
    // The search goes through the slots in order and passes over empty ones and fighters the
    // finder does not know. Slot 5 holds fighter 2 on side 0, so slot 7 with its side 1 does not
    // decide.
    a.setTarget(3, 9);  // unknown
    a.setTarget(5, 2);
    a.setTarget(7, 6);
    EXPECT_EQ(a.firstTargetSide(finder), 0);
}

TEST(BattleActionTest, ResultScaleIsAnUnsigned32BitProduct)
{
    ActionResult r;
    r.amount = 1000;
    // The factor is in 4096ths, so 6144 means one and a half: 1000 * 6144 = 6144000, shifted right
    // by 12, is 1500.
    r.scale(6144);
    EXPECT_EQ(r.amount, 1500);
    r.amount = -4;
    r.scale(4096);
    EXPECT_EQ(r.amount, 0x000FFFFC);  // 0xFFFFC000 >> 12, unsigned
    r.amount = 1 << 20;
    // 2 to the 20th times 2 to the 13th is 2 to the 33rd, whose low 32 bits are all zero before
    // the shift.
    r.scale(8192);
    EXPECT_EQ(r.amount, 0);  // the product wraps in 32 bits
    r.isRecovery = 1;
    r.setMp();
    EXPECT_EQ(r.isMp, 1);
    r.clear();
    EXPECT_EQ(r.amount | r.isRecovery | r.isMp, 0);
}

// Fighter 0 is a target like any other: an action aimed only at it has a target.
TEST(BattleActionTest, FighterZeroCountsAsATarget)
{
    BattleAction a;
    a.setTarget(6, 0);
    EXPECT_FALSE(a.hasNoTarget());
    EXPECT_EQ(a.countTargets(), 1);
    EXPECT_TRUE(a.hasTarget(0));
}

}  // namespace
