// Item use and field magic on party members.
#include <gtest/gtest.h>

#include "tests/user/character/player/party_fixture.h"
#include "user/common/condition/condition_parameter.h"
#include "user/state/flags/blocked_ids.h"
#include "user/rules/item_use/item_user.h"

using namespace partytest;

namespace {

enum : s16 {
    kRevive = 5030,      // recovery, cures death: a tenth of maximum HP
    kPoisonCure = 5031,  // recovery, cures poison (8)
    kFrogCure = 5032,    // recovery, cures frog (4)
    kToggle = 5033,      // not recovery: toggles condition 2
    kCureAll = 5034,     // recovery, cures stone, frog, dwarf, pig and poison
    kToggleTwo = 5035,   // not recovery: toggles conditions 2 and 7
    kCureOne = 5040,     // 5040 + n: recovery, cures condition n alone
    kNoItem = 7777,
};

u64 Bit(s32 n) { return u64{1} << n; }

class ItemUserTest : public PartyTest {
protected:
    void customise() override
    {
        auto consumable = [](s16 id, u64 conditions, bool recovery, u16 efficacy) {
            ItemDesc d = Item(0, id);
            d.conditions = conditions;
            d.consumableFlags = recovery ? 1 : 0;
            d.efficacyId = efficacy;
            d.flags = 2;
            return d;
        };
        for (s16 id : {5026, 5027, 5028}) items[0].push_back(consumable(id, 0, false, 0));
        items[0].push_back(consumable(5008, 0, true, 10));
        items[0].push_back(consumable(5020, Bit(9), true, 10));
        items[0].push_back(consumable(5021, Bit(9), true, 0));
        items[0].push_back(consumable(kRevive, Bit(9), true, 0));
        items[0].push_back(consumable(kPoisonCure, Bit(8), true, 0));
        items[0].push_back(consumable(kFrogCure, Bit(4), true, 0));
        items[0].push_back(consumable(kToggle, Bit(2), false, 0));
        items[0].push_back(consumable(kCureAll, Bit(3) | Bit(4) | Bit(6) | Bit(12) | Bit(8), true, 0));
        items[0].push_back(consumable(kToggleTwo, Bit(2) | Bit(7), false, 0));
        for (s32 n : {2, 4, 6, 8, 12}) items[0].push_back(consumable(static_cast<s16>(kCureOne + n), Bit(n), true, 0));
        items[1][0].spellId = 4001;  // the sword casts heal
        items[1][0].flags = 2;

        auto spell = [](s16 id, s16 power, u16 bits, u64 conditions) {
            orvtool::MagicDesc m;
            m.id = id;
            m.power = power;
            m.fieldBits = bits;
            m.conditions = conditions;
            m.flags = 0x30;
            return m;
        };
        magic = {spell(4001, 10, 1, 0), spell(4006, 0, 1, Bit(9)), spell(4007, 0, 1, Bit(9)),
                 spell(4010, 0, 1, Bit(8)), spell(4011, 0, 0, Bit(2)), spell(4012, 0, 0, Bit(2) | Bit(7))};
    }

    pl::Player* lead() { return party().getMember(1); }  // character 0
    void setHp(pl::Player* p, s32 hp) { p->getHp().current = hp; }
};

TEST_F(ItemUserTest, PermanentRaisesStopAtTheirCaps)
{
    pl::Player* p = lead();
    p->getRecord()->baseHp = 9950;
    EXPECT_TRUE(ItemUser::useItem(5026, 1, false));
    EXPECT_EQ(p->getBaseHp(), 9999);
    EXPECT_FALSE(ItemUser::useItem(5026, 1, false));
    EXPECT_EQ(p->getBaseHp(), 9999);

    p->getRecord()->baseHp = 100;
    EXPECT_TRUE(ItemUser::useItem(5027, 1, false));
    EXPECT_EQ(p->getBaseHp(), 150);
    p->getRecord()->baseMp = 995;
    EXPECT_TRUE(ItemUser::useItem(5028, 1, false));
    EXPECT_EQ(p->getBaseMp(), 999);
    EXPECT_FALSE(ItemUser::useItem(5028, 1, false));
}

TEST_F(ItemUserTest, StoneBlocksCuringFrogButNotPoison)
{
    pl::Player* p = lead();
    p->getConditions().set(3);
    p->getConditions().set(8);
    p->getConditions().set(4);
    EXPECT_TRUE(ItemUser::useItem(kPoisonCure, 1, false));
    EXPECT_FALSE(p->getConditions().test(8));
    EXPECT_FALSE(ItemUser::useItem(kFrogCure, 1, false));
    EXPECT_TRUE(p->getConditions().test(4));
    p->getConditions().clear(3);
    EXPECT_TRUE(ItemUser::useItem(kFrogCure, 1, false));
    EXPECT_FALSE(p->getConditions().test(4));

    // A non-recovery item toggles.
    EXPECT_TRUE(ItemUser::useItem(kToggle, 1, false));
    EXPECT_TRUE(p->getConditions().test(2));
    EXPECT_TRUE(ItemUser::useItem(kToggle, 1, false));
    EXPECT_FALSE(p->getConditions().test(2));
}

// While the member is stone, frog, dwarf and pig stay; every other condition is cured. The
// filter follows the member through the walk: an item that also cures stone clears stone
// (3) first and then the others.
TEST_F(ItemUserTest, StoneFilterForEachCondition)
{
    struct Case {
        s32 condition;
        bool curedWhileStone;
    } cases[] = {{4, false}, {6, false}, {12, false}, {8, true}, {2, true}};
    pl::Player* p = lead();
    for (const Case& c : cases) {
        p->getConditions() = common::ConditionSet();
        p->getConditions().set(3);
        p->getConditions().set(c.condition);
        EXPECT_EQ(ItemUser::useItem(kCureOne + c.condition, 1, false), c.curedWhileStone ? 1u : 0u) << c.condition;
        EXPECT_EQ(p->getConditions().test(c.condition), !c.curedWhileStone) << c.condition;
        EXPECT_TRUE(p->getConditions().test(3)) << c.condition;
        // Without stone each is cured.
        p->getConditions().clear(3);
        p->getConditions().set(c.condition);
        EXPECT_EQ(ItemUser::useItem(kCureOne + c.condition, 1, false), 1u) << c.condition;
        EXPECT_FALSE(p->getConditions().test(c.condition)) << c.condition;
    }
    p->getConditions() = common::ConditionSet();
    for (s32 n : {3, 4, 6, 12}) p->getConditions().set(n);
    EXPECT_EQ(ItemUser::useItem(kCureAll, 1, false), 1u);
    for (s32 n : {3, 4, 6, 12}) EXPECT_FALSE(p->getConditions().test(n)) << n;
}

TEST_F(ItemUserTest, HpRecoveryRules)
{
    pl::Player* p = lead();
    const s32 maximum = p->getHp().maximum;
    setHp(p, 1);
    EXPECT_FALSE(ItemUser::useItem(5008, 1, false));  // never restores HP
    EXPECT_EQ(p->getHp().current, 1);
    EXPECT_TRUE(ItemUser::useItem(kPotion, 1, false));
    EXPECT_EQ(p->getHp().current, maximum);
    EXPECT_FALSE(ItemUser::useItem(kPotion, 1, false));  // full HP, MP full too

    setHp(p, 0);
    EXPECT_FALSE(ItemUser::useItem(kPotion, 1, false));  // 0 HP: only 5020 and 5021
    EXPECT_TRUE(ItemUser::useItem(5020, 1, false));
    EXPECT_EQ(p->getHp().current, maximum);

    p->getMp().current = 0;
    EXPECT_TRUE(ItemUser::useItem(kPotion, 1, false));
    EXPECT_EQ(p->getMp().current, 10);
}

TEST_F(ItemUserTest, RevivingItems)
{
    pl::Player* p = lead();
    p->getRecord()->baseHp = 1234;
    p->refresh();
    ASSERT_EQ(p->getHp().maximum, 1234);
    setHp(p, 0);
    p->getConditions().set(9);
    EXPECT_TRUE(ItemUser::useItem(kRevive, 1, false));
    EXPECT_FALSE(p->getConditions().test(9));
    EXPECT_EQ(p->getHp().current, 123);

    setHp(p, 0);
    p->getConditions().set(9);
    EXPECT_TRUE(ItemUser::useItem(5021, 1, false));
    EXPECT_FALSE(p->getConditions().test(9));
    EXPECT_EQ(p->getHp().current, 0);  // revived without HP
}

TEST_F(ItemUserTest, WholePartyAndUnknownItems)
{
    party().join(1, 0);
    setHp(party().getMember(0), 1);
    setHp(lead(), 1);
    EXPECT_TRUE(ItemUser::useItemOnParty(kPotion));
    EXPECT_EQ(party().getMember(0)->getHp().current, party().getMember(0)->getHp().maximum);
    EXPECT_EQ(lead()->getHp().current, lead()->getHp().maximum);
    EXPECT_FALSE(ItemUser::useItemOnParty(kPotion));
    EXPECT_FALSE(ItemUser::useItem(kNoItem, 0, true));
    EXPECT_TRUE(ItemUser::useItem(kNoItem, 1, false));
    EXPECT_FALSE(ItemUser::useItem(kPotion, 2, false));  // an empty place: the null player
}

TEST_F(ItemUserTest, CanUse)
{
    EXPECT_TRUE(ItemUser::canUse(kPotion));
    EXPECT_TRUE(ItemUser::canUse(kSword));   // casts a spell that exists
    EXPECT_FALSE(ItemUser::canUse(kDagger)); // no spell
    EXPECT_FALSE(ItemUser::canUse(kNoItem));
    ASSERT_TRUE(blockedIdListAdd(kPotion));
    EXPECT_FALSE(ItemUser::canUse(kPotion));
    blockedIdListClear();
}

TEST_F(ItemUserTest, HealingMagicScalesWithTargets)
{
    for (u32 c = 0; c < 5; ++c) {
        pl::Player* p = player(c);
        if (!p->isActive()) party().join(c, -1);
        p->getRecord()->baseStats[pl::kStatVit] = 40;
        p->getRecord()->baseStats[pl::kStatMnd] = 30;
        p->getRecord()->baseHp = 1000;
        p->refresh();
        setHp(p, 1);
    }
    EXPECT_EQ(calcMagicRecovery(4001, player(0), player(1), 1), 200);
    // (18 - 5) x 20480 / 100 = 2662 in 4096ths, truncated: 200 x 2662 / 4096.
    EXPECT_EQ(calcMagicRecovery(4001, player(0), player(1), 5), 129);
    EXPECT_EQ(calcMagicRecovery(4001, player(0), player(1), 2), 159);

    EXPECT_TRUE(ItemUser::healByMagic(4001, 0, 1, false));
    EXPECT_EQ(player(1)->getHp().current, 201);
    EXPECT_TRUE(ItemUser::useMagic(4001, 0, 0, true));
    for (u32 c = 0; c < 5; ++c) EXPECT_EQ(player(c)->getHp().current, c == 1 ? 330 : 130) << c;

    for (u32 c = 0; c < 5; ++c) player(c)->restoreHpMp();
    EXPECT_FALSE(ItemUser::healByMagic(4001, 0, 0, true));  // every member at full HP
}

TEST_F(ItemUserTest, CuringMagic)
{
    pl::Player* p = lead();
    p->getConditions().set(8);
    EXPECT_TRUE(ItemUser::useMagic(4010, 0, 0, false));
    EXPECT_FALSE(p->getConditions().test(8));
    EXPECT_TRUE(ItemUser::useMagic(4011, 0, 0, false));
    EXPECT_TRUE(p->getConditions().test(2));

    const s32 maximum = p->getHp().maximum;
    setHp(p, 0);
    p->getConditions().set(9);
    EXPECT_TRUE(ItemUser::useMagicAndRefresh(4006, 0, 0, false));
    EXPECT_EQ(p->getHp().current, maximum / 10);
    setHp(p, 0);
    p->getConditions().set(9);
    EXPECT_TRUE(ItemUser::useMagic(4007, 0, 0, false));
    EXPECT_EQ(p->getHp().current, maximum);
    EXPECT_FALSE(ItemUser::useMagic(4999, 0, 0, false));
    EXPECT_FALSE(ItemUser::useMagicAndRefresh(4010, 0, 0, false));  // nothing to cure
}

// MP is not restored on a member at 0 HP; an item that first brings HP back (5020) then
// restores MP as well.
TEST_F(ItemUserTest, MpItemOnAMemberAtZeroHp)
{
    pl::Player* p = lead();
    p->getRecord()->baseMp = 100;
    p->refresh();
    setHp(p, 0);
    p->getMp().current = 0;
    EXPECT_FALSE(ItemUser::useItem(kPotion, 1, false));
    EXPECT_EQ(p->getMp().current, 0);
    EXPECT_EQ(p->getHp().current, 0);
    EXPECT_TRUE(ItemUser::useItem(5020, 1, false));
    EXPECT_EQ(p->getHp().current, p->getHp().maximum);
    EXPECT_EQ(p->getMp().current, 20);
    // Stone or dead: no MP either.
    p->getMp().current = 0;
    p->getConditions().set(3);
    EXPECT_FALSE(useMpRecoverItem(kPotion, 0));
    p->getConditions().clear(3);
    p->getConditions().set(9);
    EXPECT_FALSE(useMpRecoverItem(kPotion, 0));
    EXPECT_EQ(p->getMp().current, 0);
}

// The group heal divides by the members able to act (stone and 0 HP ones do not count, nor get
// healed): 4 able members give (18 - 4) x 20480 / 100 = 2867, 200 x 2867 / 4096 = 139.
TEST_F(ItemUserTest, GroupHealDividesByTheMembersAbleToAct)
{
    for (u32 c = 0; c < 5; ++c) {
        pl::Player* p = player(c);
        if (!p->isActive()) party().join(c, -1);
        p->getRecord()->baseStats[pl::kStatVit] = 40;
        p->getRecord()->baseStats[pl::kStatMnd] = 30;
        p->getRecord()->baseHp = 1000;
        p->refresh();
        setHp(p, 1);
    }
    player(3)->getConditions().set(3);
    EXPECT_EQ(party().countAbleMembers(), 4u);
    EXPECT_TRUE(ItemUser::healByMagic(4001, 0, 0, true));
    for (u32 c = 0; c < 5; ++c) EXPECT_EQ(player(c)->getHp().current, c == 3 ? 1 : 140) << c;
    setHp(player(2), 0);  // 0 HP: cannot act, three able
    for (u32 c : {0u, 1u, 4u}) setHp(player(c), 1);
    EXPECT_TRUE(ItemUser::healByMagic(4001, 0, 0, true));
    // (18 - 3) x 20480 / 100 = 3072; 200 x 3072 / 4096 = 150.
    for (u32 c = 0; c < 5; ++c) EXPECT_EQ(player(c)->getHp().current, c == 3 ? 1 : c == 2 ? 0 : 151) << c;
}

// Toggling looks up the condition table for the member's conditions as they stand at each
// condition: a condition that the table blocks is left alone, by items and by spells alike.
TEST_F(ItemUserTest, ToggledConditionsRespectTheBlockingTable)
{
    // Condition 7 is blocked while the member has 2; condition 2 while it has 5.
    std::vector<orvtool::ConditionDesc> table;
    for (s16 n = 0; n <= 38; ++n) {
        orvtool::ConditionDesc d;
        d.number = n;
        d.blocking = n == 7 ? Bit(2) : n == 2 ? Bit(5) : 0;
        table.push_back(d);
    }
    put("condition_parameter.bbd", orvtool::WriteConditionTable(table));
    common::ConditionParameter::instance().unload();
    common::ConditionParameter::instance().load();

    pl::Player* p = lead();
    p->getConditions() = common::ConditionSet();
    EXPECT_TRUE(ItemUser::useItem(kToggleTwo, 1, false));
    EXPECT_TRUE(p->getConditions().test(2));
    EXPECT_FALSE(p->getConditions().test(7)) << "2, set first, blocks 7";
    EXPECT_TRUE(ItemUser::useItem(kToggleTwo, 1, false));
    EXPECT_FALSE(p->getConditions().test(2));
    EXPECT_TRUE(p->getConditions().test(7)) << "2 cleared first, so 7 is set";

    p->getConditions() = common::ConditionSet();
    p->getConditions().set(5);
    EXPECT_FALSE(ItemUser::useItem(kToggle, 1, false));
    EXPECT_FALSE(p->getConditions().test(2));
    EXPECT_FALSE(ItemUser::useMagic(4011, 0, 0, false));
    EXPECT_FALSE(p->getConditions().test(2));
    p->getConditions().clear(5);
    EXPECT_TRUE(ItemUser::useMagic(4012, 0, 0, false));
    EXPECT_TRUE(p->getConditions().test(2));
    EXPECT_FALSE(p->getConditions().test(7));
}

}  // namespace
