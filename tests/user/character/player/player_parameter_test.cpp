// Derived values of a player: attack pairing of the hands, stats with equipment and the
// conditions rule, defence, HP state and the use of magic.
#include <gtest/gtest.h>

#include "tests/user/character/player/party_fixture.h"

using namespace partytest;

namespace {

struct AttackCase {
    const char* name;
    s16 right, left;
    u32 attack;
    u16 hit;
    s32 rate;
};

class PlayerParameterTest : public PartyTest {
protected:
    void wear(pl::Player* p, s16 right, s16 left, s16 head = -99, s16 body = -99, s16 arms = -99)
    {
        pl::Equipment& e = p->getEquipment();
        const s16 ids[5] = {right, left, head, body, arms};
        for (u32 s = 0; s < 5; ++s) e.put(s, static_cast<u16>(ids[s]));
        p->refresh();
    }
};

TEST_F(PlayerParameterTest, AttackPairsTheHands)
{
    const AttackCase cases[] = {
        {"nothing", -99, -99, 0, 55, 2048},
        {"bow without arrows", kBow, -99, 0, 55, 2048},
        {"bow with arrows", kBow, kArrows, 36, 70, 3072},
        {"arrows with bow in the left", kArrows, kBow, 36, 70, 3072},
        {"two weapons, one full rate", kSword, kDagger, 30, 80, 3072},
        {"two weapons lacking the bit", kDagger, kDagger, 20, 70, 2048},
        {"one weapon lacking the bit", kDagger, -99, 10, 70, 2048},
        {"one weapon with the bit", kSword, -99, 20, 90, 4096},
        {"weapon drops left arrows", kSword, kArrows, 20, 90, 4096},
        {"arrows alone count nothing", -99, kArrows, 0, 55, 2048},
        {"bow drops a left weapon", kBow, kSword, 30, 80, 2048},
        {"left weapon alone", -99, kDagger, 10, 70, 2048},
    };
    pl::Player* p = player(3);
    for (const AttackCase& c : cases) {
        wear(p, c.right, c.left);
        const PhysicsAttackParameter& a = p->getAttack();
        EXPECT_EQ(a.attack, c.attack) << c.name;
        EXPECT_EQ(a.hitRate, c.hit) << c.name;
        EXPECT_EQ(a.attackRate, c.rate) << c.name;
    }

    wear(p, kSword, -99);
    EXPECT_EQ(p->getAttack().elementBits, 0x10);
    EXPECT_EQ(p->getAttack().getHand(0).value, 7);
    EXPECT_EQ(p->getAttack().getHand(1).value, 0);
}

// Each counted weapon brings its element bits, its trailing bits and its hand entry; a
// dropped one brings nothing.
class HandBitsTest : public PlayerParameterTest {
protected:
    void customise() override
    {
        for (ItemDesc& d : items[1]) {
            if (d.id == kSword) d.parameterBits = 0x2;
            if (d.id == kDagger) {
                d.elementBits = 0x4;
                d.parameterBits = 0x40;
                d.handValue = 3;
                d.conditions = u64{1} << 9;
            }
        }
    }
};

TEST_F(HandBitsTest, EachCountedHandAddsItsBits)
{
    const struct {
        const char* name;
        s16 right, left;
        u16 elements, bits, rightValue, leftValue;
        bool leftAdds;
    } cases[] = {
        {"both hands", kSword, kDagger, 0x14, 0x42, 7, 3, true},
        {"left hand alone", -99, kDagger, 0x4, 0x40, 0, 3, true},
        {"right hand alone", kDagger, -99, 0x4, 0x40, 3, 0, false},
        {"bow drops the left weapon", kBow, kDagger, 0, 0, 0, 0, false},
    };
    pl::Player* p = player(3);
    for (const auto& c : cases) {
        wear(p, c.right, c.left);
        const PhysicsAttackParameter& a = p->getAttack();
        EXPECT_EQ(a.elementBits, c.elements) << c.name;
        EXPECT_EQ(a.bits, c.bits) << c.name;
        EXPECT_EQ(a.getHand(0).value, c.rightValue) << c.name;
        EXPECT_EQ(a.getHand(1).value, c.leftValue) << c.name;
        EXPECT_EQ(a.getHand(1).added.test(9), c.leftAdds) << c.name;
    }
}

TEST_F(PlayerParameterTest, FullRateAbilityAndCharacterTenBonus)
{
    pl::Player* p = player(3);
    p->getPlayerAbility().current().assign(0, 171);
    wear(p, kDagger, kDagger);
    EXPECT_EQ(p->getAttack().attackRate, 4096);

    pl::Player* twin = player(10);
    twin->getRecord()->level = 5;
    wear(twin, kDagger, -99);
    EXPECT_EQ(twin->getAttack().attack, 10u + 7u);  // trunc(1.5 x 5)
}

TEST_F(PlayerParameterTest, StatsWithEquipmentAndTheConditionsRule)
{
    pl::Player* p = player(3);
    ASSERT_EQ(p->getRecord()->baseStats[0], 5);
    wear(p, kSword, -99, kHelmet, -99, kRing);
    EXPECT_EQ(p->getStat(pl::kStatStr), 5);  // the ring first: 5 - 10 clamps to 0, then the sword +5
    EXPECT_EQ(p->getStat(pl::kStatVit), 8);
    EXPECT_EQ(p->getStat(pl::kStatMnd), 9);

    // A bow without arrows: the hands add nothing.
    wear(p, kBow, kSword);
    EXPECT_EQ(p->getStat(pl::kStatStr), 5);

    p->getConditions().set(4);  // FROG
    wear(p, -99, -99, kHelmet);
    EXPECT_EQ(p->getStat(pl::kStatStr), 1);
    EXPECT_EQ(p->getStat(pl::kStatVit), 1);
    EXPECT_EQ(p->getStat(pl::kStatAgi), 5);

    // The preview does not apply the rule and does not change the player.
    pl::PlayerParameterPreview preview;
    p->calcParameters(&preview, kSword, -99, kHelmet, kArmour, -99);
    EXPECT_EQ(preview.stats[pl::kStatStr], 10);
    EXPECT_EQ(preview.stats[pl::kStatVit], 8);
    EXPECT_EQ(preview.attack, 20u);
    EXPECT_EQ(preview.defence, 25u);
    EXPECT_EQ(p->getStat(pl::kStatStr), 1);
}

TEST_F(PlayerParameterTest, DefenceMagicDefenceAndHpBonus)
{
    pl::Player* p = player(3);
    wear(p, kSword, kShield, kHelmet, kArmour, kGauntlets);
    EXPECT_EQ(p->getDefence().defence, 39u);
    EXPECT_EQ(p->getDefence().evasion, 3u);
    EXPECT_EQ(p->getMagicDefence().magicDefence, 2);
    EXPECT_EQ(p->getHp().maximum, 10 + 100);  // base HP and the helmet's bonus

    // A bow in the right hand keeps the left hand out of the defence.
    wear(p, kBow, kShield, kHelmet, kArmour, kGauntlets);
    EXPECT_EQ(p->getDefence().defence, 29u);
}

// Magic defence and magic evasion come from the protections worn (shield in either hand,
// helmet, armour, gauntlets); a weapon's values do not count.
class MagicDefenceTest : public PlayerParameterTest {
protected:
    void customise() override
    {
        for (ItemDesc& d : items[1])
            if (d.id == kSword) {
                d.magicDefence = 900;
                d.magicEvasion = 800;
            }
        for (ItemDesc& d : items[2]) {
            if (d.id == kShield) d.magicEvasion = 5;
            if (d.id == kHelmet) d.magicDefence = 30;
            if (d.id == kArmour) d.magicEvasion = 70;
            if (d.id == kGauntlets) d.magicDefence = 400;
        }
    }
};

TEST_F(MagicDefenceTest, SummedFromProtectionsOnly)
{
    pl::Player* p = player(3);
    wear(p, kSword, kShield, kHelmet, kArmour, kGauntlets);
    EXPECT_EQ(p->getMagicDefence().magicDefence, 2 + 30 + 400);
    EXPECT_EQ(p->getMagicDefence().magicEvasion, 5 + 70);
    wear(p, kShield, kSword, -99, kArmour, -99);
    EXPECT_EQ(p->getMagicDefence().magicDefence, 2);
    EXPECT_EQ(p->getMagicDefence().magicEvasion, 5 + 70);
    pl::PlayerParameterPreview preview;
    p->calcParameters(&preview, kSword, -99, kHelmet, -99, kGauntlets);
    EXPECT_EQ(preview.magicDefence, 430);
    EXPECT_EQ(preview.magicEvasion, 0);
}

// A protection with bit 2 of its +82 word set sends every protection's +82 bits to the first
// set; without one they go to the second. Weapons add none; a bow in the right hand keeps the
// left hand out.
class DefenceBitsTest : public PlayerParameterTest {
protected:
    void customise() override
    {
        for (ItemDesc& d : items[2]) {
            if (d.id == kShield) d.elementBits = 0x4 | 0x10;
            if (d.id == kHelmet) d.elementBits = 0x100;
            if (d.id == kArmour) d.elementBits = 0x20;
        }
    }
};

TEST_F(DefenceBitsTest, MarkedProtectionSendsTheBitsToTheFirstSet)
{
    pl::Player* p = player(3);
    wear(p, kSword, kShield, kHelmet, kArmour);
    EXPECT_EQ(p->getDefence().bitsA, 0x134);
    EXPECT_EQ(p->getDefence().bitsB, 0);
    wear(p, kSword, -99, kHelmet, kArmour);
    EXPECT_EQ(p->getDefence().bitsA, 0);
    EXPECT_EQ(p->getDefence().bitsB, 0x120);
    // The shield beside a bow does not count, though its mark still sets the flag.
    wear(p, kBow, kShield, kHelmet, -99);
    EXPECT_EQ(p->getDefence().bitsA, 0x100);
    EXPECT_EQ(p->getDefence().defence, 5u);
}

// Protections whose values follow the wearer's level (8013 helmet, 8228 armour): the player's
// defence, magic defence and stats take them at its own level.
class LevelValuedProtectionTest : public PlayerParameterTest {
protected:
    void customise() override
    {
        ItemDesc helmet = Item(24, 8013);
        helmet.defence = 40;  // not read: the level gives it
        helmet.evasion = 41;
        helmet.slotMask = 0x4;
        ItemDesc armour = Item(25, 8228);
        armour.defence = 50;
        armour.slotMask = 0x8;
        items[2].push_back(helmet);
        items[2].push_back(armour);
    }
};

TEST_F(LevelValuedProtectionTest, ValuesFollowTheWearersLevel)
{
    struct Case {
        u8 level;
        u32 defence;
        u16 magicDefence;
        u8 vit, intel;
    } cases[] = {
        // defence = level / 10 + level, magic defence = level; VIT and INT = 4 + level + level / 3.
        {30, 3 + 30, 30, 34 + 10, 34 + 10},
        {47, 4 + 47, 47, 51 + 15, 51 + 15},
        {1, 0 + 1, 1, 5 + 0, 5 + 0},
    };
    for (const Case& c : cases) {
        pl::Player* p = player(5);
        p->setLevel(c.level);
        wear(p, -99, -99, 8013, 8228);
        EXPECT_EQ(p->getDefence().defence, c.defence) << int(c.level);
        EXPECT_EQ(p->getDefence().evasion, 41u) << int(c.level);
        EXPECT_EQ(p->getMagicDefence().magicDefence, c.magicDefence) << int(c.level);
        EXPECT_EQ(p->getStat(pl::kStatVit), c.vit) << int(c.level);
        EXPECT_EQ(p->getStat(pl::kStatInt), c.intel) << int(c.level);
    }
}

// HP maximum: base HP plus the equipment's HP bonus, clamped to 9999, then 1.5 times with
// ability 169 (truncated, capped again); MP maximum: base MP, 1.5 times with ability 168.
TEST_F(PlayerParameterTest, HpAndMpAbilitiesScaleTheMaxima)
{
    struct Case {
        u16 baseHp, baseMp;
        bool helmet;
        u32 hpAbility, mpAbility;
        s32 hpMax, mpMax;
    } cases[] = {
        {1001, 301, false, 0, 0, 1001, 301},
        {1001, 301, false, 169, 0, 1501, 301},
        {1001, 301, true, 169, 0, 1651, 301},
        {1001, 301, false, 0, 168, 1001, 451},
        {7000, 700, true, 169, 168, 9999, 999},
        {9950, 999, true, 0, 0, 9999, 999},
    };
    pl::Player* p = player(3);
    for (const Case& c : cases) {
        p->getPlayerAbility().current().assign(0, c.hpAbility);
        p->getPlayerAbility().current().assign(1, c.mpAbility);
        p->getRecord()->baseHp = c.baseHp;
        p->getRecord()->baseMp = c.baseMp;
        wear(p, -99, -99, c.helmet ? kHelmet : -99);
        EXPECT_EQ(p->getHp().maximum, c.hpMax) << c.baseHp << " " << c.hpAbility;
        EXPECT_EQ(p->getMp().maximum, c.mpMax) << c.baseMp << " " << c.mpAbility;
    }
}

TEST_F(PlayerParameterTest, HpStateAndAbilityToAct)
{
    EXPECT_EQ(pl::plGetHpState(25, 100), 8u);
    EXPECT_EQ(pl::plGetHpState(26, 100), 1u);
    EXPECT_EQ(pl::plGetHpState(0, 100), 3u);

    pl::Player* p = party().getMember(1);
    ASSERT_EQ(p->getCharacterId(), 0);
    EXPECT_TRUE(p->canAct());
    p->getConditions().set(3);
    EXPECT_FALSE(p->canAct());
    p->restoreAll();
    EXPECT_TRUE(p->canAct());
    EXPECT_FALSE(player(4)->canAct());  // not active
}

TEST_F(PlayerParameterTest, MagicNeedsTheSpellMpAndField)
{
    pl::Player* p = player(0);
    EXPECT_FALSE(p->canUseMagic(4001, 0, 0));  // not learned
    p->learnMagic(4001);
    EXPECT_TRUE(p->canUseMagic(4001, 0, 0));
    EXPECT_TRUE(p->canUseMagic(4001, 1, 0));
    p->getMp().current = 3;
    EXPECT_FALSE(p->canUseMagic(4001, 0, 0));
    EXPECT_TRUE(p->canUseMagic(4001, 0, 1));
    p->getPlayerAbility().current().assign(0, 81);
    EXPECT_EQ(p->getMagicMpCost(common::AbilityData::instance().findMagic(4001)), 2);
    EXPECT_TRUE(p->canUseMagic(4001, 0, 0));
    EXPECT_FALSE(p->canUseMagic(4999, 0, 0));  // no magic record
}

// The field asks for bit 5 of the spell's flags, the battle for bit 4.
class FieldOrBattleMagicTest : public PlayerParameterTest {
protected:
    void customise() override
    {
        orvtool::MagicDesc fieldOnly = magic[0];
        fieldOnly.id = 4002;
        fieldOnly.flags = 0x20;
        orvtool::MagicDesc battleOnly = magic[0];
        battleOnly.id = 4003;
        battleOnly.flags = 0x10;
        magic.push_back(fieldOnly);
        magic.push_back(battleOnly);
    }
};

TEST_F(FieldOrBattleMagicTest, EachSpellOnlyWhereItsBitAllows)
{
    pl::Player* p = player(0);
    p->learnMagic(4002);
    p->learnMagic(4003);
    p->getMp().current = 4;  // exactly the cost
    EXPECT_TRUE(p->canUseMagic(4002, 0, 0));
    EXPECT_FALSE(p->canUseMagic(4002, 1, 0));
    EXPECT_FALSE(p->canUseMagic(4003, 0, 0));
    EXPECT_TRUE(p->canUseMagic(4003, 1, 0));
}

TEST_F(PlayerParameterTest, NullPlayerWorksOnTheDummyRecord)
{
    pl::Player* none = party().getMember(0);
    EXPECT_EQ(none, pl::PlayerParty::nullPlayer());
    EXPECT_EQ(none->getCharacterId(), -1);
    EXPECT_EQ(none->getRecordOrNull(), nullptr);
    EXPECT_EQ(none->getRecord(), pl::DummyCharacterRecord());
    none->getHp().current = 5;  // harmless
    EXPECT_EQ(none->getBaseHp(), 0);
    EXPECT_FALSE(none->canAct());
    EXPECT_EQ(party().getPlayer(77), none);
}

}  // namespace
