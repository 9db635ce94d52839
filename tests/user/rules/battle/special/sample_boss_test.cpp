// The sample tree's boss encounter: party 30 builds a main body with its two arms linked,
// and the boss is defeated only when all three parts are down.
#include <memory>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_special.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/common/condition/condition_parameter.h"
#include "user/rules/battle/monster/monster_factory.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"
#include "user/rules/battle/special/arm_parts.h"
#include "user/rules/battle/special/special_monsters.h"

namespace {

using namespace btl;

// Fills a scratch data tree with the sample files, then loads the condition, monster and party
// tables that building a party draws on. TearDown puts the class maker back first and unloads the
// tables in reverse order before the tree goes.
class SampleBossTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        std::string error;
        ASSERT_TRUE(orvtest::UseSampleTree(tree().root(), &error)) << error;
        FS_ReleaseFileCache();
        common::ConditionParameter::instance().load();
        ASSERT_TRUE(MonsterManager::instance().load());
        ASSERT_TRUE(MonsterPartyTable::instance().load());
        // The maker is a shared setting, so the previous one is kept for TearDown to restore.
        before = setMonsterClassMaker(makeSpecialMonster);
    }
    void TearDown() override
    {
        setMonsterClassMaker(before);
        MonsterPartyTable::instance().unload();
        MonsterManager::instance().unload();
        common::ConditionParameter::instance().unload();
        ScratchDataTreeTest::TearDown();
    }
    MonsterClassMaker before = nullptr;
};

TEST_F(SampleBossTest, BossPartyFallsOnlyWhenAllThreePartsAreDown)
{
    const MonsterPartyRecord* row = MonsterPartyTable::instance().find(orvtool::kSampleBossParty);
    ASSERT_NE(row, nullptr);
    BattleMonsterParty party;
    party.reset();
    party.setupFrom(*row, nullptr);
    // The cast gives null both when the party lacks the body and when the maker built another
    // class for it.
    auto* body = dynamic_cast<BattleMotherHalbrick*>(party.findByMonsterId(orvtool::kSampleBossBody));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->arm1, nullptr);
    ASSERT_NE(body->arm2, nullptr);
    EXPECT_EQ(body->arm1->getMonsterId(), orvtool::kSampleBossArm1);
    EXPECT_EQ(body->arm2->getMonsterId(), orvtool::kSampleBossArm2);
    // No battle runs here, so the parts are made active by hand. The casts give the list one
    // common pointer type.
    for (BattleMonster* part : {static_cast<BattleMonster*>(body->arm2), static_cast<BattleMonster*>(body),
                                static_cast<BattleMonster*>(body->arm1)}) {
        part->active = 1;
    }
    // Condition 9 marks a part as down, and it is set before armPartsOnFall is called for that
    // part. The body falls second, with arm1 still standing, so its own fall must not end the
    // fight: the frame goes from 1 to 5 and the result stays false until arm1 is down too.
    body->arm2->conditions.set(9);
    EXPECT_FALSE(armPartsOnFall(*body->arm2));
    EXPECT_EQ(body->shownFrame, 1);
    body->conditions.set(9);
    EXPECT_FALSE(armPartsOnFall(*body));
    EXPECT_EQ(body->shownFrame, 5);
    body->arm1->conditions.set(9);
    EXPECT_TRUE(armPartsOnFall(*body->arm1));
    EXPECT_TRUE(body->allPartsDown());
}

}  // namespace
