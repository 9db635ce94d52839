// A fight under darkness (condition 23: the hit doubled, battle flag 57 for the action) costs
// the party member a tenth of its maximum HP as its own damage once some target was hit; a fight
// that hits no one drops the flag and costs nothing; a monster never pays.
#include <gtest/gtest.h>

#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "user/rules/battle/behavior/behavior_kinds.h"

namespace behaviortest {
namespace {

namespace flag = btl::flag;
namespace cond = btl::cond;

TEST_F(BehaviorTest, DarknessCostsTheMemberATenthOfItsHpOnlyWhenTheFightHits)
{
    struct Case {
        const char* name;
        s32 actor, target, side;
        bool darkness;
        bool targetDodges;  // images take the hit
        s32 selfDamage;
        bool flagAfter;
    };
    const Case cases[] = {
        {"member hits", 0, 5, 1, true, false, 73, true},
        {"member misses", 1, 5, 1, true, true, 0, false},
        {"member without darkness", 2, 6, 1, false, false, 0, false},
        {"monster hits", 5, 0, 0, true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter& a = member(c.actor);
        Fighter& t = member(c.target);
        a.setHpAll(730);
        a.selfDamage = 5;  // the action's reset clears it first
        if (c.darkness) a.conditions.set(cond::kCondition23);
        if (c.targetDodges) t.conditions.set(cond::kImages);
        chooseFight(a, c.target, c.side);
        behaviors->setExecutingAction(a.actions[0], &a);
        ASSERT_TRUE(behaviors->execute(btl::kind::kFight, &a));
        EXPECT_EQ(t.isBattleFlag(flag::kMissed), c.targetDodges);
        EXPECT_EQ(a.selfDamage, c.selfDamage);
        EXPECT_EQ(a.isBattleFlag(flag::kDarknessUsed), c.flagAfter);
        t.conditions.clear(cond::kImages);
        a.conditions.clear(cond::kCondition23);
    }
}

}  // namespace
}  // namespace behaviortest
