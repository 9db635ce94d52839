// The monsters' actions' world reads the monster data exactly: the attack records written by
// the tool (indexed by number, none past the table), the ability's effects info with its
// fallback, a monster's casting motion and the size record's effect scale.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/battle/monster_action/game/battle_monster_action_world.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/monster/battle_monster.h"

namespace {

void Put16(orvtool::Bytes& b, u32 at, s32 v)
{
    const s16 x = static_cast<s16>(v);
    std::memcpy(b.data() + at, &x, 2);
}
void Put32(orvtool::Bytes& b, u32 at, s32 v) { std::memcpy(b.data() + at, &v, 4); }

class MonsterActionWorldTest : public orvtest::ScratchDataTreeTest {
protected:
    void TearDown() override
    {
        MonsterManager::instance().unload();
        orvtest::ScratchDataTreeTest::TearDown();
    }
    void parse(const orvtool::MonsterChainDesc& chain)
    {
        const orvtool::Bytes pack = orvtool::WriteMonsterPack(chain);
        ASSERT_TRUE(MonsterManager::instance().parse(ByteSpan(pack.data(), pack.size())));
    }
    btl::BattleMonsterActionWorld world{nullptr, nullptr};
};

TEST_F(MonsterActionWorldTest, AttackRecordsAreReadFieldByFieldByNumber)
{
    orvtool::MonsterChainDesc chain;
    const orvtool::AttackRecordDesc second{.hitFrame = 11, .hitPackage = 212, .hitNumber = 3, .soundFrame = 14,
                                           .soundGroup = 115, .soundNumber = 6, .settleFrame = 17, .resultFrame = 19};
    chain.raw[2] = orvtool::WriteAttackRecords({orvtool::AttackRecordDesc{}, second});
    ASSERT_EQ(chain.raw[2].size(), 56u);
    parse(chain);

    btl::AttackRecord r;
    ASSERT_TRUE(world.attackRecord(1, &r));
    EXPECT_EQ(r.hitFrame, 11);
    EXPECT_EQ(r.hitPackage, 212);
    EXPECT_EQ(r.hitNumber, 3);
    EXPECT_EQ(r.soundFrame, 14);
    EXPECT_EQ(r.soundGroup, 115);
    EXPECT_EQ(r.soundNumber, 6);
    EXPECT_EQ(r.settleFrame, 17);
    EXPECT_EQ(r.resultFrame, 19);
    ASSERT_TRUE(world.attackRecord(0, &r));
    EXPECT_EQ(r.hitPackage, 0);
    EXPECT_FALSE(world.attackRecord(2, &r));  // past the table
    EXPECT_FALSE(world.attackRecord(-1, &r));
}

TEST_F(MonsterActionWorldTest, AbilityEffectsInfoAndItsFallback)
{
    orvtool::MonsterChainDesc chain;
    orvtool::Bytes info = orvtool::VariantRecord(700, 42);
    const std::pair<u32, s32> fields[] = {{2, 301}, {4, 302}, {6, 4}, {8, 77}, {24, 303}, {26, 9}, {44, 90}, {46, 91}};
    for (const auto& [at, v] : fields) Put16(info, at, v);
    chain.raw[11] = info;
    orvtool::Bytes fallback = orvtool::IdRecord(68, 700);
    Put16(fallback, 8, 55);
    Put16(fallback, 44, -1);
    chain.raw[5] = fallback;
    parse(chain);

    btl::AbilityEffects e;
    ASSERT_TRUE(world.abilityEffects(700, 42, &e));
    EXPECT_EQ(e.motion, 301);
    EXPECT_EQ(e.triggerMotion[0], 302);
    EXPECT_EQ(e.triggerFrame[0], 4);
    EXPECT_EQ(e.package, 77);
    EXPECT_EQ(e.triggerMotion[1], 303);
    EXPECT_EQ(e.triggerFrame[1], 9);
    EXPECT_EQ(e.soundGroups[0], 90);
    EXPECT_EQ(e.soundGroups[1], 91);
    ASSERT_TRUE(world.abilityEffects(700, 43, &e));  // another monster: the fallback
    EXPECT_EQ(e.package, 55);
    EXPECT_EQ(e.soundGroups[0], -1);
    EXPECT_FALSE(world.abilityEffects(701, 42, &e));
}

TEST_F(MonsterActionWorldTest, CastingMotionAndEffectScale)
{
    orvtool::MonsterChainDesc chain;
    orvtool::MonsterDesc caster;
    caster.id = 30;
    caster.castingMotion = 207;
    orvtool::MonsterDesc plain;
    plain.id = 31;
    plain.castingMotion = -1;
    chain.monsters = {caster, plain};
    orvtool::Bytes size = orvtool::IdRecord(84, 30);
    Put32(size, 80, 6144);
    chain.raw[4] = size;
    parse(chain);

    btl::BattleMonster m;
    m.record = MonsterManager::instance().findMonster(30);
    ASSERT_NE(m.record, nullptr);
    EXPECT_EQ(world.castingMotion(m), 207);
    EXPECT_EQ(world.effectScale(m), 6144);
    m.record = MonsterManager::instance().findMonster(31);
    EXPECT_EQ(world.castingMotion(m), -1);
    EXPECT_EQ(world.effectScale(m), 4096);  // no size record: 1.0
}

}  // namespace
