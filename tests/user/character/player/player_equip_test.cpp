// Equip rules and what equipping does to the item bag.
#include <gtest/gtest.h>

#include "tests/user/character/player/party_fixture.h"

using namespace partytest;

namespace {

class PlayerEquipTest : public PartyTest {
protected:
    void customise() override
    {
        for (ItemDesc& d : items[2])
            if (d.id == kHelmet) d.characterMask = 0x7FFF & ~(1u << 4);
    }
    bool equip(pl::Player* p, u32 slot, s16 id)
    {
        bag()->add(id, 1);
        return p->equipItem(slot, id, false);
    }
    s16 slot(pl::Player* p, u32 s) { return p->getEquipment().get(s); }
};

TEST_F(PlayerEquipTest, EquipTakesFromTheBagAndReturnsTheOldItem)
{
    pl::Player* p = player(3);
    EXPECT_FALSE(p->equipItem(0, kSword, false));  // not held
    EXPECT_TRUE(equip(p, 0, kSword));
    EXPECT_EQ(slot(p, 0), kSword);
    EXPECT_EQ(countOf(kSword), 0);
    EXPECT_EQ(p->getAttack().attack, 20u);
    EXPECT_TRUE(equip(p, 0, kDagger));
    EXPECT_EQ(countOf(kSword), 1);
    EXPECT_EQ(slot(p, 0), kDagger);

    // From a reservation.
    bag()->add(kHelmet, 1);
    bag()->find(kHelmet)->reserve(1);
    EXPECT_TRUE(p->equipItem(2, kHelmet, true));
    EXPECT_EQ(bag()->find(kHelmet)->reserved, 0);
    EXPECT_FALSE(p->equipItem(3, kArmour, true));  // nothing reserved
}

TEST_F(PlayerEquipTest, SlotsKindsAndMasks)
{
    pl::Player* p = player(3);
    EXPECT_FALSE(equip(p, 3, kHelmet));  // the slot mask
    EXPECT_FALSE(equip(p, 2, kSword));
    EXPECT_FALSE(p->canEquip(1, kSword));  // no weapon in the left hand
    EXPECT_TRUE(player(10)->canEquip(1, kSword));
    EXPECT_TRUE(player(12)->canEquip(1, kSword));
    EXPECT_TRUE(p->canEquip(1, kShield));
    EXPECT_TRUE(p->canEquip(4, kGauntlets));
    EXPECT_FALSE(p->canEquip(0, kPotion));
    EXPECT_FALSE(p->canEquip(0, 7777));
}

TEST_F(PlayerEquipTest, BowSendsTheShieldToTheBag)
{
    pl::Player* p = player(3);
    ASSERT_TRUE(equip(p, 1, kShield));
    ASSERT_TRUE(equip(p, 0, kBow));
    EXPECT_EQ(slot(p, 0), kBow);
    EXPECT_EQ(slot(p, 1), pl::Equipment::kEmpty);
    EXPECT_EQ(countOf(kShield), 1);
}

TEST_F(PlayerEquipTest, ArrowsNeedABowInTheOtherHand)
{
    pl::Player* p = player(10);
    EXPECT_FALSE(equip(p, 0, kArrows));
    EXPECT_FALSE(p->canEquip(0, kArrows));
    bag()->remove(kArrows, 99);
    ASSERT_TRUE(equip(p, 0, kBow));
    EXPECT_TRUE(p->canEquip(1, kArrows));
    ASSERT_TRUE(equip(p, 1, kArrows));
    EXPECT_TRUE(p->getEquipment().handsHaveArrows());
    EXPECT_EQ(p->getEquipment().getWeaponHand(), 0);
    EXPECT_EQ(p->getAttack().attack, 36u + 1u);  // character 10 adds trunc(1.5 x level 1)

    // The left hand is not for other things while the bow is held.
    EXPECT_FALSE(p->canEquip(1, kShield));

    // Unequipping the right hand takes the arrows out of the left as well.
    p->unequipSlot(0);
    EXPECT_EQ(slot(p, 0), pl::Equipment::kEmpty);
    EXPECT_EQ(slot(p, 1), pl::Equipment::kEmpty);
    EXPECT_EQ(countOf(kBow), 1);
    EXPECT_EQ(countOf(kArrows), 1);
}

TEST_F(PlayerEquipTest, UnequippingTheLeftHandLeavesTheRight)
{
    pl::Player* p = player(10);
    ASSERT_TRUE(equip(p, 0, kBow));
    ASSERT_TRUE(equip(p, 1, kArrows));
    p->unequipSlot(1);
    EXPECT_EQ(slot(p, 0), kBow);
    EXPECT_EQ(countOf(kArrows), 1);
}

TEST_F(PlayerEquipTest, SwordInTheRightDropsArrowsFromTheLeft)
{
    pl::Player* p = player(10);
    ASSERT_TRUE(equip(p, 0, kBow));
    ASSERT_TRUE(equip(p, 1, kArrows));
    ASSERT_TRUE(equip(p, 0, kSword));
    EXPECT_EQ(slot(p, 1), pl::Equipment::kEmpty);
    EXPECT_EQ(countOf(kArrows), 1);
    EXPECT_EQ(countOf(kBow), 1);
}

TEST_F(PlayerEquipTest, KnightTwoHandRules)
{
    pl::Player* p = player(12);
    ASSERT_TRUE(equip(p, 1, kShield));
    ASSERT_TRUE(equip(p, 0, kSword));  // another weapon sends the shield away
    EXPECT_EQ(slot(p, 1), pl::Equipment::kEmpty);
    EXPECT_EQ(countOf(kShield), 1);
    ASSERT_TRUE(equip(p, 1, kDagger));
    ASSERT_TRUE(equip(p, 0, kGreatsword));  // the two-hand weapon sends the left weapon away
    EXPECT_EQ(slot(p, 1), pl::Equipment::kEmpty);
    EXPECT_EQ(countOf(kDagger), 1);
    EXPECT_FALSE(equip(p, 1, kDagger));
    EXPECT_FALSE(p->canEquip(1, kDagger));
}

// A shield counts like a weapon in the arrow fix-up: put into the hand beside the bow it takes
// the arrows out of the other hand; the bow goes back to the bag as the slot's old item.
TEST_F(PlayerEquipTest, ShieldTakesTheArrowsOut)
{
    pl::Player* p = player(10);
    ASSERT_TRUE(equip(p, 1, kBow));
    ASSERT_TRUE(equip(p, 0, kArrows));
    ASSERT_TRUE(equip(p, 1, kShield));
    EXPECT_EQ(slot(p, 0), pl::Equipment::kEmpty);
    EXPECT_EQ(slot(p, 1), kShield);
    EXPECT_EQ(countOf(kArrows), 1);
    EXPECT_EQ(countOf(kBow), 1);

    // The same from the right hand: arrows on the left go to the bag.
    pl::Player* q = player(12);
    ASSERT_TRUE(equip(q, 0, kBow));
    ASSERT_TRUE(equip(q, 1, kArrows));
    EXPECT_FALSE(q->canEquip(1, kShield)) << "a bow in the right hand keeps the left for arrows";
    ASSERT_TRUE(equip(q, 0, kShield));
    EXPECT_EQ(slot(q, 0), kShield);
    EXPECT_EQ(slot(q, 1), pl::Equipment::kEmpty);
    EXPECT_EQ(countOf(kArrows), 2);
}

// The harp empties the other hand as a bow does, unless its hand already holds a harp; it
// belongs in the hands only.
TEST_F(PlayerEquipTest, HarpStep)
{
    pl::Player* p = player(10);
    ASSERT_TRUE(equip(p, 1, kShield));
    ASSERT_TRUE(equip(p, 0, kHarp));
    EXPECT_EQ(slot(p, 1), pl::Equipment::kEmpty);
    EXPECT_EQ(countOf(kShield), 1);
    // A harp again into the harp's hand leaves the other hand alone.
    ASSERT_TRUE(equip(p, 1, kShield));
    bag()->add(kHarp, 1);
    ASSERT_TRUE(p->equipItem(0, kHarp, false));
    EXPECT_EQ(slot(p, 1), kShield);
    // Into the left hand it sends the right hand's item to the bag.
    p->unequipSlot(0);
    ASSERT_TRUE(equip(p, 0, kSword));
    ASSERT_TRUE(equip(p, 1, kHarp));
    EXPECT_EQ(slot(p, 0), pl::Equipment::kEmpty);
    EXPECT_EQ(slot(p, 1), kHarp);
    EXPECT_EQ(countOf(kSword), 1);
    // The slot's kind tests: a harp is kind 16, not a bow; an empty hand is neither.
    EXPECT_TRUE(p->getEquipment().isHarp(1));
    EXPECT_FALSE(p->getEquipment().isBow(1));
    EXPECT_FALSE(p->getEquipment().isHarp(0));
    // Some slot holds the harp; the sword went to the bag.
    EXPECT_TRUE(p->getEquipment().contains(static_cast<u16>(kHarp)));
    EXPECT_FALSE(p->getEquipment().contains(static_cast<u16>(kSword)));
}

// Character 12 wears a protection only beside its two-hand weapon (kind index 2) or an empty
// right hand; other characters are held by the protection's character mask.
TEST_F(PlayerEquipTest, CharacterSpecificProtectionRules)
{
    pl::Player* knight = player(12);
    EXPECT_TRUE(knight->canEquip(1, kShield));
    ASSERT_TRUE(equip(knight, 0, kSword));
    EXPECT_FALSE(knight->canEquip(1, kShield));
    ASSERT_TRUE(equip(knight, 0, kGreatsword));
    EXPECT_TRUE(knight->canEquip(1, kShield));
    EXPECT_TRUE(player(3)->canEquip(1, kShield));
    EXPECT_TRUE(player(3)->canEquip(2, kHelmet));
    EXPECT_FALSE(player(4)->canEquip(2, kHelmet)) << "the helmet's mask leaves character 4 out";
    EXPECT_FALSE(equip(player(4), 2, kHelmet));
}

TEST_F(PlayerEquipTest, UnnamedIdLeavesTheSlot)
{
    pl::Player* p = player(3);
    ASSERT_TRUE(equip(p, 2, kHelmet));
    EXPECT_TRUE(p->equipItem(2, -99, false));
    EXPECT_EQ(slot(p, 2), kHelmet);
}

TEST_F(PlayerEquipTest, NewGameUnequipsAndStartsTheParty)
{
    ASSERT_TRUE(equip(player(3), 2, kHelmet));
    party().join(3, 0);
    gpGetGameParameter()->setMurnel(500);
    gpGetGameParameter()->setFormation(0);
    party().setupNewGame(false);
    EXPECT_EQ(slot(player(3), 2), pl::Equipment::kEmpty);
    EXPECT_EQ(bag()->getCount(), 0);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 0u);
    EXPECT_EQ(gpGetGameParameter()->getFormation(), 1);
    EXPECT_EQ(party().getMemberCount(), 1u);
    EXPECT_EQ(party().getMember(1)->getCharacterId(), 0);
    EXPECT_EQ(player(0)->getLevel(), 10);
    EXPECT_EQ(player(2)->getLevel(), 10);
    EXPECT_EQ(player(3)->getLevel(), 1);
    EXPECT_EQ(player(6)->getHp().current, player(6)->getHp().maximum);
    EXPECT_EQ(player(6)->getRecord()->currentAbilities[1], 52u);
}

class KeepItemsTest : public PlayerEquipTest {
protected:
    void customise() override
    {
        items[0].push_back(Item(0, 5026));
        for (s16 id : {9005, 9010, 9099, 9100, 9105}) items[3].push_back(Item(28, id));
    }
};

TEST_F(KeepItemsTest, NewGameWithItemsKeepsTheListedOnes)
{
    bag()->add(5026, 3);
    bag()->add(kPotion, 4);
    for (s32 id : {9001, 9005, 9010, 9099, 9100, 9105}) bag()->addImportant(id, 1);
    party().setupNewGame(true);
    EXPECT_EQ(countOf(5026), 3);
    EXPECT_EQ(bag()->find(kPotion), nullptr);
    // Of the important items below 9100 only 9005 and 9010 stay.
    EXPECT_EQ(bag()->findImportant(9001), nullptr);
    EXPECT_NE(bag()->findImportant(9005), nullptr);
    EXPECT_NE(bag()->findImportant(9010), nullptr);
    EXPECT_EQ(bag()->findImportant(9099), nullptr);
    EXPECT_NE(bag()->findImportant(9100), nullptr);
    EXPECT_NE(bag()->findImportant(9105), nullptr);
}

}  // namespace
