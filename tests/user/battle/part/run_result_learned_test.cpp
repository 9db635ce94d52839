// The spells a level-up lists: those whose learning level lies above the old level and at most
// the new one, and that the member had not learned before.
#include <gtest/gtest.h>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/part/run_result.h"
#include "user/battle/result/level_up_display.h"
#include "user/common/ability/ability_data.h"

namespace {

class LearnedTest : public orvtest::ScratchDataTreeTest {
protected:
    // Spells 41-46, each named by message 900 + id, in the white book (kind 1).
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        std::vector<orvtool::AbilityDesc> abilities;
        std::vector<orvtool::MagicDesc> magic;
        for (s16 id = 41; id <= 46; ++id) {
            orvtool::AbilityDesc a;
            a.id = static_cast<u32>(id);
            a.nameMessageId = 900u + static_cast<u32>(id);
            abilities.push_back(a);
            orvtool::MagicDesc m;
            m.id = id;
            m.school = 1;
            magic.push_back(m);
        }
        put("ability.bbd", orvtool::WriteAbilityTable(abilities));
        put("magic_parameter.bbd", orvtool::WriteMagicTable(magic));
        common::AbilityData::instance().load();
    }
    void TearDown() override
    {
        common::AbilityData::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }
};

TEST_F(LearnedTest, LevelsAboveTheOldAndUpToTheNew)
{
    // Learning levels 4 to 8 for spells 41 to 45; spell 46 at level 6 was learned already.
    btl::LearnSnapshot before;
    for (s32 i = 0; i < 5; ++i) before.entries.push_back({4 + i, 41 + i, false});
    before.entries.push_back({6, 46, true});
    const struct {
        u32 oldLevel, newLevel;
        std::vector<s32> names;
    } rows[] = {
        {5, 7, {943, 944}},  // levels 6 and 7: not 5, which was reached before, nor 8
        {4, 5, {942}},
        {7, 8, {945}},
        {3, 8, {941, 942, 943, 944, 945}},
        {8, 9, {}},
        {5, 5, {}},
    };
    for (const auto& r : rows) {
        btl::BattleLevelUpBehavior display;
        display.clearLearned();
        btl::collectLearned(before, r.oldLevel, r.newLevel, false, display);
        const std::vector<s32> names(display.learned[0], display.learned[0] + display.learnedCount[0]);
        EXPECT_EQ(names, r.names) << r.oldLevel << " to " << r.newLevel;
    }
}

}  // namespace
