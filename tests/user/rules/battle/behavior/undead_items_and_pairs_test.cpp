// Rules of the action run met only with their own records: the undead reversal on a fallen
// undead, which spells the chance spell casts and which damage marks a fighter, a frog's
// weapon and a consumable whose targets are gone, the whole-party item's skipped target check,
// and the pair magic's shares at an odd cost and for a partner out of the battle.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/rules/battle/behavior/behavior_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tools/tables/tables_writer.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace behaviortest {
namespace {

namespace flag = btl::flag;
namespace rule = btl::rule;

// A death on two undead monsters, one already fallen: only the standing one is healed by 9999,
// and neither keeps the death.
TEST_F(BehaviorTest, DeathOnAFallenUndeadHealsNothing)
{
    targets.fallenReachable = true;
    Fighter& fallen = member(5);
    Fighter& standing = member(6);
    fallen.conditions.set(btl::cond::kUndead);
    fallen.conditions.set(btl::cond::kDeath);
    standing.conditions.set(btl::cond::kUndead);
    BattleAction death;
    death.command = 9;
    death.ability = 155;
    death.targetSide = 1;
    death.setTarget(0, 5);
    death.setTarget(1, 6);
    behaviors->setExecutingAction(death, &member(0));
    ASSERT_TRUE(behaviors->execute(btl::kind::kSpecial, &member(0)));
    EXPECT_EQ(fallen.results[0].amount, 0);
    EXPECT_FALSE(fallen.actionConditions.test(btl::cond::kDeath));
    EXPECT_EQ(standing.results[0].amount, 9999);
    EXPECT_EQ(standing.results[0].isRecovery, 1);
    EXPECT_FALSE(standing.actionConditions.test(btl::cond::kDeath));
}

// The chance spell's three spells as records of their own: 4003 an HP hit, 4012 an HP heal,
// 4006 an MP hit; only the HP hit marks its target as damaged.
class ChanceSpellTest : public BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        auto spell = [](s16 id, s32 kind, u16 fieldBits) {
            orvtool::MagicDesc m;
            m.id = id;
            m.power = 40;
            m.kind = kind;
            m.fieldBits = fieldBits;
            return m;
        };
        put("magic_parameter.bbd",
            orvtool::WriteMagicTable({spell(4003, 0, 0), spell(4012, 1, 0), spell(4006, 0, 0x0800)}));
        common::AbilityData::instance().load();
    }
    void castWithDraw(u32 draw)
    {
        BattleAction a;
        a.command = 6;
        a.ability = static_cast<u32>(rule::kChanceSpell);
        a.targetSide = 1;
        a.setTarget(0, 5);
        behaviors->setExecutingAction(a, &member(0));
        RandomSeed(fightertest::Rand32Seed(3, draw));
        ASSERT_TRUE(behaviors->execute(btl::kind::kMagic, &member(0)));
    }
};

TEST_F(ChanceSpellTest, EachDrawCastsItsOwnSpell)
{
    castWithDraw(0);
    const btl::ActionResult hit = member(5).results[0];
    EXPECT_GT(hit.amount, 0);
    EXPECT_EQ(hit.isRecovery, 0);
    EXPECT_EQ(hit.isMp, 0);
    EXPECT_TRUE(member(5).isBattleFlag(flag::kWakesUp));

    castWithDraw(1);
    const btl::ActionResult heal = member(5).results[0];
    EXPECT_GT(heal.amount, 0);
    EXPECT_EQ(heal.isRecovery, 1);
    EXPECT_EQ(heal.isMp, 0);
    EXPECT_FALSE(member(5).isBattleFlag(flag::kWakesUp));

    castWithDraw(2);
    for (s32 id : {0, 1, 2}) {
        SCOPED_TRACE(id);
        const btl::ActionResult mp = member(id).results[0];
        EXPECT_GT(mp.amount, 0);
        EXPECT_EQ(mp.isRecovery, 0);
        EXPECT_EQ(mp.isMp, 1);
        EXPECT_FALSE(member(id).isBattleFlag(flag::kWakesUp));  // MP damage is no damage mark
    }
    EXPECT_EQ(member(5).results[0].amount, 0);
}

// Item use with a weapon record (400) and a potion whose own ability record checks targets.
class ItemRuleTest : public BehaviorTest {
protected:
    static constexpr s16 kBlade = 400;

    void SetUp() override
    {
        BehaviorTest::SetUp();
        std::vector<orvtool::AbilityDesc> abilities;
        for (u32 id : {u32{kPotion}, u32{21}}) {  // target flags 0: the targets are checked
            orvtool::AbilityDesc a;
            a.id = id;
            a.actionWait = 2;
            a.allowed = ~0ull;
            abilities.push_back(a);
        }
        put("ability.bbd", orvtool::WriteAbilityTable(abilities));
        common::AbilityData::instance().load();
        std::vector<orvtool::ItemDesc> items[4];
        orvtool::ItemDesc potion;
        potion.id = kPotion;
        potion.spellId = -1;
        items[0].push_back(potion);
        orvtool::ItemDesc blade;
        blade.id = kBlade;
        blade.attack = 30;
        items[1].push_back(blade);
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        ItemManager::instance().load();
        ASSERT_NE(ItemManager::instance().findWeapon(kBlade), nullptr);
        ASSERT_NE(ItemManager::instance().findConsumable(kPotion), nullptr);
        bag.add(kPotion, 5);
        member(0).reserveItem(kPotion, 3);
    }
    bool use(s16 item, s32 targetId)
    {
        BattleAction a;
        a.command = 4;
        a.item = static_cast<u32>(item);
        a.targetSide = 1;
        a.setTarget(0, targetId);
        EXPECT_EQ(behaviors->setExecutingAction(a, &member(0)), btl::kind::kItem);
        return behaviors->execute(btl::kind::kItem, &member(0));
    }
    void expectBag(s32 count, s32 reserved)
    {
        const ItemBagEntry* entry = bag.find(kPotion);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->count, count);
        EXPECT_EQ(entry->reserved, reserved);
    }
};

TEST_F(ItemRuleTest, AFrogCannotUseAWeapon)
{
    member(0).conditions.set(btl::cond::kFrog);
    ASSERT_TRUE(use(kBlade, 5));
    EXPECT_TRUE(member(0).isBattleFlag(flag::kFrogWeapon));
    EXPECT_TRUE(player.word & BehaviorPlayer::kNoEffect);
    EXPECT_TRUE(member(0).currentAction.hasNoTarget());

    member(0).conditions.clear(btl::cond::kFrog);
    ASSERT_TRUE(use(kBlade, 5));
    EXPECT_FALSE(member(0).isBattleFlag(flag::kFrogWeapon));
    EXPECT_FALSE(player.word & BehaviorPlayer::kNoEffect);
}

// The potion's targets are gone and no monster is left to take over: the use fails and gives
// back the one unit set aside for it; with a target it uses that unit.
TEST_F(ItemRuleTest, APotionWithoutTargetsReturnsItsUnit)
{
    expectBag(2, 3);
    targets.refused = {5, 6};
    EXPECT_FALSE(use(kPotion, 5));
    expectBag(3, 2);

    targets.refused.clear();
    EXPECT_TRUE(use(kPotion, 5));
    expectBag(3, 1);
}

// The whole-party item is never refused by its record's target check: the command leaves no
// target and no side, yet it reaches every member.
TEST_F(ItemRuleTest, TheWholePartyItemSkipsTheTargetCheck)
{
    BattleAction a;
    a.command = 21;
    a.item = static_cast<u32>(kPotion);
    a.targetSide = -1;
    ASSERT_EQ(behaviors->setExecutingAction(a, &member(0)), btl::kind::kPartyItem);
    ASSERT_TRUE(behaviors->execute(btl::kind::kPartyItem, &member(0)));
    EXPECT_EQ(member(0).currentAction.countTargets(), 3);
    expectBag(2, 0);
}

// The pair of members 0 and 1 at an odd cost of 21 MP (sync levels 1 and 2).
class OddPairTest : public BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        orvtool::BattleParamDesc param;
        orvtool::PairDesc p;
        p.a = 11;
        p.b = 10;
        p.rest = {0, 0, 0, 0, 0x04, 0x10, 21, 0, 0x04, 0x10, 21, 0};
        param.pairs.push_back(p);
        const orvtool::Bytes pack = orvtool::WriteBattleParamPack(param);
        ASSERT_TRUE(btl::BattleParameter::instance().parse(ByteSpan(pack.data(), pack.size())));
    }
    bool cast()
    {
        Fighter& a = member(0);
        Fighter& partner = static_cast<Fighter&>(*party.members[1]);
        BattleAction pair;
        pair.command = btl::command::kPairMagic;
        pair.targetSide = 1;
        pair.partner = &partner;
        partner.actions[0].partner = &a;
        behaviors->setExecutingAction(pair, &a);
        return behaviors->execute(btl::kind::kPairMagic, &a);
    }
};

// Ability 81 halves the share downwards: 10 of 21, so 10 MP is enough and 9 is not.
TEST_F(OddPairTest, TheHalfShareRoundsDown)
{
    member(1).setAbilities = {rule::kAbilityHalfMp};
    member(1).mpValue.current = 9;
    ASSERT_TRUE(cast());
    EXPECT_TRUE(member(0).isBattleFlag(flag::kNotEnoughMp));
    EXPECT_EQ(member(0).mpValue.current, 50);
    EXPECT_EQ(member(1).mpValue.current, 9);

    member(1).mpValue.current = 10;
    ASSERT_TRUE(cast());
    EXPECT_FALSE(member(0).isBattleFlag(flag::kNotEnoughMp));
    EXPECT_EQ(member(0).mpValue.current, 29);
    EXPECT_EQ(member(1).mpValue.current, 0);
}

// A partner out of the battle has no share to pay, even without any MP.
TEST_F(OddPairTest, APartnerOutOfTheBattlePaysNothing)
{
    Fighter& partner = member(1);
    partner.mpValue.current = 0;
    partner.mpValue.maximum = 0;  // no MP half: level 1
    partner.active = 0;
    ASSERT_TRUE(cast());
    EXPECT_FALSE(member(0).isBattleFlag(flag::kNotEnoughMp));
    EXPECT_EQ(member(0).mpValue.current, 29);
    EXPECT_EQ(partner.mpValue.current, 0);
}

}  // namespace
}  // namespace behaviortest
