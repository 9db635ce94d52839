// On an undead fighter a recovery turns into damage; the hidden-number mark (battle flag 13)
// goes with it only when the turned amount is not 0, so a revival of a tenth of 9 HP still
// shows no number while a tenth of 10 shows 1.
#include <gtest/gtest.h>

#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "tools/tables/tables_writer.h"
#include "user/common/ability/ability_data.h"
#include "user/rules/battle/behavior/behavior_kinds.h"

namespace behaviortest {
namespace {

namespace flag = btl::flag;
namespace cond = btl::cond;

constexpr s16 kRevive = 4006;  // a tenth of the maximum HP back

class ReversedRecoveryTest : public BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        orvtool::MagicDesc revive;
        revive.id = kRevive;
        revive.kind = 1;  // recovery
        revive.conditions = 1ull << cond::kDeath;
        put("magic_parameter.bbd", orvtool::WriteMagicTable({revive}));
        common::AbilityData::instance().load();
        targets.fallenReachable = true;
    }
};

TEST_F(ReversedRecoveryTest, TheHiddenNumberGoesOnlyWithANonZeroReversedAmount)
{
    struct Case {
        const char* name;
        s32 maxHp;
        bool undead;
        s32 amount;
        u8 recovery;
        bool hiddenNumber;
    };
    const Case cases[] = {
        {"undead, a tenth of 10", 10, true, 1, 0, false},
        {"undead, a tenth of 9", 9, true, 0, 0, true},
        {"living, a tenth of 20", 20, false, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter& t = member(1);
        t.setHpAll(c.maxHp);
        t.hp.current = 0;
        t.conditions.set(cond::kDeath);
        if (c.undead) t.conditions.set(cond::kUndead);
        BattleAction a;
        a.command = 6;
        a.ability = static_cast<u32>(kRevive);
        a.targetSide = 0;
        a.setTarget(0, 1);
        behaviors->setExecutingAction(a, &member(0));
        ASSERT_TRUE(behaviors->execute(btl::kind::kMagic, &member(0)));
        EXPECT_EQ(t.results[0].amount, c.amount);
        EXPECT_EQ(t.results[0].isRecovery, c.recovery);
        EXPECT_EQ(t.isBattleFlag(flag::kResultShown13), c.hiddenNumber);
        t.conditions.clear(cond::kUndead);
    }
}

}  // namespace
}  // namespace behaviortest
