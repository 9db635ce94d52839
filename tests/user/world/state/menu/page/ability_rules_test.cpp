// The ability page's child lists: a magic school's spells, the item command's hand items and
// consumables, the two families, and what the target list already holds.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/world/state/menu/page/equip_shop_fixture.h"
#include "user/character/player/player_ability.h"
#include "user/world/state/user/menu/page/ability/ability_rules.h"

namespace {

using namespace equiptest;

class AbilityRulesTest : public EquipShopTest {
protected:
    void SetUp() override
    {
        EquipShopTest::SetUp();
        pl::plCreateSharedAbilityLists();
        p_ = member(0, 0);
    }
    void TearDown() override
    {
        pl::plDestroySharedAbilityLists();
        EquipShopTest::TearDown();
    }
    std::vector<u32> fill(u32 ability, bool current)
    {
        common::AbilityIDList& target = current ? static_cast<common::AbilityIDList&>(p_->getPlayerAbility().current())
                                                : p_->getPlayerAbility().automatic();
        common::ChildAbilityIDList& child = *pl::plSharedChildList();
        const u32 n = world::mssFillChildList(*p_, ability, target, current, child);
        std::vector<u32> out;
        for (u32 i = 0; i < n; ++i) out.push_back(child.getId(static_cast<s32>(i)));
        EXPECT_EQ(n, child.countIds());
        return out;
    }
    void setCurrent(std::initializer_list<u32> ids)
    {
        common::CurrentAbilityIDList& c = p_->getPlayerAbility().current();
        s32 i = 0;
        for (u32 id : ids) c.assign(i++, id);
        for (; i < 7; ++i) c.assign(i, 0);
    }

    pl::Player* p_ = nullptr;
};

TEST_F(AbilityRulesTest, AMagicSchoolOffersItselfThenItsSpells)
{
    pl::EquipMagicBookSet& books = p_->getEquipment().books();
    books.book(0).clear();
    for (s32 spell : {4002, 4023, 4001}) books.add(0, spell);
    setCurrent({kAbilityPlain});
    EXPECT_EQ(fill(kAbilityWhite, true), (std::vector<u32>{kAbilityWhite, 4002, 4001}));  // never 4023
    // Set already: only the spells, without those the list holds.
    setCurrent({kAbilityWhite, 4001});
    EXPECT_EQ(fill(kAbilityWhite, true), (std::vector<u32>{4002}));
    // The automatic list never gets the ability itself.
    EXPECT_EQ(fill(kAbilityWhite, false), (std::vector<u32>{4002, 4001}));
}

// Spells 4023 and 4512 are never offered as commands, wherever they stand in the book; the
// spells next to them are.
TEST_F(AbilityRulesTest, ASchoolNeverOffers4023Or4512)
{
    pl::EquipMagicBookSet& books = p_->getEquipment().books();
    books.book(0).clear();
    for (s32 spell : {4512, 4002, 4023, 4001}) books.add(0, spell);
    setCurrent({kAbilityPlain});
    EXPECT_EQ(fill(kAbilityWhite, true), (std::vector<u32>{kAbilityWhite, 4002, 4001}));
}

// The two families run 4800-4808 and 4900-4909, both ends included.
TEST_F(AbilityRulesTest, FamiliesIncludeBothEndsOfTheirRanges)
{
    for (s32 id : {4799, 4800, 4808, 4809, 4899, 4900, 4909, 4910}) p_->getAbilityFlags().learnForced(id);
    setCurrent({kAbilityFamilyA, kAbilityFamilyB});
    EXPECT_EQ(fill(kAbilityFamilyA, true), (std::vector<u32>{4800, 4808}));
    EXPECT_EQ(fill(kAbilityFamilyB, true), (std::vector<u32>{4900, 4909}));
}

TEST_F(AbilityRulesTest, TheItemCommandOffersUsableHandItemsThenConsumables)
{
    wear(p_, pl::Equipment::kRightHand, kDagger);
    bag().add(kTent, 1);    // not usable as a command
    bag().add(kEther, 2);
    bag().add(kSword, 1);   // not a consumable
    bag().add(kPotion, 4);
    setCurrent({kAbilityItems, kEther});
    EXPECT_EQ(fill(kAbilityItems, true), (std::vector<u32>{kDagger, kPotion}));
    setCurrent({kAbilityPlain});
    EXPECT_EQ(fill(kAbilityItems, true), (std::vector<u32>{kAbilityItems, kDagger, kEther, kPotion}));
}

TEST_F(AbilityRulesTest, FamiliesOfferTheirLearnedIdsOnly)
{
    for (s32 id : {4801, 4808, 4809, 4909}) p_->getAbilityFlags().learnForced(id);
    setCurrent({kAbilityFamilyA, kAbilityFamilyB});
    EXPECT_EQ(fill(kAbilityFamilyA, true), (std::vector<u32>{4801, 4808}));  // 4809 is past the family
    EXPECT_EQ(fill(kAbilityFamilyB, true), (std::vector<u32>{4909}));
    // Without children only the ability itself.
    setCurrent({});
    EXPECT_EQ(fill(kAbilityPlain, true), (std::vector<u32>{kAbilityPlain}));
    EXPECT_EQ(fill(kAbilityPlain, false), (std::vector<u32>{}));
}

}  // namespace
