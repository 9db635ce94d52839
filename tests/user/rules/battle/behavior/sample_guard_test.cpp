// The sample tree's Defend record (ability 3) as the behaviour manager reads it when an action
// starts: the party's Defend and a monster's guard share the id, and the monsters' action
// lists name the guard without a target type. The sample's own ability table replaces the
// fixture's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/sample_tree_use.h"
#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "user/common/ability/ability_data.h"

namespace behaviortest {
namespace {

class SampleGuardTest : public BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        sample = std::filesystem::temp_directory_path() /
                 ("orv-sample-guard-" + std::to_string(static_cast<long>(::getpid())));
        std::string error;
        ASSERT_TRUE(orvtest::UseSampleTree(sample.string(), &error)) << error;
        std::ifstream in(sample / "files" / "ability.bbd", std::ios::binary);
        const std::vector<u8> table{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(table.empty());
        put("ability.bbd", table);
        common::AbilityData::instance().load();
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(sample, ec);
        BehaviorTest::TearDown();
    }
    std::filesystem::path sample;
};

TEST_F(SampleGuardTest, AMonstersTargetlessGuardIsCarriedOutAndBracesItUntilItsNextTurn)
{
    Fighter& hornet = member(6);
    thinker.guardCommand = orvtool::kSampleDefend;
    hornet.actionState = BaseBattleCharacter::kActing;
    behaviors->enqueue(&hornet, false);
    frames(1);
    EXPECT_EQ(player.starts, (std::vector<std::string>{"6 3 3"})) << "the guard was dropped";
    EXPECT_EQ(behaviors->state(), BattleBehaviorManager::kStateActing);
    EXPECT_TRUE(hornet.isBattleFlag(btl::flag::kDefendStanceUsed));
    runToRest();
    thinker.guardCommand = 0;

    // A blow at the guarding hornet starts with its stance in use.
    chooseFight(member(0), 6, BaseBattleCharacter::kSideMonster);
    behaviors->enqueue(&member(0), false);
    frames(1);
    EXPECT_EQ(player.starts.back(), "0 1 1");
    EXPECT_TRUE(hornet.isBattleFlag(btl::flag::kDefendStanceUsed));
}

}  // namespace
}  // namespace behaviortest
