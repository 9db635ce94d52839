// The equipment page's rules: candidate lists per character and slot, the best choices and
// their tie orders, the optimum with bows and arrows, the panel preview and the bare hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/user/world/state/menu/page/equip_shop_fixture.h"
#include "user/world/state/user/menu/page/equipment/equip_rules.h"

namespace {

using namespace equiptest;
using pl::Equipment;

class EquipRulesTest : public EquipShopTest {
protected:
    static std::vector<s16> ids(const world::EquipCandidates& c) { return {c.ids, c.ids + c.count}; }
    static world::EquipCandidates listOf(std::initializer_list<s16> items, s32 character = 0)
    {
        world::EquipCandidates c;
        c.character = character;
        for (s16 id : items) c.ids[c.count++] = id;
        return c;
    }
    static void fillBag()
    {
        for (s16 id : {kSword, kArrows, kShield, kBow, kHelmet, kAxe, kPotion, kArmour}) bag().add(id, 1);
    }
};

TEST_F(EquipRulesTest, CharactersTenAndTwelveSeeWeaponsInTheSecondHand)
{
    fillBag();
    const struct {
        u32 character;
        u32 slot;
        std::vector<s16> listed;
    } rows[] = {
        {0, Equipment::kRightHand, {kSword, kBow, kAxe}},
        {0, Equipment::kLeftHand, {kArrows, kShield}},
        {10, Equipment::kLeftHand, {kSword, kArrows, kShield, kAxe}},
        {12, Equipment::kLeftHand, {kSword, kArrows, kShield, kAxe}},
        {3, Equipment::kLeftHand, {kArrows, kShield}},
        {0, Equipment::kHead, {kHelmet}},
        {12, Equipment::kBody, {kArmour}},
    };
    for (const auto& r : rows) {
        pl::Player* p = member(r.character, 0);
        world::EquipCandidates c;
        world::mssBuildEquipCandidates(*p, 0, r.slot, false, &c);
        EXPECT_EQ(ids(c), r.listed) << "character " << r.character << " slot " << r.slot;
        EXPECT_EQ(c.character, static_cast<s32>(r.character));
        pl::PlayerParty::instance().leave(static_cast<s32>(r.character));
    }
}

TEST_F(EquipRulesTest, WithCurrentAppendsTheWornItemOnce)
{
    pl::Player* p = member(0, 2);
    wear(p, Equipment::kHead, kHelmetB);
    bag().add(kHelmet, 1);
    world::EquipCandidates c;
    world::mssBuildEquipCandidates(*p, 2, Equipment::kHead, true, &c);
    EXPECT_EQ(ids(c), (std::vector<s16>{kHelmet, kHelmetB}));
    EXPECT_EQ(c.member, 2);
    bag().add(kHelmetB, 1);  // listed from the bag already: not again
    world::mssBuildEquipCandidates(*p, 2, Equipment::kHead, true, &c);
    EXPECT_EQ(ids(c), (std::vector<s16>{kHelmet, kHelmetB}));
    world::mssBuildEquipCandidates(*p, 2, Equipment::kBody, true, &c);  // an empty slot adds nothing
    EXPECT_EQ(c.count, 0u);
    EXPECT_DEATH(c.at(0), "vector invalid reference position.");
}

TEST_F(EquipRulesTest, BestChoicesAndTheirTieOrders)
{
    // Attack, then hit rate, then the higher id; bows are left out.
    EXPECT_EQ(world::mssBestNonBowWeapon(listOf({kSword, kBow, kAxe, kDagger})), kAxe);
    EXPECT_EQ(world::mssBestNonBowWeapon(listOf({kBow, kBowB})), world::kNoChoice);
    // The axe and the swords B and C share attack 40; B's hit rate is lower, C's the same.
    const struct {
        std::vector<s16> listed;
        s16 best;
    } ties[] = {
        {{kSwordB, kAxe}, kAxe},    // the higher hit rate, though its id is lower
        {{kAxe, kSwordB}, kAxe},
        {{kSwordC, kAxe}, kSwordC}, // equal hit rates: the higher id
        {{kAxe, kSwordC}, kSwordC},
    };
    for (const auto& t : ties) {
        world::EquipCandidates c = listOf({});
        for (s16 id : t.listed) c.ids[c.count++] = id;
        EXPECT_EQ(world::mssBestNonBowWeapon(c), t.best) << t.listed[0];
        EXPECT_EQ(world::mssBestLeftHand(c), t.best) << t.listed[0];
    }
    // Equal bows: the earlier entry.
    EXPECT_EQ(world::mssBestBow(listOf({kBowB, kBow, kSword})), kBowB);
    EXPECT_EQ(world::mssBestBow(listOf({kBow, kBowB})), kBow);
    // The left hand counts a shield's attack.
    EXPECT_EQ(world::mssBestLeftHand(listOf({kShield, kArrowsB})), kArrowsB);
    EXPECT_EQ(world::mssBestLeftHand(listOf({kShield})), kShield);
    // Defence, then evasion, then the higher id.
    EXPECT_EQ(world::mssBestProtection(listOf({kHelmet, kHelmetB})), kHelmetB);
    EXPECT_EQ(world::mssBestProtection(listOf({kArmour, kHelmetB})), kArmour);
    // Helmets B, C and D share defence 4: C's evasion is lower, D's the same as B's.
    EXPECT_EQ(world::mssBestProtection(listOf({kHelmetC, kHelmetB})), kHelmetB);
    EXPECT_EQ(world::mssBestProtection(listOf({kHelmetD, kHelmetB})), kHelmetD);
    EXPECT_EQ(world::mssBestProtection(listOf({kHelmetB, kHelmetD})), kHelmetD);
    // Keep or take: no current gives the best; no best keeps; equal values take the higher id.
    const struct {
        s32 current, best, weapon, protection;
    } rows[] = {
        {Equipment::kEmpty, kSword, kSword, kSword},
        {kSword, world::kNoChoice, kSword, kSword},
        {kDagger, kSword, kSword, kDagger},  // protection compares defences (both 0): the higher id
        {kHelmetB, kHelmet, kHelmetB, kHelmetB},
        {kHelmet, kHelmetB, kHelmetB, kHelmetB},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(world::mssKeepOrTakeWeapon(0, r.current, r.best), r.weapon) << r.current << " " << r.best;
        EXPECT_EQ(world::mssKeepOrTakeProtection(0, r.current, r.best), r.protection) << r.current << " " << r.best;
    }
    EXPECT_DEATH(world::mssKeepOrTakeProtection(0, Equipment::kEmpty, world::kNoChoice), "Miss! Can't Compere.");
}

TEST_F(EquipRulesTest, BestArrowsInTheBagTakeTheHighestAttack)
{
    EXPECT_EQ(world::mssBestArrowsInBag(0), world::kNoChoice);
    bag().add(kArrowsB, 3);
    EXPECT_EQ(world::mssBestArrowsInBag(0), kArrowsB);
    bag().add(kArrows, 1);
    EXPECT_EQ(world::mssBestArrowsInBag(0), kArrows);
    bag().add(kArrowsC, 1);  // as strong as the first arrows: the lower id stays
    EXPECT_EQ(world::mssBestArrowsInBag(0), kArrows);
}

// Only ids 7101 to 7119 are looked for in the bag: stronger arrows just outside are passed over.
TEST_F(EquipRulesTest, BestArrowsInTheBagComeOnlyFrom7101To7119)
{
    bag().add(kArrowsBelowRange, 1);
    bag().add(kArrowsAboveRange, 1);
    EXPECT_EQ(world::mssBestArrowsInBag(0), world::kNoChoice);
    bag().add(kArrowsB, 1);
    EXPECT_EQ(world::mssBestArrowsInBag(0), kArrowsB);
    bag().add(kArrowsLastInRange, 1);
    EXPECT_EQ(world::mssBestArrowsInBag(0), kArrowsLastInRange);
}

TEST_F(EquipRulesTest, OptimumTakesTheBowOnlyWhileBowAndArrowsBeatTheBestWeapon)
{
    const struct {
        const char* what;
        std::vector<s16> inBag;
        s16 right, left;
    } rows[] = {
        // 25 + 15 = 40 beats the sword's 30.
        {"bow and arrows over a sword", {kSword, kBow, kArrows}, kBow, kArrows},
        // 25 + 15 = 40 ties with the axe: the other weapon.
        {"a tie gives the axe", {kAxe, kBow, kArrows}, kAxe, Equipment::kEmpty},
        // Without arrows the bow is never chosen.
        {"no arrows", {kSword, kBow}, kSword, Equipment::kEmpty},
        // Weaker arrows: 25 + 10 = 35 still beats 30.
        {"weaker arrows still win", {kSword, kBow, kArrowsB}, kBow, kArrowsB},
    };
    for (const auto& r : rows) {
        bag().clear();
        pl::Player* p = member(0, 0);
        for (s16 id : r.inBag) bag().add(id, 1);
        EXPECT_NE(world::mssEquipOptimum(*p, 0), 0u) << r.what;
        EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), r.right) << r.what;
        EXPECT_EQ(p->getEquipment().get(Equipment::kLeftHand), r.left) << r.what;
        pl::PlayerParty::instance().leave(0);
    }
}

TEST_F(EquipRulesTest, OptimumWithABowHeldKeepsItOnlyWhileItWins)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kBow);
    wear(p, Equipment::kLeftHand, kArrows);
    bag().add(kSword, 1);  // 30 < 25 + 15: nothing changes
    EXPECT_EQ(world::mssEquipOptimum(*p, 0), 0u);
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), kBow);
    bag().add(kAxe, 1);  // 40 = 25 + 15: the axe, and the arrows go back to the bag
    EXPECT_EQ(world::mssEquipOptimum(*p, 0), 1u << Equipment::kRightHand);
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), kAxe);
    EXPECT_EQ(p->getEquipment().get(Equipment::kLeftHand), Equipment::kEmpty);
    EXPECT_NE(bag().find(kArrows), nullptr);
}

TEST_F(EquipRulesTest, OptimumFillsTheOtherSlotsWithTheBestProtection)
{
    pl::Player* p = member(0, 1);
    wear(p, Equipment::kHead, kHelmet);
    for (s16 id : {kHelmetB, kArmour, kShield, kSword}) bag().add(id, 1);
    const u32 changed = world::mssEquipOptimum(*p, 1);
    EXPECT_EQ(changed, (1u << Equipment::kRightHand) | (1u << Equipment::kLeftHand) | (1u << Equipment::kHead) |
                           (1u << Equipment::kBody));
    const s16 expected[5] = {kSword, kShield, kHelmetB, kArmour, Equipment::kEmpty};
    for (u32 s = 0; s < 5; ++s) EXPECT_EQ(p->getEquipment().get(s), expected[s]) << s;
    // Nothing better left: nothing changes, and an empty left hand with no shield stays empty.
    EXPECT_EQ(world::mssEquipOptimum(*p, 1), 0u);
    bag().clear();
    pl::Player* q = member(3, 2);
    EXPECT_EQ(world::mssEquipOptimum(*q, 2), 0u);
    EXPECT_EQ(q->getEquipment().get(Equipment::kLeftHand), Equipment::kEmpty);
}

TEST_F(EquipRulesTest, PanelPreviewAndTheBareHand)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    s32 now[world::kEquipPanelValues], withAxe[world::kEquipPanelValues];
    world::mssEquipPanelValues(*p, -1, 0, now);
    world::mssEquipPanelValues(*p, Equipment::kRightHand, kAxe, withAxe);
    EXPECT_GT(withAxe[5], now[5]);   // attack rises
    EXPECT_LT(withAxe[6], now[6]);   // hit rate falls (70 against 80)
    for (u32 i = 7; i < world::kEquipPanelValues; ++i) EXPECT_EQ(withAxe[i], now[i]) << i;
    s32 same[world::kEquipPanelValues];
    world::mssEquipPanelValues(*p, Equipment::kRightHand, kSword, same);
    for (u32 i = 0; i < world::kEquipPanelValues; ++i) EXPECT_EQ(same[i], now[i]) << i;
    // Removing leaves -99, shown as the bare hand; other slots show nothing.
    p->unequipSlot(Equipment::kRightHand);
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), -99);
    EXPECT_EQ(world::mssEquipShownItem(Equipment::kRightHand, -99), 6000);
    EXPECT_EQ(world::mssEquipShownItem(Equipment::kLeftHand, -99), 6000);
    EXPECT_EQ(world::mssEquipShownItem(Equipment::kHead, -99), -99);
    EXPECT_EQ(world::mssEquipShownItem(Equipment::kRightHand, kSword), kSword);
    EXPECT_NE(bag().find(kSword), nullptr);
}

// The panel's eleven values in label order: base parameters 0, 2, 1, 3, 4, then attack, hit
// rate, defence, evasion, magic defence, magic evasion; a preview puts the candidate into the
// chosen slot and shows what wearing it gives.
TEST_F(EquipRulesTest, PanelValuesStandInLabelOrderAndAPreviewShowsTheChosenSlotWorn)
{
    pl::Player* p = member(0, 0);
    const u8 base[5] = {11, 12, 13, 14, 15};  // by parameter number
    std::copy(base, base + 5, p->getRecord()->baseStats);
    p->refresh();
    wear(p, Equipment::kRightHand, kSword);
    wear(p, Equipment::kLeftHand, kBuckler);
    s32 now[world::kEquipPanelValues];
    world::mssEquipPanelValues(*p, -1, 0, now);
    const s32 stats[5] = {11, 13, 12, 14, 15};
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(now[i], stats[i]) << i;
    const s32 derived[6] = {static_cast<s32>(p->getAttack().attack),   p->getAttack().hitRate,
                            static_cast<s32>(p->getDefence().defence), static_cast<s32>(p->getDefence().evasion),
                            p->getMagicDefence().magicDefence,         p->getMagicDefence().magicEvasion};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(now[5 + i], derived[i]) << 5 + i;
    ASSERT_NE(derived[4], derived[5]) << "magic defence and evasion must differ to show their order";

    const struct {
        u32 slot;
        s16 item;
    } rows[] = {{Equipment::kHead, kHelmetB}, {Equipment::kBody, kArmour}, {Equipment::kArms, kArmletB},
                {Equipment::kLeftHand, kShield}};  // the buckler's magic values stay until the last row
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        s32 preview[world::kEquipPanelValues], worn[world::kEquipPanelValues];
        world::mssEquipPanelValues(*p, static_cast<s32>(r.slot), r.item, preview);
        wear(p, r.slot, r.item);
        world::mssEquipPanelValues(*p, -1, 0, worn);
        for (u32 i = 0; i < world::kEquipPanelValues; ++i) EXPECT_EQ(preview[i], worn[i]) << i;
        p->unequipSlot(r.slot);
    }
}

// Held arrows stay only while strictly stronger than the bag's best; a held bow with no arrows
// anywhere gives way to the best other weapon even when that one is weaker.
TEST_F(EquipRulesTest, OptimumWithABowKeepsHeldArrowsOnlyWhileStrictlyStronger)
{
    const struct {
        const char* what;
        s16 held, inBag;
        s16 left;
    } rows[] = {{"as strong: the bag's", kArrows, kArrowsC, kArrowsC}, {"stronger: kept", kArrows, kArrowsB, kArrows}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        bag().clear();
        pl::Player* p = member(0, 0);
        wear(p, Equipment::kRightHand, kBow);
        wear(p, Equipment::kLeftHand, r.held);
        bag().add(r.inBag, 1);
        world::mssEquipOptimum(*p, 0);
        EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), kBow);
        EXPECT_EQ(p->getEquipment().get(Equipment::kLeftHand), r.left);
        p->getEquipment().clearSlots();
        pl::PlayerParty::instance().leave(0);
    }
    bag().clear();
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kBow);
    bag().add(kDagger, 1);  // 12 against the bow's 25, but the bow has nothing to shoot
    EXPECT_EQ(world::mssEquipOptimum(*p, 0), 1u << Equipment::kRightHand);
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), kDagger);
}

// The second hand's best counts protection by its attack: a buckler striking 20 beats arrows of
// 15, so the hand is settled among the protection by defence (the shield) and gets no arrows.
TEST_F(EquipRulesTest, OptimumWeighsProtectionInTheSecondHandByItsAttack)
{
    pl::Player* p = member(0, 0);
    for (s16 id : {kSword, kArrows, kShield, kBuckler}) bag().add(id, 1);
    world::EquipCandidates left;
    world::mssBuildEquipCandidates(*p, 0, Equipment::kLeftHand, false, &left);
    EXPECT_EQ(world::mssBestLeftHand(left), kBuckler);
    world::mssEquipOptimum(*p, 0);
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), kSword);
    EXPECT_EQ(p->getEquipment().get(Equipment::kLeftHand), kShield);
}

// The preview takes a hand holding item 6000, the bare hand, as an empty hand: with 6000 a
// record of its own, whose every value the panel reads is its own, holding it in the left hand
// previews exactly as holding nothing there.
TEST_F(EquipRulesTest, APreviewTakesTheBareHandItemInAHandAsAnEmptyHand)
{
    constexpr s16 kBare = 6000;
    std::vector<orvtool::ItemDesc> categories[4];
    orvtool::ItemDesc bare = weapon(kBare, kKindSword, 50, 99, kSlotRight | kSlotLeft);
    bare.defence = 7;
    bare.evasion = 5;
    bare.magicDefence = 3;
    bare.magicEvasion = 2;
    categories[1] = {weapon(kSword, kKindSword, 30, 80, kSlotRight | kSlotLeft),
                     weapon(kAxe, kKindAxe, 40, 70, kSlotRight | kSlotLeft), bare};
    put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
    ItemManager::instance().load();
    ASSERT_NE(ItemManager::instance().findWeapon(kBare), nullptr);
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    wear(p, Equipment::kLeftHand, kBare);
    s32 holding[world::kEquipPanelValues], empty[world::kEquipPanelValues];
    world::mssEquipPanelValues(*p, Equipment::kRightHand, kAxe, holding);
    p->unequipSlot(Equipment::kLeftHand);
    ASSERT_EQ(p->getEquipment().get(Equipment::kLeftHand), Equipment::kEmpty);
    world::mssEquipPanelValues(*p, Equipment::kRightHand, kAxe, empty);
    for (u32 i = 0; i < world::kEquipPanelValues; ++i) EXPECT_EQ(holding[i], empty[i]) << i;
    // A candidate of 6000 for a hand is the empty hand too.
    s32 candidate[world::kEquipPanelValues];
    world::mssEquipPanelValues(*p, Equipment::kLeftHand, kBare, candidate);
    world::mssEquipPanelValues(*p, -1, 0, empty);
    for (u32 i = 0; i < world::kEquipPanelValues; ++i) EXPECT_EQ(candidate[i], empty[i]) << i;
}

}  // namespace
