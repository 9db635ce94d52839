#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/quiet_fighter_models.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tests/user/rules/battle/player/player_fixture.h"
#include "user/item/data/item_bag.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/state/battle/battle_outside_data.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattlePlayer;
using btl::BattleOutsideData;
using namespace playertest;

constexpr Fixed32 kFull = 100 * 4096;

void Hold(pl::Player* p, s16 right, s16 left)
{
    p->getEquipment().put(pl::Equipment::kRightHand, static_cast<u16>(right));
    p->getEquipment().put(pl::Equipment::kLeftHand, static_cast<u16>(left));
}

TEST_F(PlayerTest, SetupFromPartyTakesIdsHpAndConditionTimers)
{
    pl::Player* a = join(3, 0, 80, 100);
    pl::Player* b = join(5, 2, 0, 120);
    setup();

    EXPECT_EQ(party.memberCount(), 2);
    BattlePlayer& first = *party.getPlayer(0);
    BattlePlayer& third = *party.getPlayer(2);
    EXPECT_EQ(first.getId(), 0);
    EXPECT_EQ(third.getId(), 1);
    EXPECT_EQ(party.getPlayer(1)->active, 0);
    EXPECT_EQ(party.getPlayer(1)->getId(), -1);
    EXPECT_EQ(first.characterId, 3);
    EXPECT_EQ(third.characterId, 5);
    EXPECT_EQ(first.side, BaseBattleCharacter::kSideParty);
    EXPECT_EQ(first.partyData, a);
    EXPECT_EQ(first.hp.current, 80);
    EXPECT_EQ(first.mp, &a->getMp());
    EXPECT_EQ(third.partyData, b);
    EXPECT_TRUE(third.isBattleFlag(BattlePlayer::kFlagHpZero));
    EXPECT_FALSE(first.isBattleFlag(BattlePlayer::kFlagHpZero));
    EXPECT_EQ(first.getCharacterIndex(), 0);
    EXPECT_EQ(third.getCharacterIndex(), 2);
    // The conditions are the record's own: a change there is seen at once.
    b->getConditions().set(8);
    EXPECT_TRUE(third.hasCondition(8));
    EXPECT_DEATH(party.getPlayer(5), "index over\\.");
}

class TimerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        std::vector<orvtool::ConditionDesc> conditions;
        for (s16 n = 0; n <= 38; ++n) {
            orvtool::ConditionDesc c;
            c.number = n;
            c.flags = Flags(n);
            c.duration = n == 2 ? 10 : (n == 16 ? -1 : 0);
            conditions.push_back(c);
        }
        put("condition_parameter.bbd", orvtool::WriteConditionTable(conditions));
        common::ConditionParameter::instance().load();
    }
};

TEST_F(TimerTest, TimersStartFromTheSetConditionsDurations)
{
    pl::Player* a = join(3, 0);
    a->getConditions().set(2);
    a->getConditions().set(16);
    setup();
    const BattlePlayer& p = *party.getPlayer(0);
    EXPECT_EQ(p.conditionTimers[2], 10 << 12);
    EXPECT_EQ(p.conditionTimers[16], 0);
    EXPECT_EQ(p.conditionTimers[3], 0);
}

TEST_F(PlayerTest, AddPlayerTakesAFreeSlotAndRefusesASixth)
{
    join(0, 0);
    setup();
    pl::Player* joining = join(1, 1);
    BattlePlayer* added = party.addPlayer(*manager, *joining);
    ASSERT_EQ(added, party.getPlayer(1));
    EXPECT_EQ(added->getId(), 1);
    EXPECT_TRUE(joining->getConditions().test(25));
    EXPECT_EQ(added->displayState, 1);
    EXPECT_EQ(party.memberCount(), 2);

    for (u32 c = 2; c < 5; ++c) party.addPlayer(*manager, *join(c, static_cast<s32>(c)));
    EXPECT_EQ(party.memberCount(), 5);
    EXPECT_EQ(party.addPlayer(*manager, *pl::PlayerParty::instance().getPlayer(6)), nullptr);
    EXPECT_EQ(party.memberCount(), 5);
}

TEST_F(PlayerTest, AFrogCannotJoinDuringTheBattle)
{
    pl::Player* frog = join(1, 1);
    frog->getConditions().set(4);
    EXPECT_EQ(party.addPlayer(*manager, *frog), nullptr);
    EXPECT_EQ(party.getPlayer(0)->active, 0);
    EXPECT_EQ(party.memberCount(), 0);
}

TEST_F(PlayerTest, WaitGrowsByTheStepHalvedThenRaisedByHalf)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.actions[0].command = 1;
    const struct {
        bool slow, haste;
        Fixed32 progress;
    } cases[] = {{false, false, 1001}, {true, false, 501}, {false, true, 1501}, {true, true, 751}};
    for (const auto& c : cases) {
        p.partyData->getConditions().clearAll();
        if (c.slow) p.partyData->getConditions().set(17);
        if (c.haste) p.partyData->getConditions().set(18);
        p.actionState = BaseBattleCharacter::kWaiting;
        p.waitProgress = 0;
        EXPECT_FALSE(p.updateGauge(1001));
        EXPECT_EQ(p.waitProgress, c.progress) << c.slow << c.haste;
    }
}

TEST_F(PlayerTest, FullGaugeAsksForACommandOnThatFrame)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.gauge = kFull - 1;
    p.readyFrames = 9;
    p.readyNoticeTime = 4;
    EXPECT_TRUE(p.updateGauge(4096));
    EXPECT_EQ(p.actionState, BaseBattleCharacter::kAwaitingCommand);
    EXPECT_EQ(p.readyNotice, 1);
    EXPECT_EQ(p.readyNoticeTime, 0u);
    EXPECT_EQ(p.readyFrames, 0u);
    EXPECT_FALSE(p.updateGauge(4096));

    // Airborne, the jump timer runs up to 120.0 and no further.
    p.setBattleFlag(21);
    p.jumpTimer = 0x78000 - 1;
    p.updateGauge(4096);
    EXPECT_EQ(p.jumpTimer, 0x78000 - 1 + 4096);
    p.updateGauge(4096);
    EXPECT_EQ(p.jumpTimer, 0x78000 - 1 + 4096);
}

// An action's start marks a fallen member as unable to act, and a living one as able.
TEST_F(PlayerTest, ActionStartMarksAFallenMemberBlocked)
{
    pl::Player* a = join(3, 0, 80, 100);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    a->getConditions().set(9);
    p.resetActionFlags();
    EXPECT_EQ(p.actionBlocked, 1);
    a->getConditions().clear(9);
    p.resetActionFlags();
    EXPECT_EQ(p.actionBlocked, 0);
}

TEST_F(PlayerTest, OpeningGaugeByKind)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    // A normal opening draws 0 to 20 over 45.0: the lowest and highest draws.
    const struct {
        u32 draw;
        Fixed32 gauge;
    } draws[] = {{0, 45 * 4096}, {20, 65 * 4096}};
    for (const auto& d : draws) {
        RandomSeed(fightertest::Rand32Seed(21, d.draw));
        p.initGauge(0);
        EXPECT_EQ(p.gauge, d.gauge) << d.draw;
        EXPECT_EQ(p.actionState, BaseBattleCharacter::kGaugeFilling);
    }
    p.initGauge(1);
    EXPECT_EQ(p.gauge, kFull);
    EXPECT_EQ(p.actionState, BaseBattleCharacter::kAwaitingCommand);
    for (const s32 kind : {2, 3}) {
        p.initGauge(kind);
        EXPECT_EQ(p.gauge, 0);
        EXPECT_EQ(p.actionState, BaseBattleCharacter::kGaugeFilling);
    }
    // A condition that stops the gauge opens with an empty one.
    p.partyData->getConditions().set(1);
    p.initGauge(1);
    EXPECT_EQ(p.gauge, 0);
    EXPECT_EQ(p.actionState, BaseBattleCharacter::kGaugeFilling);
}

TEST_F(PlayerTest, HpConditionsAtAQuarterOfTheMaximum)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    const struct {
        s32 hp;
        bool death, nearDeath;
    } cases[] = {{26, false, false}, {25, false, true}, {1, false, true}, {0, true, false}};
    for (const auto& c : cases) {
        p.hp = {c.hp, 100};
        p.pairAbility = 7;
        p.updateHpConditions();
        EXPECT_EQ(a->getConditions().test(9), c.death) << c.hp;
        EXPECT_EQ(a->getConditions().test(10), c.nearDeath) << c.hp;
        EXPECT_EQ(p.pairAbility, c.death ? 0u : 7u);
    }
    // Confusion drops both guard stances.
    p.hp = {50, 100};
    p.setBattleFlag(3);
    p.setBattleFlag(4);
    p.updateHpConditions();
    EXPECT_TRUE(p.isBattleFlag(3));
    a->getConditions().set(2);
    p.updateHpConditions();
    EXPECT_FALSE(p.isBattleFlag(3));
    EXPECT_FALSE(p.isBattleFlag(4));
}

TEST_F(PlayerTest, CanCoverTable)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    const u16 target = 3;
    const struct {
        bool airborne, nearDeath, told, flag5, ability10, dead, condition7, covers;
    } cases[] = {
        {false, false, true, true, false, false, false, true},    // told to guard it
        {false, false, true, false, false, false, false, false},  // told but no guard flag
        {false, false, false, true, false, false, false, false},  // guarding another
        {false, false, false, false, true, false, false, false},  // ability 10 needs near death
        {false, true, false, false, true, false, false, true},    // near death: ability 10
        {false, true, true, true, false, false, false, false},    // near death without it
        {true, true, false, false, true, false, false, false},    // airborne
        {false, true, false, false, true, true, false, false},    // dead
        {false, true, false, false, true, false, true, false},    // a condition without flag 8
    };
    for (const auto& c : cases) {
        p.clearAllBattleFlags();
        a->getConditions().clearAll();
        a->getAbilityList(2)->assign(0, c.ability10 ? 10 : 0);
        if (c.airborne) p.setBattleFlag(21);
        if (c.flag5) p.setBattleFlag(5);
        if (c.dead) a->getConditions().set(9);
        if (c.condition7) a->getConditions().set(7);
        p.coverTargetId = c.told ? target : 9;
        EXPECT_EQ(p.canCover(c.nearDeath, target), c.covers)
            << c.airborne << c.nearDeath << c.told << c.flag5 << c.ability10 << c.dead << c.condition7;
    }
}

TEST_F(PlayerTest, ItemUseByHandsConditionsAndRecords)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    const struct {
        s16 right, left;
        bool silence;
        s16 item;
        bool usable;
    } cases[] = {
        {-99, -99, false, kPotion, true},
        {-99, -99, true, kPotion, false},          // the record forbids silence
        {-99, -99, false, kClubKind3, false},      // a weapon in neither hand
        {kClubKind3, -99, false, kClubKind3, true},
        {-99, kClubKind3, true, kClubKind3, true}, // silence is lifted for a weapon
        {kAxeKind5, -99, false, kAxeKind5, false}, // its record is not usable
        {-99, -99, false, kItem54, false},         // item 54 wants equipment in hand
        {kShield, -99, false, kItem54, true},
        {-99, kSwordKind0, false, kItem54, true},
        {-99, -99, false, 777, false},             // no record
    };
    for (const auto& c : cases) {
        Hold(a, c.right, c.left);
        a->getConditions().clearAll();
        if (c.silence) a->getConditions().set(5);
        EXPECT_EQ(p.canUseItem(c.item), c.usable) << c.right << " " << c.left << " " << c.item;
    }
}

TEST_F(PlayerTest, WeaponKindTable)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    const struct {
        s16 right, left;
        s32 kind, hands;
    } cases[] = {
        {kSwordKind0, kAxeKind5, 5, -2},  // a kind-0 right hand defers to the left
        {kSwordKind0, -99, 0, 0},
        {kBowKind7, -99, 0, 0},           // a bow without arrows
        {kBowKind7, kArrowsKind8, 7, 0},  // arrows do not count as a weapon hand
        {-99, kClubKind3, 3, 1},
        {kAxeKind5, kClubKind3, 5, -2},
        {kShield, kClubKind3, 3, 1},
        {-99, -99, 0, -1},
    };
    for (const auto& c : cases) {
        Hold(a, c.right, c.left);
        EXPECT_EQ(p.getWeaponKind(), c.kind) << c.right << " " << c.left;
        EXPECT_EQ(p.getWeaponHands(), c.hands) << c.right << " " << c.left;
    }
    Hold(a, kShield, kAxeKind5);
    EXPECT_EQ(p.getShieldHand(), 0);
    EXPECT_EQ(p.getHandModelItem(0), kShield);
    Hold(a, kArrowsKind8, kShield);
    EXPECT_EQ(p.getShieldHand(), 1);
    EXPECT_EQ(p.getHandModelItem(0), -1);
    // A frog, or the alternate form, holds no weapon.
    Hold(a, kAxeKind5, -99);
    a->getConditions().set(4);
    EXPECT_EQ(p.getWeaponKind(), 0);
    EXPECT_EQ(p.getWeaponHands(), -1);
    a->getConditions().clear(4);
    p.setBattleFlag(39);
    EXPECT_EQ(p.getWeaponKind(), 0);
    EXPECT_EQ(p.getWeaponHands(), -1);
    EXPECT_EQ(p.getShieldHand(), -1);
}

TEST_F(PlayerTest, HandReservationsMoveItemsThroughTheBag)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    Hold(a, kSwordKind0, -99);
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    bag->add(kAxeKind5, 2);
    bag->add(kClubKind3, 1);
    p.reserveHandItem(0, kAxeKind5);
    EXPECT_EQ(bag->find(kAxeKind5)->count, 1);
    EXPECT_EQ(p.handReservations[0].itemId, kAxeKind5);
    p.reserveHandItem(0, kAxeKind5);  // the same item: nothing
    EXPECT_EQ(bag->find(kAxeKind5)->count, 1);
    p.reserveHandItem(0, kClubKind3);  // another: the first goes back
    EXPECT_EQ(bag->find(kAxeKind5)->count, 2);
    EXPECT_EQ(bag->find(kClubKind3)->count, 0);
    p.reserveHandItem(0, kSwordKind0);  // the equipped item clears the reservation
    EXPECT_EQ(bag->find(kClubKind3)->count, 1);
    EXPECT_EQ(p.handReservations[0].reserved, 0);
    EXPECT_EQ(p.handReservations[0].itemId, -1);
    p.reserveHandItem(1, kAxeKind5);
    p.die();
    EXPECT_EQ(bag->find(kAxeKind5)->count, 2);
    EXPECT_EQ(p.handReservations[1].reserved, 0);
    EXPECT_DEATH(p.reserveHandItem(1, kBowKind7), "this item is not haved\\.");
}

TEST_F(PlayerTest, ShownConditionsAndTheirColours)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    EXPECT_EQ(p.getShownCondition(), -1);
    const s32 order[] = {22, 21, 20, 18, 17, 14};
    for (const s32 c : order) {
        a->getConditions().set(c);
        EXPECT_EQ(p.getShownCondition(), c);
    }
    const struct {
        s32 condition, colour;
    } colours[] = {{14, 1}, {17, 2}, {18, 3}, {20, 4}, {21, 5}, {22, 6}, {19, 0}, {9, 0}};
    for (const auto& c : colours) EXPECT_EQ(p.getConditionColourIndex(c.condition), c.colour);
}

TEST_F(PlayerTest, AutomaticReactionFromTheFirstSetAbility)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    common::AbilityIDList* list = a->getAbilityList(2);
    const struct {
        u32 first;
        bool has15, condition7;
        s32 reaction;
    } cases[] = {
        {500, true, false, 500},   // a reaction ability
        {501, true, false, 1},     // no reaction bit: the basic ability
        {500, false, false, 0},    // ability 15 not set
        {500, true, true, 0},      // a condition without flag 12
        {0, true, false, 0},       // an empty list
    };
    for (const auto& c : cases) {
        list->assign(0, c.first);
        list->assign(1, c.has15 ? 15 : 0);
        a->getConditions().clearAll();
        if (c.condition7) a->getConditions().set(7);
        EXPECT_EQ(p.getAutoAbility(), c.reaction) << c.first << c.has15 << c.condition7;
    }
}

}  // namespace

namespace {

// A spell's MP cost in battle is the member's own cost, which ability 81 halves once (from a
// cost of 2); the same ability halves any value given; a member out of the battle pays nothing.
TEST_F(PlayerTest, Ability81HalvesTheMpCostOnce)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    MagicRecord spell{};
    struct Row {
        u8 cost;
        bool ability81;
        s32 paid;
    };
    const Row rows[] = {{8, false, 8}, {8, true, 4}, {9, true, 4}, {2, true, 1}, {1, true, 1}};
    for (const Row& r : rows) {
        a->getAbilityList(2)->assign(0, r.ability81 ? BattlePlayer::kAbilityHalfMp : 0);
        spell.mpCost = r.cost;
        EXPECT_EQ(p.hook52(&spell), r.paid) << int{r.cost} << (r.ability81 ? " with" : " without") << " ability 81";
        EXPECT_EQ(p.halveForAbility81(r.cost), r.ability81 ? r.cost >> 1 : r.cost) << int{r.cost};
    }
    p.active = 0;
    EXPECT_EQ(p.hook52(&spell), 0);
    EXPECT_EQ(p.halveForAbility81(8), 0);
}

}  // namespace

namespace {

// Confusion, condition 0, condition 33 and death each drop both guard stances; another
// condition keeps them.
TEST_F(PlayerTest, GuardStancesEndUnderTheirConditions)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    const struct {
        s32 condition, hp;
        bool dropped;
    } rows[] = {{0, 50, true}, {2, 51, true}, {33, 52, true}, {-1, 0, true}, {5, 53, false}, {-1, 25, false}};
    for (const auto& r : rows) {
        a->getConditions().clearAll();
        if (r.condition >= 0) a->getConditions().set(r.condition);
        p.hp = {r.hp, 100};
        p.setBattleFlag(3);
        p.setBattleFlag(4);
        p.updateHpConditions();
        EXPECT_EQ(p.isBattleFlag(3), !r.dropped) << r.condition << " at " << r.hp;
        EXPECT_EQ(p.isBattleFlag(4), !r.dropped) << r.condition << " at " << r.hp;
    }
}

// The HP state: down below 1, fine above a quarter of the maximum, critical from a quarter
// down to 1; nothing for an absent member.
TEST_F(PlayerTest, HpStateAtAQuarterOfTheMaximum)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    const struct {
        s32 hp, max;
        u32 state;
    } rows[] = {{0, 100, 3}, {1, 100, 8}, {25, 100, 8}, {26, 100, 1}, {25, 103, 8}, {26, 103, 1}, {-4, 100, 3}};
    for (const auto& r : rows) {
        p.hp = {r.hp, r.max};
        EXPECT_EQ(p.getHpState(), r.state) << r.hp << " of " << r.max;
    }
    p.active = 0;
    EXPECT_EQ(p.getHpState(), 0u);
}

// Condition 33 comes from a flagged item worn into a battle of situation 0, unless the member
// is dead or guarded against it; any other time it is taken away.
TEST_F(PlayerTest, EquipmentConditionNeedsTheSituationTheItemAndNoWard)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    const struct {
        bool situation;
        s16 worn;
        bool dead, given;
    } rows[] = {
        {true, kMagnetShield, false, true},
        {false, kMagnetShield, false, false},
        {true, kShield, false, false},
        {true, kMagnetShield, true, false},
        {true, kWardShield, false, false},
    };
    for (const auto& r : rows) {
        BattleOutsideData::instance().situation = r.situation ? BattleOutsideData::kSituationMagnetic : 0;
        Hold(a, r.worn, -99);
        a->updateDefence();
        a->getConditions().clearAll();
        a->getConditions().set(33);
        if (r.dead) a->getConditions().set(9);
        EXPECT_EQ(p.updateEquipmentCondition(), r.given) << r.situation << " " << r.worn << " " << r.dead;
        EXPECT_EQ(a->getConditions().test(33), r.given) << r.situation << " " << r.worn << " " << r.dead;
    }
    BattleOutsideData::instance().situation = 0;
}

// The berserk axe in either hand fixes berserk: the first time it is set, the action is
// dropped; a member already berserk keeps its action.
TEST_F(PlayerTest, BerserkAxeInEitherHandFixesBerserk)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    const struct {
        s16 right, left;
        bool already, fixed, dropped;
    } rows[] = {
        {kBerserkAxe, -99, false, true, true},
        {-99, kBerserkAxe, false, true, true},
        {kBerserkAxe, -99, true, true, false},
        {kAxeKind5, kSwordKind0, false, false, false},
    };
    for (const auto& r : rows) {
        Hold(a, r.right, r.left);
        a->getConditions().clearAll();
        if (r.already) a->getConditions().set(14);
        p.clearAllBattleFlags();
        p.actions[0].command = 7;
        p.actionState = BaseBattleCharacter::kAwaitingCommand;
        p.gauge = kFull;
        EXPECT_EQ(p.isBerserkFixed(), r.fixed) << r.right << " " << r.left << " " << r.already;
        EXPECT_EQ(a->getConditions().test(14), r.fixed || r.already);
        EXPECT_EQ(p.isBattleFlag(34), r.dropped);
        EXPECT_EQ(p.actions[0].command, r.dropped ? 0u : 7u);
        EXPECT_EQ(p.gauge, r.dropped ? 0 : kFull);
    }
    Hold(a, kBerserkAxe, -99);
    a->getConditions().clearAll();
    p.active = 0;
    EXPECT_FALSE(p.isBerserkFixed());
    EXPECT_FALSE(a->getConditions().test(14));
}

// A pair wait gives up when its time reaches 0 exactly, not a step before.
TEST_F(PlayerTest, PairWaitEndsWhenItsTimeReachesZero)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    const struct {
        Fixed32 left;
        bool over;
    } rows[] = {{4097, false}, {4096, true}, {4095, true}};
    for (const auto& r : rows) {
        p.actionState = BaseBattleCharacter::kPairWait;
        p.pairWaitTime = r.left;
        p.pairAbility = 9;
        p.updateGauge(4096);
        EXPECT_EQ(p.actionState, r.over ? BaseBattleCharacter::kGaugeFilling : BaseBattleCharacter::kPairWait) << r.left;
        EXPECT_EQ(p.pairAbility, r.over ? 0u : 9u) << r.left;
    }
}

// An item as the first set ability reacts when it is in a hand, except item 6902; else the
// basic ability stands in.
TEST_F(PlayerTest, AutomaticReactionByAHeldItem)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    common::AbilityIDList* list = a->getAbilityList(2);
    list->assign(1, 15);
    const struct {
        u32 first;
        s16 right, left;
        s32 reaction;
    } rows[] = {
        {kBowKind7, kBowKind7, -99, kBowKind7},
        {kBowKind7, -99, kBowKind7, kBowKind7},
        {kBowKind7, kSwordKind0, -99, 1},
        {kNoReactionSword, kNoReactionSword, -99, 1},
    };
    for (const auto& r : rows) {
        list->assign(0, r.first);
        Hold(a, r.right, r.left);
        EXPECT_EQ(p.getAutoAbility(), r.reaction) << r.first << " " << r.right << " " << r.left;
    }
}

}  // namespace

namespace {

// An item the member may use is usable now only while the bag holds one of it: none left (all
// reserved for a hand) or no entry is not enough; a weapon in hand needs no bag entry.
TEST_F(PlayerTest, ItemUsableNowOnlyWithOneInTheBag)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    EXPECT_FALSE(p.canUseItemNow(kPotion)) << "no entry";
    bag->add(kPotion, 1);
    EXPECT_TRUE(p.canUseItemNow(kPotion)) << "one left";
    bag->find(kPotion)->reserve(1);
    EXPECT_FALSE(p.canUseItemNow(kPotion)) << "the last one reserved";
    bag->find(kPotion)->cancelReserve(1);
    a->getConditions().set(5);
    EXPECT_FALSE(p.canUseItemNow(kPotion)) << "one left, but the member is silenced";
    a->getConditions().clear(5);
    Hold(a, kClubKind3, -99);
    EXPECT_TRUE(p.canUseItemNow(kClubKind3)) << "a weapon in hand";
}

}  // namespace

namespace {

// The gauge stands for a member who cannot act or holds a condition that stops it; while a
// script drives the battle only the scripted fill moves it, and a full scripted gauge asks for
// no command.
TEST_F(PlayerTest, GaugeStandsWhenStoppedAndFollowsTheScriptInEventMode)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    for (const s32 condition : {1, 9}) {
        a->getConditions().clearAll();
        a->getConditions().set(condition);
        p.gauge = kFull - 1;
        p.actionState = BaseBattleCharacter::kGaugeFilling;
        EXPECT_FALSE(p.updateGauge(4096)) << condition;
        EXPECT_EQ(p.gauge, kFull - 1) << condition;
        EXPECT_EQ(p.actionState, BaseBattleCharacter::kGaugeFilling) << condition;
    }
    a->getConditions().clearAll();
    btl::BattleParameter::instance().setEventMode(1);
    p.gauge = 0;
    p.startGaugeFill(2);
    EXPECT_FALSE(p.updateGauge(4096));
    EXPECT_EQ(p.gauge, kFull / 2);
    EXPECT_FALSE(p.updateGauge(4096));
    EXPECT_EQ(p.gauge, kFull);
    EXPECT_EQ(p.actionState, BaseBattleCharacter::kGaugeFilling);
    btl::BattleParameter::instance().setEventMode(0);
}

// A member whose gauge fills under condition 25 draws for the stop mark then: a draw below 20
// marks it, 20 does not.
TEST_F(PlayerTest, FillingUnderStopDrawsForTheStopMark)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    a->getConditions().set(25);
    const struct {
        u32 draw;
        bool marked;
    } rows[] = {{19, true}, {20, false}};
    for (const auto& r : rows) {
        p.actionState = BaseBattleCharacter::kGaugeFilling;
        p.gauge = kFull - 1;
        RandomSeed(fightertest::SeedFor([] { return static_cast<u32>(ds::rand16(100)); }, r.draw));
        ASSERT_TRUE(p.updateGauge(4096)) << r.draw;
        EXPECT_EQ(p.isBattleFlag(51), r.marked) << r.draw;
    }
}

// A waiting member is ready on the frame its wait is reached, not a frame before.
TEST_F(PlayerTest, WaitingMemberIsReadyWhenTheWaitIsReached)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.actions[0].command = 502;
    const Fixed32 wait = p.calcActionWait();
    ASSERT_GT(wait, 2 * 4096);
    p.actionState = BaseBattleCharacter::kWaiting;
    p.waitProgress = wait - 4096 - 1;
    p.updateGauge(4096);
    EXPECT_EQ(p.actionState, BaseBattleCharacter::kWaiting);
    p.updateGauge(1);
    EXPECT_EQ(p.actionState, BaseBattleCharacter::kReady);
}

}  // namespace

namespace {

// Model calls a member's rules make: polygon modes and turns, one line each.
class PolygonModels : public orvtest::QuietFighterModels {
public:
    void setPolygonMode(s32 m, u32 mode) override
    {
        calls.push_back("polygon " + std::to_string(m) + " " + std::to_string(mode));
    }
    std::vector<std::string> calls;
};

// With protection in both hands the right hand is the shield hand.
TEST_F(PlayerTest, ShieldHandIsTheRightOneWhenBothHoldProtection)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    Hold(a, kShield, kMagnetShield);
    EXPECT_EQ(p.getShieldHand(), 0);
    Hold(a, kSwordKind0, kMagnetShield);
    EXPECT_EQ(p.getShieldHand(), 1);
}

// A sure hit comes from set ability 170 and from no ability beside it; a member's race bits are 1.
TEST_F(PlayerTest, SureHitFromSetAbility170)
{
    pl::Player* a = join(0, 0);
    setup();
    const BaseBattleCharacter& p = *party.getPlayer(0);
    EXPECT_EQ(p.getRaceBits(), 1);
    for (const u32 ability : {169u, 171u}) {
        a->getAbilityList(2)->assign(0, ability);
        EXPECT_FALSE(p.hasSureHit()) << ability;
    }
    a->getAbilityList(2)->assign(0, 170);
    EXPECT_TRUE(p.hasSureHit());
}

// A model load is under way in loading states 1 to 3, not at 0 (no model) nor at 4 (ready).
TEST_F(PlayerTest, ModelIsLoadingInStatesOneToThree)
{
    BattlePlayer& p = *party.getPlayer(0);
    const bool loading[] = {false, true, true, true, false};
    for (s32 state = 0; state < 5; ++state) {
        p.displayState = state;
        EXPECT_EQ(p.isModelLoading(), loading[state]) << state;
    }
}

// A new battle forgets the ability a member was holding and its pair value.
TEST_F(PlayerTest, NewBattleForgetsTheHeldAbility)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.holding = 4804;
    p.pairAbility = 1;
    party.reset();
    EXPECT_EQ(p.holding, 0);
    EXPECT_EQ(p.pairAbility, 0u);
}

// A frog holds no weapon record in either hand; the same member in its own form does.
TEST_F(PlayerTest, FrogHoldsNoWeaponRecord)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    Hold(a, kAxeKind5, kSwordKind0);
    EXPECT_NE(p.getHandWeaponRecord(0), nullptr);
    EXPECT_NE(p.getHandWeaponRecord(1), nullptr);
    a->getConditions().set(4);
    EXPECT_EQ(p.getHandWeaponRecord(0), nullptr);
    EXPECT_EQ(p.getHandWeaponRecord(1), nullptr);
}

// The gauge that fills lights a ready model up (polygon mode 2); a model still loading is left.
TEST_F(PlayerTest, FullGaugeHighlightsOnlyALoadedModel)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    PolygonModels models;
    btl::fighterServices().models = &models;
    p.modelIndex = 2;
    const struct {
        s32 state;
        bool lit;
    } rows[] = {{4, true}, {3, false}, {2, false}, {1, false}};
    for (const auto& r : rows) {
        models.calls.clear();
        p.displayState = r.state;
        p.actionState = BaseBattleCharacter::kGaugeFilling;
        p.gauge = kFull - 1;
        ASSERT_TRUE(p.updateGauge(4096)) << r.state;
        const std::vector<std::string> lit = {"polygon 2 2"};
        EXPECT_EQ(models.calls, r.lit ? lit : std::vector<std::string>{}) << r.state;
    }
}

// Berserk from the axe needs the battle's leave: a member guarded against berserk keeps its
// action and does not turn berserk, though the axe still counts as fixing it.
TEST_F(PlayerTest, BerserkAxeLeavesAMemberGuardedAgainstBerserk)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    Hold(a, kBerserkAxe, kBerserkWard);
    a->updateDefence();
    p.actions[0].command = 7;
    p.actionState = BaseBattleCharacter::kAwaitingCommand;
    p.gauge = kFull;
    EXPECT_TRUE(p.isBerserkFixed());
    EXPECT_FALSE(a->getConditions().test(14));
    EXPECT_FALSE(p.isBattleFlag(34));
    EXPECT_EQ(p.actions[0].command, 7u);
    EXPECT_EQ(p.gauge, kFull);
}

// A reaction ability the member cannot use under its conditions gives way to the basic ability.
TEST_F(PlayerTest, AutomaticReactionUnusableUnderSilenceGivesTheBasicAbility)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    a->getAbilityList(2)->assign(0, kSilentReaction);
    a->getAbilityList(2)->assign(1, 15);
    EXPECT_EQ(p.getAutoAbility(), kSilentReaction);
    a->getConditions().set(5);
    EXPECT_EQ(p.getAutoAbility(), 1);
}

// An action that is reset gives the items reserved for its hands back to the bag.
TEST_F(PlayerTest, ResetActionGivesReservedHandItemsBack)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    Hold(a, kSwordKind0, -99);
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    bag->add(kAxeKind5, 1);
    bag->add(kClubKind3, 1);
    p.reserveHandItem(0, kAxeKind5);
    p.reserveHandItem(1, kClubKind3);
    ASSERT_EQ(bag->find(kAxeKind5)->count, 0);
    ASSERT_EQ(bag->find(kClubKind3)->count, 0);
    p.resetAction();
    EXPECT_EQ(bag->find(kAxeKind5)->count, 1);
    EXPECT_EQ(bag->find(kClubKind3)->count, 1);
    for (const auto& r : p.handReservations) {
        EXPECT_EQ(r.reserved, 0);
        EXPECT_EQ(r.itemId, -1);
    }
}

// A fighter on the monster side has a set-ability list only in the alternate form.
TEST_F(PlayerTest, MonsterSideHasSetAbilitiesOnlyInTheAlternateForm)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.side = BaseBattleCharacter::kSideMonster;
    EXPECT_EQ(p.getSetAbilityList(), nullptr);
    p.setBattleFlag(BattlePlayer::kFlagAlternateForm);
    EXPECT_EQ(p.getSetAbilityList(), &pl::PlayerParty::instance().creatureAbilities());
}

// Only HP 0 marks a member as set up fallen; HP 1 does not.
TEST_F(PlayerTest, FallenMarkOnlyAtHpZero)
{
    join(3, 0, 1, 100);
    join(4, 1, 0, 100);
    setup();
    EXPECT_FALSE(party.getPlayer(0)->isBattleFlag(BattlePlayer::kFlagHpZero));
    EXPECT_TRUE(party.getPlayer(1)->isBattleFlag(BattlePlayer::kFlagHpZero));
}

// A member who joins during the battle takes the row of its own party position, not of the
// slot it lands in, shows no model yet, and starts with an empty gauge.
TEST_F(PlayerTest, JoiningMemberTakesTheRowOfItsPartyPosition)
{
    join(0, 0);
    setup();
    BattlePlayer& slot1 = *party.getPlayer(1);
    slot1.pendingModelState = 1;
    slot1.gauge = 1000;
    slot1.actionState = BaseBattleCharacter::kReady;
    pl::Player* joining = join(1, 2);
    ASSERT_NE(pl::plGetFormationRow(2), pl::plGetFormationRow(1));
    ASSERT_EQ(party.addPlayer(*manager, *joining), &slot1);
    EXPECT_EQ(slot1.row, static_cast<s32>(pl::plGetFormationRow(2)));
    EXPECT_EQ(slot1.pendingModelState, 0);
    EXPECT_TRUE(slot1.isBattleFlag(btl::flag::kModelStatePending));
    EXPECT_EQ(slot1.gauge, 0);
    EXPECT_EQ(slot1.actionState, BaseBattleCharacter::kGaugeFilling);
    // The member placed at position 2 leaves the party to the next test as it found it.
    for (s32 order = 0; order < 5; ++order) pl::PlayerParty::instance().placeAt(static_cast<u32>(-1), order);
}

// Every slot, the last one too, takes the formation's row of its index, in either formation.
TEST_F(PlayerTest, RowsFollowTheFormationInAllFiveSlots)
{
    for (s32 turn = 0; turn < 2; ++turn) {
        for (u32 slot = 0; slot < 5; ++slot) party.getPlayer(slot)->row = 7;
        party.setRows();
        for (u8 slot = 0; slot < 5; ++slot) {
            EXPECT_EQ(party.getPlayer(slot)->row, static_cast<s32>(pl::plGetFormationRow(slot))) << int{slot};
        }
        pl::plToggleFormation();
    }
}

// An ability held by the member in the last slot counts for the party.
TEST_F(PlayerTest, PartyAbilityHeldInTheLastSlot)
{
    join(0, 0);
    pl::Player* last = join(4, 4);
    setup();
    EXPECT_FALSE(party.anyHasAbility(173));
    last->getAbilityList(2)->assign(0, 173);
    EXPECT_TRUE(party.anyHasAbility(173));
}

}  // namespace

namespace {

// A spell is usable now only when the member has learned it, has its MP and may cast under its
// conditions.
TEST_F(PlayerTest, SpellUsableNowWhenLearnedAffordableAndAllowed)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    a->getMp() = {6, 50};
    EXPECT_FALSE(p.canUseItemNow(kSpell)) << "not learned";
    a->getAbilityFlags().learnForced(kSpell);
    EXPECT_TRUE(p.canUseItemNow(kSpell)) << "learned, 6 MP of 6";
    a->getMp() = {5, 50};
    EXPECT_FALSE(p.canUseItemNow(kSpell)) << "5 MP of 6";
    a->getMp() = {6, 50};
    a->getConditions().set(5);
    EXPECT_FALSE(p.canUseItemNow(kSpell)) << "silenced";
}

}  // namespace

namespace {

// The airtime rises while it is below 120.0: at 120.0 exactly it stays.
TEST_F(PlayerTest, AirtimeStopsRisingAt120)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.setBattleFlag(21);
    const struct {
        Fixed32 before, after;
    } rows[] = {{0x78000 - 1, 0x78000 - 1 + 4096}, {0x78000, 0x78000}};
    for (const auto& r : rows) {
        p.jumpTimer = r.before;
        p.addJumpTime(4096);
        EXPECT_EQ(p.jumpTimer, r.after) << r.before;
    }
}

// A new battle starts every member from nothing: no character, no motion state, no marker,
// no party data, no condition mark, no party position, no frozen motion, no ready frames, no
// weapon motion, and both hands' weapons shown.
TEST_F(PlayerTest, NewBattleStartsTheMemberFromNothing)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.currentMotionState = 7;
    p.requestedMotionState = 8;
    p.markerIndex = 3;
    p.conditionEffect = 12;
    p.savedMotionId = 21;
    p.savedMotionFrame = 9;
    p.readyFrames = 40;
    p.weaponMotionNumber = 5;
    p.weaponShown[0] = 0;
    p.weaponShown[1] = 0;
    ASSERT_NE(p.partyData, nullptr);
    ASSERT_EQ(p.partyPosition, 0);
    p.initialize();
    EXPECT_EQ(p.characterId, -1);
    EXPECT_EQ(p.currentMotionState, -1);
    EXPECT_EQ(p.requestedMotionState, -1);
    EXPECT_EQ(p.markerIndex, -1);
    EXPECT_EQ(p.partyData, nullptr);
    EXPECT_EQ(p.conditionEffect, -1);
    EXPECT_EQ(p.partyPosition, -1);
    EXPECT_EQ(p.savedMotionId, -1);
    EXPECT_EQ(p.savedMotionFrame, -1);
    EXPECT_EQ(p.readyFrames, 0u);
    EXPECT_EQ(p.weaponMotionNumber, -1);
    EXPECT_EQ(p.weaponShown[0], 1);
    EXPECT_EQ(p.weaponShown[1], 1);
}

// The alternate form (battle flag 39) holds no shield and no weapon record, whatever the
// member's own hands hold.
TEST_F(PlayerTest, AlternateFormHoldsNoShieldAndNoWeaponRecord)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    Hold(a, kAxeKind5, kShield);
    ASSERT_EQ(p.getShieldHand(), 1);
    ASSERT_NE(p.getHandWeaponRecord(0), nullptr);
    p.setBattleFlag(39);
    EXPECT_EQ(p.getShieldHand(), -1);
    EXPECT_EQ(p.getHandWeaponRecord(0), nullptr);
    EXPECT_EQ(p.getHandWeaponRecord(1), nullptr);
}

// A member who is not present cannot act, however sound its conditions.
TEST_F(PlayerTest, AbsentMemberCannotAct)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    ASSERT_TRUE(p.canAct());
    p.active = 0;
    EXPECT_FALSE(p.canAct());
}

// The airtime rises only while the member is in the air (battle flag 21).
TEST_F(PlayerTest, AirtimeRisesOnlyInTheAir)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    p.jumpTimer = 0;
    p.addJumpTime(4096);
    EXPECT_EQ(p.jumpTimer, 0);
    p.setBattleFlag(21);
    p.addJumpTime(4096);
    EXPECT_EQ(p.jumpTimer, 4096);
}

// A member's MP is the party data's own: a change made there is seen by the fighter at once.
// The member answers the pair value it holds and an actor tag of 0.
TEST_F(PlayerTest, MpIsThePartyDatasOwnAndThePairValueIsTheMembers)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    a->getMp().maximum = 120;
    a->getMp().current = 45;
    EXPECT_EQ(p.getCurrentMp(), 45);
    EXPECT_EQ(p.getMaxMp(), 120);
    a->getMp().current = 7;
    EXPECT_EQ(p.getCurrentMp(), 7);
    p.pairAbility = 3;
    EXPECT_EQ(p.hook14(), 3u);
    EXPECT_EQ(p.getActorTag(), 0);
}

}  // namespace

namespace {

// Every opening starts the member's wait afresh, whatever the last battle's wait had reached.
TEST_F(PlayerTest, OpeningClearsTheWaitOfEveryKind)
{
    join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    for (const s32 kind : {0, 1, 2, 3}) {
        p.waitProgress = 37 * 4096;
        p.actionState = BaseBattleCharacter::kWaiting;
        p.initGauge(kind);
        EXPECT_EQ(p.waitProgress, 0) << kind;
    }
}

// Without a reaction of its own, the member falls back on the basic ability only while its
// conditions allow that ability (the fixture's basic ability is barred under condition 19).
TEST_F(PlayerTest, ReactionFallsBackOnTheBasicAbilityOnlyWhereItIsAllowed)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    a->getAbilityList(2)->assign(0, 501);  // no reaction bit
    a->getAbilityList(2)->assign(1, 15);
    EXPECT_EQ(p.getAutoAbility(), 1);
    a->getConditions().set(19);
    EXPECT_EQ(p.getAutoAbility(), 0);
}

// A weapon used as an item ignores pig as it ignores silence (its use ability is barred under
// both); an item that is no weapon keeps every condition of the member.
TEST_F(PlayerTest, WeaponUsedAsAnItemIgnoresPigAndSilence)
{
    pl::Player* a = join(0, 0);
    setup();
    BattlePlayer& p = *party.getPlayer(0);
    Hold(a, kClubKind3, -99);
    const struct {
        s32 condition;
        bool club, potion;
    } rows[] = {{12, true, true}, {5, true, false}, {-1, true, true}};
    for (const auto& r : rows) {
        a->getConditions().clearAll();
        if (r.condition >= 0) a->getConditions().set(r.condition);
        EXPECT_EQ(p.canUseItem(kClubKind3), r.club) << r.condition;
        EXPECT_EQ(p.canUseItem(kPotion), r.potion) << r.condition;
    }
}

}  // namespace
