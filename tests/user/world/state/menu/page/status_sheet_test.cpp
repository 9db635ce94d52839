// What the status sheet shows of a member: the eleven value rows in their order and places,
// experience and the experience still needed, the equipped items' names (an empty hand as the
// bare hand) and the set abilities' names.
#include <gtest/gtest.h>

#include <set>

#include "tests/user/world/state/menu/page/equip_shop_fixture.h"
#include "user/character/player/player_ability.h"
#include "user/world/state/user/menu/page/status/status_sheet.h"

namespace {

using namespace equiptest;

constexpr s16 kBareHand = 6000;
constexpr u16 kBareHandName = 777;
constexpr u16 kPotionName = 555;

class StatusSheetTest : public EquipShopTest {
protected:
    void SetUp() override
    {
        EquipShopTest::SetUp();
        // The fixture's table and the bare hand, so an empty hand has a name to show.
        std::vector<orvtool::ItemDesc> categories[4];
        orvtool::ItemDesc bare = weapon(kBareHand, 1, 1, 50, kSlotRight | kSlotLeft);
        bare.nameMessage = kBareHandName;
        orvtool::ItemDesc potion;
        potion.id = kPotion;
        potion.nameMessage = kPotionName;
        categories[0] = {potion};
        categories[1] = {weapon(kSword, kKindSword, 30, 80, kSlotRight | kSlotLeft), bare};
        orvtool::ItemDesc helmet = armour(kHelmetB, 24, 4, 6, kSlotHead);
        helmet.magicDefence = 3;
        helmet.magicEvasion = 9;
        categories[2] = {helmet, armour(kArmour, 25, 8, 1, kSlotBody)};
        put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
        ItemManager::instance().unload();
        ItemManager::instance().load();
    }
};

TEST_F(StatusSheetTest, ValueRowsHoldTheBaseParametersThenTheDerivedValuesInFieldOrder)
{
    pl::Player* p = member(0, 0);
    wear(p, pl::Equipment::kRightHand, kSword);
    wear(p, pl::Equipment::kHead, kHelmetB);
    wear(p, pl::Equipment::kBody, kArmour);
    p->refresh();
    const s32 derived[6] = {static_cast<s32>(p->getAttack().attack),     p->getAttack().hitRate,
                            static_cast<s32>(p->getDefence().defence),   static_cast<s32>(p->getDefence().evasion),
                            p->getMagicDefence().magicDefence,           p->getMagicDefence().magicEvasion};
    // Six different values, so that a row taking another field shows.
    ASSERT_EQ(std::set<s32>(derived, derived + 6).size(), 6u);
    const world::StatusSheet sheet = world::mssStatusSheet(*p);
    const u32 baseOrder[5] = {0, 2, 1, 3, 4};
    for (u32 k = 0; k < 5; ++k) EXPECT_EQ(sheet.values[k], p->getStat(baseOrder[k])) << k;
    for (u32 k = 0; k < 6; ++k) EXPECT_EQ(sheet.values[5 + k], derived[k]) << k;

    // Rows 16 points apart from 80; the derived values from the sixth row on 8 points lower.
    const s32 rowY[world::kStatusValueRows] = {80, 96, 112, 128, 144, 168, 184, 200, 216, 232, 248};
    for (u32 k = 0; k < world::kStatusValueRows; ++k) EXPECT_EQ(world::mssStatusValueRowY(k), rowY[k]) << k;
}

// The standard experience table needs 10 L^2 - 10 in all for level L.
TEST_F(StatusSheetTest, ExperienceToTheNextLevelIsTheTablesEntryForTheLevelMinusTheExperience)
{
    pl::Player* p = member(0, 0);
    struct Case {
        u8 level;
        s32 exp;
        s32 toNext;
    };
    const Case cases[] = {
        {10, 1000, 200},   // level 11 at 1,200
        {10, 1199, 1},     // one short
        {1, 0, 30},        // level 2 at 30
        {98, 95000, 3000}, // level 99 at 98,000
        {99, 98000, 0},    // the top level: nothing left
        {99, 123456, 0},   // however much experience it has gathered
    };
    for (const Case& c : cases) {
        p->getRecord()->level = c.level;
        p->getExp() = c.exp;
        const world::StatusSheet sheet = world::mssStatusSheet(*p);
        EXPECT_EQ(sheet.exp, c.exp) << int(c.level);
        EXPECT_EQ(sheet.expToNext, c.toNext) << int(c.level);
    }
}

TEST_F(StatusSheetTest, EquipmentRowsNameTheItemsAndAnEmptyHandShowsTheBareHand)
{
    pl::Player* p = member(0, 0);
    wear(p, pl::Equipment::kRightHand, kSword);
    wear(p, pl::Equipment::kBody, kArmour);
    const world::StatusSheet sheet = world::mssStatusSheet(*p);
    EXPECT_EQ(sheet.equipNames[0], static_cast<u32>(kSword % 1000 + 300));
    EXPECT_EQ(sheet.equipNames[1], kBareHandName) << "the empty left hand";
    EXPECT_EQ(sheet.equipNames[2], 0u) << "an empty head slot shows nothing";
    EXPECT_EQ(sheet.equipNames[3], static_cast<u32>(kArmour % 1000 + 300));
    EXPECT_EQ(sheet.equipNames[4], 0u);
}

// Abilities show their own names, an item command the item's, an empty slot nothing; only
// the first five command slots are listed.
TEST_F(StatusSheetTest, AbilityRowsNameTheAutomaticAbilityAndTheFirstFiveCommands)
{
    pl::Player* p = member(0, 0);
    pl::PlayerAbility& a = p->getPlayerAbility();
    a.automatic().assign(0, kAbilityAuto);
    const u32 ids[7] = {kAbilityFixed, 0, static_cast<u32>(kPotion), kAbilityWhite, kAbilityPlain, kAbilityItems, kAbilityItems};
    for (s32 i = 0; i < 7; ++i) a.current().assign(i, ids[i]);
    const world::StatusSheet sheet = world::mssStatusSheet(*p);
    EXPECT_EQ(sheet.autoName, 1000u + kAbilityAuto);
    const u32 names[world::kStatusCommandRows] = {1000u + kAbilityFixed, 0, kPotionName, 1000u + kAbilityWhite, 1000u + kAbilityPlain};
    for (u32 k = 0; k < world::kStatusCommandRows; ++k) EXPECT_EQ(sheet.commandNames[k], names[k]) << k;
    EXPECT_EQ(world::mssAbilityOrItemName(kSword), static_cast<u32>(kSword % 1000 + 300)) << "no ability of that id";
    EXPECT_EQ(world::mssAbilityOrItemName(0), 0u);
}

}  // namespace
