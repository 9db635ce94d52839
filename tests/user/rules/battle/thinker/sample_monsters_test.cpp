// The sample tree's field encounters as the battle sets them up: parties 12 and 14 placed
// from the tree's own tables, and their monsters choosing their turns and counters from the
// tree's AI tables.
#include <gtest/gtest.h>

#include <memory>

#include "platform/nitro/math/random.h"
#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tests/user/rules/battle/thinker/thinker_fixture.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/character/monster/data/monster_ai_records.h"
#include "user/common/condition/condition_parameter.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattleMonster;

class SampleMonstersTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        // The tree has to be in place and the file cache released before the first load; every
        // table below, and so every choice the monsters make, comes from it.
        ScratchDataTreeTest::SetUp();
        std::string error;
        ASSERT_TRUE(orvtest::UseSampleTree(tree().root(), &error)) << error;
        FS_ReleaseFileCache();
        common::AbilityData::instance().load();
        common::ConditionParameter::instance().load();
        ItemManager::instance().load();
        ASSERT_TRUE(MonsterManager::instance().load());
        ASSERT_TRUE(MonsterPartyTable::instance().load());
        btl::fighterServices() = {};
        manager = std::make_unique<btl::BattleCharacterManager>(players, monsters);
        players.reset();
        monsters.reset();
        thinker = std::make_unique<btl::MonsterActionThinker>(*manager, targets, running);
        // No player is placed in these tests, and with the default pick of -1 an attack on the
        // players would find no target. The slime test looks for this 9 among its targets.
        targets.partyPick = 9;
    }
    void TearDown() override
    {
        thinker.reset();
        monsters.clear();
        manager.reset();
        MonsterPartyTable::instance().unload();
        MonsterManager::instance().unload();
        ItemManager::instance().unload();
        common::ConditionParameter::instance().unload();
        common::AbilityData::instance().unload();
        ScratchDataTreeTest::TearDown();
    }
    void place(s16 party)
    {
        // setup takes no party number; the id is handed over through the shared BattleOutsideData,
        // so it has to be stored before the call.
        btl::BattleOutsideData::instance().encounterId = static_cast<u16>(party);
        monsters.setup(*manager);
    }
    u32 turn(BattleMonster& m)
    {
        // Set back to kReady on each call, so that successive calls count as successive turns and
        // step through the monster's action list.
        m.actionState = BaseBattleCharacter::kReady;
        thinker->think(m);
        return m.actions[0].command;
    }

    btl::BattlePlayerParty players;
    btl::BattleMonsterParty monsters;
    std::unique_ptr<btl::BattleCharacterManager> manager;
    thinkertest::Targets targets;
    thinkertest::Running running;
    std::unique_ptr<btl::MonsterActionThinker> thinker;
};

TEST_F(SampleMonstersTest, EncounterPartiesAreCompleteAndEnterTheBook)
{
    for (const s16 id : {12, 14}) {
        MonsterPartyRow row;
        const auto* stored = MonsterPartyTable::instance().find(id);
        ASSERT_NE(stored, nullptr);
        ASSERT_TRUE(ReadMonsterPartyRow(ByteSpan(stored, sizeof *stored), &row));
        EXPECT_EQ(row.id, id);
        // Both enter the book; the party may run from the second only (bit 0).
        EXPECT_EQ(row.flags, id == 14 ? MonsterPartyRow::kFlagReference | 1 : MonsterPartyRow::kFlagReference);
        for (u32 i = 0; i < 2; ++i) {
            MonsterAiRecord ai;
            // Follows the chain a plain turn needs: party slot to monster id, id to AI record,
            // record to default list, and in that list at least one action.
            ASSERT_TRUE(FindMonsterAiRecord(row.slots[i].monsterId, &ai)) << id;
            MonsterActionList list;
            EXPECT_TRUE(FindMonsterActionList(ai.defaultList, &list));
            EXPECT_GE(list.count(), 1u);
        }
    }
    place(14);
    ASSERT_NE(monsters.getSlot(0), nullptr);
    ASSERT_NE(monsters.getSlot(1), nullptr);
    EXPECT_EQ(monsters.getSlot(0)->getMonsterId(), 1);
    EXPECT_EQ(monsters.getSlot(1)->getMonsterId(), 2);
    EXPECT_EQ(monsters.getSlot(2), nullptr);
    EXPECT_GE(monsters.getSlot(1)->gaugeRate, 6144);
    EXPECT_LE(monsters.getSlot(1)->gaugeRate, 8192);
}

TEST_F(SampleMonstersTest, SlimeAndHornetFightByTheirLists)
{
    place(14);
    BattleMonster& slime = *monsters.getSlot(0);
    BattleMonster& hornet = *monsters.getSlot(1);
    // The hornet has not acted since it was placed, so its four turns start at the head of its
    // list: twice command 1, then 3, then 1 again.
    for (const u32 want : {1u, 1u, 3u, 1u}) EXPECT_EQ(turn(hornet), want);
    EXPECT_EQ(turn(slime), 1u);
    EXPECT_TRUE(slime.actions[0].hasTarget(9));
    // At 40 % of its HP the slime picks attack or guard at random.
    slime.hp = {0, 2};
    for (const u32 draw : {0u, 1u}) {
        // Seeding just before the turn fixes its first draw out of two: 0 gives command 1, and 1
        // gives command 3.
        RandomSeed(fightertest::Rand32Seed(2, draw));
        EXPECT_EQ(turn(slime), draw == 0 ? 1u : 3u);
    }
    // The hornet may strike back at the slime that hit it.
    running.actor = &slime;
    // A counter depends on who acts and on whom, so the blow is entered twice: here, and below in
    // the slime's own first action, which carries the target.
    running.command = 1;
    slime.actions[0].command = 1;
    slime.actions[0].clearTargets();
    slime.actions[0].setTarget(0, hornet.getId());
    bool struckBack = false;
    // The test asks only that the counter can happen: one within seeds 1 to 30 is enough and ends
    // the loop. Record 0 is emptied before each try, as thinkCounter leaves an occupied record
    // alone.
    for (u32 seed = 1; seed <= 30 && !struckBack; ++seed) {
        RandomSeed(seed);
        hornet.reserveActions[0].init();
        thinker->thinkCounter(hornet);
        struckBack = hornet.reserveActions[0].command == 1 && hornet.reserveActions[0].hasTarget(slime.getId());
    }
    EXPECT_TRUE(struckBack);
}

}  // namespace
