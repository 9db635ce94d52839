// Levels, experience and growth on the standard chain: experience L*L*10 - 10, 10 HP and
// 10 MP per level, every stat 4 + level.
#include <gtest/gtest.h>

#include "tests/user/character/player/party_fixture.h"

using namespace partytest;

namespace {

class PlayerGrowthTest : public PartyTest {
protected:
    void customise() override
    {
        // Character 1 rolls 10-20 HP for levels 2-4.
        for (u32 l = 1; l <= 3; ++l) chain.levels[1][l].hpMax = 20;
        chain.learn[0] = {{3, 4001}, {6, 4002}};
        chain.bonuses = {{200, 1, 2, 2, 0, 0, 0, 0}};
    }
};

TEST_F(PlayerGrowthTest, AttachGivesLevelOneValues)
{
    const pl::CharacterRecord* r = player(0)->getRecord();
    EXPECT_EQ(r->level, 1);
    EXPECT_EQ(r->baseHp, 10);
    EXPECT_EQ(r->hp.current, 10);
    EXPECT_EQ(r->mp.maximum, 10);
    EXPECT_EQ(r->mp.current, 10);
    EXPECT_EQ(r->baseStats[0], 5);
    EXPECT_EQ(r->autoAbility, 1u);
    EXPECT_EQ(r->currentAbilities[5], 3u);
    EXPECT_EQ(r->currentAbilities[6], 46u);
}

TEST_F(PlayerGrowthTest, AddExpRaisesSeveralLevelsAndRollsHpOnce)
{
    pl::Player* p = player(1);
    EXPECT_TRUE(p->addExp(150));  // level 4 needs 150
    const pl::CharacterRecord* r = p->getRecord();
    EXPECT_EQ(r->level, 4);
    EXPECT_EQ(r->experience, 150);
    EXPECT_GE(r->baseHp, 10 + 30);
    EXPECT_LE(r->baseHp, 10 + 60);
    EXPECT_EQ(r->hpLevel, 4);
    EXPECT_EQ(r->baseStats[0], 8);
    EXPECT_EQ(r->mp.maximum, 40);
    EXPECT_EQ(r->hp.current, 10);  // not refilled
    EXPECT_FALSE(p->addExp(1));

    p->setLevel(99);
    const s32 exp = p->getExp();
    EXPECT_FALSE(p->addExp(100));
    EXPECT_EQ(p->getExp(), exp);
}

TEST_F(PlayerGrowthTest, LoseExpLowersTheLevelAndKeepsTheReducedExperience)
{
    pl::Player* p = player(0);
    p->addExp(150);
    ASSERT_EQ(p->getLevel(), 4);
    EXPECT_TRUE(p->loseExp(100));
    EXPECT_EQ(p->getLevel(), 2);
    EXPECT_EQ(p->getExp(), 50);
    EXPECT_FALSE(p->loseExp(10));
    EXPECT_EQ(p->getExp(), 40);
}

TEST_F(PlayerGrowthTest, LoseExpToExactlyALevelsRequirementKeepsThatLevel)
{
    pl::Player* p = player(0);
    p->addExp(150);
    ASSERT_EQ(p->getLevel(), 4);
    EXPECT_TRUE(p->loseExp(70));  // 80: exactly what level 3 needs
    EXPECT_EQ(p->getLevel(), 3);
    EXPECT_EQ(p->getExp(), 80);
    EXPECT_TRUE(p->loseExp(1));  // 79
    EXPECT_EQ(p->getLevel(), 2);
    EXPECT_EQ(p->getExp(), 79);
}

TEST_F(PlayerGrowthTest, SetLevelDownRerollsHpAndForgetsSpells)
{
    pl::Player* p = player(0);
    p->setLevel(7);
    EXPECT_TRUE(p->getAbilityFlags().test(4001));
    EXPECT_TRUE(p->getAbilityFlags().test(4002));
    EXPECT_EQ(p->getEquipment().books().getSpellCount(0), 2);
    EXPECT_EQ(p->getRecord()->baseHp, 70);
    EXPECT_EQ(p->getHp().current, 70);
    EXPECT_EQ(p->getExp(), 480);

    p->setLevel(4);
    EXPECT_TRUE(p->getAbilityFlags().test(4001));
    EXPECT_FALSE(p->getAbilityFlags().test(4002));
    EXPECT_EQ(p->getEquipment().books().getSpellCount(0), 1);
    EXPECT_EQ(p->getRecord()->baseHp, 40);
    EXPECT_EQ(p->getRecord()->baseStats[4], 8);
    EXPECT_EQ(p->getMp().current, 40);

    // Learning again does not add the spell twice.
    p->learnSpellsForLevels(0, 4);
    EXPECT_EQ(p->getEquipment().books().getSpellCount(0), 1);
}

TEST_F(PlayerGrowthTest, MpMaximumCapsAfterTheBoost)
{
    pl::Player* p = player(0);
    p->getPlayerAbility().current().assign(0, 168);
    p->getRecord()->baseMp = 600;
    p->refresh();
    EXPECT_EQ(p->getMp().maximum, 900);
    p->getRecord()->baseMp = 900;
    p->refresh();
    EXPECT_EQ(p->getMp().maximum, 999);

    p->raiseBaseMp();
    EXPECT_EQ(p->getBaseMp(), 910);
    p->getRecord()->baseHp = 9950;
    p->raiseBaseHp(true);
    EXPECT_EQ(p->getBaseHp(), 9999);
}

TEST_F(PlayerGrowthTest, BonusAboveLevelSeventy)
{
    pl::Player* p = player(0);
    p->setLevel(69);
    ASSERT_EQ(p->getRecord()->baseStats[0], 73);
    p->getPlayerAbility().current().assign(0, 200);
    pl::AbilityBonusSum sum;
    p->sumAbilityBonus(&sum);
    EXPECT_EQ(sum.str, 2);
    p->setLevel(72);
    EXPECT_EQ(p->getRecord()->baseStats[0], 76 + 2 * 2);
    EXPECT_EQ(p->getRecord()->baseStats[1], 76);
    // HP: 72 levels of 10, plus 1 for each of levels 71 and 72.
    EXPECT_EQ(p->getRecord()->baseHp, 720 + 2);

    // Going down past 70 sets the table values and adds the bonus for the levels above 70.
    p->setLevel(71);
    EXPECT_EQ(p->getRecord()->baseStats[0], 75 + 2);
}

TEST_F(PlayerGrowthTest, SpellSchoolsGiveTheirCommandsBonus)
{
    chain.bonuses = {{6, 0, 0, 0, 0, 0, 0, 3}};
    unloadTables();
    start();
    pl::Player* p = player(0);
    p->getPlayerAbility().current().assign(0, 4001);  // a white spell set as a command
    pl::AbilityBonusSum sum;
    p->sumAbilityBonus(&sum);
    EXPECT_EQ(sum.mnd, 3);
}

// A spell set as a command counts with the bonus of its school's command ability: white 6,
// black 5, summon 13, songs 18, ninjutsu 83; schools 4 and 5 have none.
class SchoolBonusTest : public PartyTest {
protected:
    void customise() override
    {
        const u8 schools[7] = {0, 1, 2, 3, 6, 4, 5};
        magic.clear();
        for (u8 i = 0; i < 7; ++i) {
            orvtool::MagicDesc m;
            m.id = static_cast<s16>(4001 + i);
            m.school = schools[i];
            magic.push_back(m);
        }
        chain.bonuses = {{6, 0, 0, 0, 0, 0, 0, 1},  {5, 0, 0, 0, 0, 0, 0, 2},  {13, 0, 0, 0, 0, 0, 0, 4},
                         {18, 0, 0, 0, 0, 0, 0, 8}, {83, 0, 0, 0, 0, 0, 0, 16}, {4, 0, 0, 0, 0, 0, 0, 32},
                         {0, 0, 0, 0, 0, 0, 0, 64}};
    }
};

TEST_F(SchoolBonusTest, EverySchoolCountsItsCommandsBonus)
{
    pl::Player* p = player(0);
    for (u32 slot = 0; slot < 7; ++slot) p->getPlayerAbility().current().assign(slot, 4001 + slot);
    pl::AbilityBonusSum sum;
    p->sumAbilityBonus(&sum);
    EXPECT_EQ(sum.mnd, 1 + 2 + 4 + 8 + 16);
}

// Character 0's base MP column leaves 0-999 at levels 3 (below) and 6 (above); 5 is at 999.
class BaseMpRangeTest : public PartyTest {
protected:
    void customise() override
    {
        chain.levels[0][2].baseMp = -20;
        chain.levels[0][4].baseMp = 999;
        chain.levels[0][5].baseMp = 1000;
    }
};

TEST_F(BaseMpRangeTest, BaseMpStaysWithinZeroTo999)
{
    pl::Player* p = player(0);
    p->setLevel(5);
    EXPECT_EQ(p->getBaseMp(), 999);
    EXPECT_EQ(p->getMp().maximum, 999);
    p->setLevel(6);  // + 1 over 999
    EXPECT_EQ(p->getBaseMp(), 999);
    p->setLevel(3);  // down: the table's value, clamped
    EXPECT_EQ(p->getBaseMp(), 0);
    EXPECT_EQ(p->getMp().maximum, 0);
    p->setLevel(4);  // up: + 40 - (-20)
    EXPECT_EQ(p->getBaseMp(), 60);
}

// Character 2's level table gives every column its own value and its own step per level, so
// a column read or applied in another's place shows; the bonus record does the same.
class PlayerGrowthColumnsTest : public PartyTest {
protected:
    struct Row {
        s32 str, vit, agi, intel, mnd, mp, hp;
    };
    static Row RowAt(s32 l) { return {10 + l / 4, 20 + l / 3, 30 + l / 2, 5 + 2 * l / 3, 1 + 3 * l / 4, 3 * l + 1, l + 100}; }
    void customise() override
    {
        for (s32 l = 1; l <= 99; ++l) {
            const Row r = RowAt(l);
            orvtool::LevelDesc& d = chain.levels[2][l - 1];
            d.hpMin = d.hpMax = static_cast<u16>(r.hp);
            d.baseMp = static_cast<s16>(r.mp);
            d.str = static_cast<u8>(r.str);
            d.vit = static_cast<u8>(r.vit);
            d.agi = static_cast<u8>(r.agi);
            d.intel = static_cast<u8>(r.intel);
            d.mnd = static_cast<u8>(r.mnd);
        }
        chain.bonuses = {{200, 1, 2, 3, 4, 5, 6, 7}};
    }
    // The record's base stats in its own order: STR, VIT, AGI, INT, MND.
    static void ExpectStats(const pl::Player* p, const Row& want, const char* when)
    {
        const pl::CharacterRecord* r = p->getRecord();
        EXPECT_EQ(r->baseStats[pl::kStatStr], want.str) << when;
        EXPECT_EQ(r->baseStats[pl::kStatVit], want.vit) << when;
        EXPECT_EQ(r->baseStats[pl::kStatAgi], want.agi) << when;
        EXPECT_EQ(r->baseStats[pl::kStatInt], want.intel) << when;
        EXPECT_EQ(r->baseStats[pl::kStatMnd], want.mnd) << when;
        EXPECT_EQ(r->baseMp, want.mp) << when;
        EXPECT_EQ(p->getMp().maximum, want.mp) << when;
    }
    static s32 HpUpTo(s32 level)
    {
        s32 sum = 0;
        for (s32 l = 1; l <= level; ++l) sum += RowAt(l).hp;
        return sum;
    }
};

TEST_F(PlayerGrowthColumnsTest, EachColumnGoesToItsOwnStat)
{
    pl::Player* p = player(2);
    ExpectStats(p, RowAt(1), "attach");
    EXPECT_EQ(p->getBaseHp(), HpUpTo(1));

    // Rising: each stat gains its own column's difference.
    ASSERT_TRUE(p->addExp(12 * 12 * 10 - 10));
    ASSERT_EQ(p->getLevel(), 12);
    ExpectStats(p, RowAt(12), "addExp to 12");
    EXPECT_EQ(p->getBaseHp(), HpUpTo(12));

    // Falling: each stat is set from its own column.
    p->setLevel(5);
    ExpectStats(p, RowAt(5), "setLevel 5");
    EXPECT_EQ(p->getBaseHp(), HpUpTo(5));
}

TEST_F(PlayerGrowthColumnsTest, BonusColumnsAboveLevelSeventy)
{
    pl::Player* p = player(2);
    p->getPlayerAbility().current().assign(0, 200);
    pl::AbilityBonusSum sum;
    p->sumAbilityBonus(&sum);
    EXPECT_EQ(sum.hp, 1);
    EXPECT_EQ(sum.mp, 2);
    EXPECT_EQ(sum.str, 3);
    EXPECT_EQ(sum.vit, 4);
    EXPECT_EQ(sum.agi, 5);
    EXPECT_EQ(sum.intel, 6);
    EXPECT_EQ(sum.mnd, 7);

    p->setLevel(69);
    p->setLevel(72);  // two levels above 70
    Row want = RowAt(72);
    want.str += 3 * 2;
    want.vit += 4 * 2;
    want.agi += 5 * 2;
    want.intel += 6 * 2;
    want.mnd += 7 * 2;
    want.mp += 2 * 2;
    ExpectStats(p, want, "69 to 72");
    EXPECT_EQ(p->getBaseHp(), HpUpTo(72) + 1 * 2);

    // Down to 71: the table's values and one level of bonus.
    p->setLevel(71);
    want = RowAt(71);
    want.str += 3;
    want.vit += 4;
    want.agi += 5;
    want.intel += 6;
    want.mnd += 7;
    want.mp += 2;
    ExpectStats(p, want, "72 to 71");
    EXPECT_EQ(p->getBaseHp(), HpUpTo(71) + 1);
}

using PlayerGrowthDeathTest = PlayerGrowthTest;

TEST_F(PlayerGrowthDeathTest, IllegalLevelsStop)
{
    EXPECT_EXIT(player(0)->applyLevelGrowth(0, 5), testing::ExitedWithCode(1), "lv is illegal param\\[ 0 \\]\\.");
    EXPECT_EXIT(party().getLevelRecord(0, 100), testing::ExitedWithCode(1), "index over\\.");
}

}  // namespace
