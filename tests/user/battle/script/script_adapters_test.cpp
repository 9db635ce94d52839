// The master-data service of the scripts over the tables: spell kinds, the physical-ability
// bit, condition timers and flags.
#include <gtest/gtest.h>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/script/script_adapters.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"

namespace {

class MasterScriptDataTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        // The base has to prepare the scratch tree before put writes tables into it.
        orvtest::ScratchDataTreeTest::SetUp();
        orvtool::AbilityDesc physical;
        physical.id = 1;
        physical.flags = 0x0100;  // byte 37, bit 0
        orvtool::AbilityDesc other;
        other.id = 2;
        // The whole low byte is set but not 0x0100, so ability 2 would pass as physical if the
        // wrong byte were read.
        other.flags = 0x00FF;
        put("ability.bbd", orvtool::WriteAbilityTable({physical, other}));
        orvtool::MagicDesc fire;
        fire.id = 30;
        fire.school = 3;
        put("magic_parameter.bbd", orvtool::WriteMagicTable({fire}));
        orvtool::ConditionDesc slow;
        slow.number = 7;
        slow.duration = -6;
        slow.flags = 0x0001;
        orvtool::ConditionDesc stop;
        stop.number = 8;
        stop.duration = 40;
        stop.flags = 0x0002;
        put("condition_parameter.bbd", orvtool::WriteConditionTable({slow, stop}));
        // The loaders are shared instances that read the tables just written, so loading comes
        // last.
        common::AbilityData::instance().load();
        common::ConditionParameter::instance().load();
    }
    void TearDown() override
    {
        // These instances outlive the test; unloading them keeps its tables from reaching the next
        // one.
        common::AbilityData::instance().unload();
        common::ConditionParameter::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }
    btl::MasterScriptData data;
};

TEST_F(MasterScriptDataTest, ReadsSpellsAbilitiesAndConditionsFromTheTables)
{
    s32 kind = -1;
    EXPECT_TRUE(data.spellKind(30, &kind));
    EXPECT_EQ(kind, 3);
    EXPECT_FALSE(data.spellKind(31, &kind));
    EXPECT_TRUE(data.isPhysicalAbility(1));
    EXPECT_FALSE(data.isPhysicalAbility(2));
    // Ability 3 has no row in the table: a missing id answers false, just as the missing condition
    // 9 below has time 0.
    EXPECT_FALSE(data.isPhysicalAbility(3));
    EXPECT_EQ(data.conditionTime(7), -6);
    EXPECT_EQ(data.conditionTime(8), 40);
    EXPECT_EQ(data.conditionTime(9), 0);
    EXPECT_TRUE(data.conditionFlag(7, 0));
    EXPECT_FALSE(data.conditionFlag(8, 0));
    EXPECT_TRUE(data.conditionFlag(8, 1));
    // The second argument is a bit number, so flags 0x0002 answer to 1 and not to 0 or 16.
    EXPECT_FALSE(data.conditionFlag(8, 16));
}

}  // namespace
