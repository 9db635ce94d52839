#include <gtest/gtest.h>

#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tests/user/rules/battle/player/player_fixture.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattlePlayer;
using namespace playertest;

int g_coverCounts = 0;
void CountCover() { ++g_coverCounts; }

class PartyTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        for (u32 c = 0; c < 4; ++c) join(c, static_cast<s32>(c));
        setup();
        g_coverCounts = 0;
        party.setCoverCountHook(&CountCover);
    }
    BattlePlayer& at(u32 slot) { return *party.getPlayer(slot); }
};

TEST_F(PartyTest, CountsGoOverAllFiveSlots)
{
    EXPECT_EQ(party.countAlive(), 4u);
    at(1).partyData->getConditions().set(9);
    at(2).partyData->getConditions().set(3);
    EXPECT_EQ(party.countAlive(), 2u);
    EXPECT_EQ(party.countStanding(), 2u);
    EXPECT_EQ(party.firstActive(), 0);
    EXPECT_EQ(party.lastActive(), 3);
    at(3).setBattleFlag(21);
    EXPECT_EQ(party.lastActive(), 0);
    EXPECT_EQ(party.indexOfId(at(3).getId()), 3);
    EXPECT_EQ(party.findByCharacter(2), &at(2));
    EXPECT_EQ(btl::BattlePlayerParty::getDisplayOrder(at(0)), 3);
    EXPECT_EQ(btl::BattlePlayerParty::getDisplayOrder(at(4)), 4);
}

}  // namespace

namespace {

// The pose and flag questions look at every condition a present member has: a member with no
// condition passes them all; an absent slot counts for none.
TEST_F(PartyTest, PosesAndConditionFlagsOfThePresentMembers)
{
    EXPECT_EQ(party.countWithFlag11(), 4u);
    EXPECT_TRUE(party.anyWithAllFlag1());
    struct Row {
        u32 slot;
        s32 condition;
        bool pose, poseAtEnd;
    };
    const Row rows[] = {{0, 20, true, false}, {1, 21, false, true}, {2, 9, true, true}};
    for (const Row& r : rows) at(r.slot).partyData->getConditions().set(r.condition);
    for (const Row& r : rows) {
        EXPECT_EQ(party.canPose(at(r.slot)), r.pose) << r.slot;
        EXPECT_EQ(party.canPoseAtEnd(at(r.slot)), r.poseAtEnd) << r.slot;
    }
    EXPECT_FALSE(party.canPose(at(4))) << "nobody in slot 4";
    EXPECT_FALSE(party.canPoseAtEnd(at(4)));
    EXPECT_EQ(party.countWithFlag11(), 3u) << "all but the member under condition 21";
    EXPECT_TRUE(party.anyWithAllFlag1());
    at(1).partyData->getConditions().set(20);
    at(2).partyData->getConditions().set(20);
    at(3).partyData->getConditions().set(20);
    EXPECT_FALSE(party.anyWithAllFlag1()) << "every present member has condition 20";
    EXPECT_EQ(party.countWithFlag11(), 3u);
    at(3).active = 0;  // out of the battle: no longer counted
    EXPECT_EQ(party.countWithFlag11(), 2u);

    party.countReadyFrames();
    party.countReadyFrames();
    for (u32 slot = 0; slot < 5; ++slot) EXPECT_EQ(at(slot).readyFrames, 2u) << slot;
    party.clearReadyFrames();
    for (u32 slot = 0; slot < 5; ++slot) EXPECT_EQ(at(slot).readyFrames, 0u) << slot;
}

TEST_F(PartyTest, CoverIsChosenAmongTheAbleAndCountedOncePerBattle)
{
    // Members 1 and 3 hold ability 10; member 0 near death is the target.
    for (const u32 s : {1u, 3u}) at(s).partyData->getAbilityList(2)->assign(0, 10);
    at(0).partyData->getConditions().set(10);
    for (const u32 draw : {0u, 1u}) {
        RandomSeed(fightertest::Rand32Seed(2, draw));
        EXPECT_EQ(party.chooseCover(&at(0)), &at(draw == 0 ? 1 : 3));
    }
    EXPECT_EQ(g_coverCounts, 1);
    EXPECT_EQ(party.coverCounted(), 1);

    // Not near death: only the member told to guard it, with the guard flag.
    at(0).partyData->getConditions().clear(10);
    EXPECT_EQ(party.chooseCover(&at(0)), nullptr);
    at(2).coverTargetId = static_cast<u16>(at(0).getId());
    at(2).setBattleFlag(5);
    EXPECT_EQ(party.chooseCover(&at(0)), &at(2));
    // A fallen target, or none, is not covered.
    at(0).partyData->getConditions().set(9);
    EXPECT_EQ(party.chooseCover(&at(0)), nullptr);
    EXPECT_EQ(party.chooseCover(nullptr), nullptr);
    EXPECT_EQ(g_coverCounts, 1);
}

TEST_F(PartyTest, PairWaitersAreJoinedTwoAtATime)
{
    for (const u32 s : {0u, 2u, 3u}) {
        at(s).actionState = BaseBattleCharacter::kPairWait;
        at(s).actions[0].command = 1;
    }
    EXPECT_EQ(party.findPairPartner(&at(0)), &at(2));
    party.matchPairPartners();
    EXPECT_EQ(at(0).actions[0].partner, &at(2));
    EXPECT_EQ(at(2).actions[0].partner, &at(0));
    EXPECT_EQ(at(3).actionState, BaseBattleCharacter::kPairWait);
    EXPECT_EQ(at(3).actions[0].partner, nullptr);
    EXPECT_EQ(party.findPairPartner(nullptr), &at(3));
}

TEST_F(PartyTest, HeldAbilityConditionsLastWhileSomeoneHolds)
{
    for (const u32 s : {0u, 1u}) at(s).partyData->getConditions().set(26);
    at(2).partyData->getConditions().set(27);
    at(1).holding = 4804;
    party.updateHeldAbilityConditions();
    EXPECT_TRUE(at(0).hasCondition(26));
    EXPECT_FALSE(at(2).hasCondition(27));
    at(1).holding = 0;
    party.updateHeldAbilityConditions();
    EXPECT_FALSE(at(0).hasCondition(26));
    EXPECT_FALSE(at(1).hasCondition(26));
}

TEST_F(PartyTest, PartyTimerRunsWithFlag18AndPassesAt45)
{
    EXPECT_FALSE(party.tickPartyTimer(45 * 4096));
    at(2).setBattleFlag(18);
    EXPECT_EQ(party.firstWithFlag18(), &at(2));
    EXPECT_FALSE(party.tickPartyTimer(45 * 4096 - 1));
    EXPECT_TRUE(party.tickPartyTimer(1));
    EXPECT_FALSE(party.tickPartyTimer(45 * 4096 - 1));
}

TEST_F(PartyTest, UpdateMarksDeathFromHpEveryFrame)
{
    at(1).hp.current = 0;
    party.update();
    EXPECT_TRUE(at(1).hasCondition(9));
    EXPECT_EQ(party.countAlive(), 3u);
}

}  // namespace

namespace {

// The display order by party position, all five.
TEST_F(PartyTest, DisplayOrderOfEveryPosition)
{
    const s32 order[] = {3, 1, 0, 2, 4};
    for (u32 slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(btl::BattlePlayerParty::getDisplayOrder(at(slot)), order[slot]) << slot;
    }
}

// The first able member from slot 0 up passes over an airborne one, as the last does from 4
// down.
TEST_F(PartyTest, FirstAndLastActivePassOverTheAirborne)
{
    at(0).setBattleFlag(21);
    at(3).setBattleFlag(21);
    EXPECT_EQ(party.firstActive(), 1);
    EXPECT_EQ(party.lastActive(), 2);
    at(1).partyData->getConditions().set(9);
    at(2).partyData->getConditions().set(3);
    EXPECT_EQ(party.firstActive(), -1);
    EXPECT_EQ(party.lastActive(), -1);
}

// One call joins one pair only, the first two waiters; the next call the next two.
TEST_F(PartyTest, OnePairPerCall)
{
    for (const u32 s : {0u, 1u, 2u, 3u}) {
        at(s).actionState = BaseBattleCharacter::kPairWait;
        at(s).actions[0].command = 1;
    }
    party.matchPairPartners();
    EXPECT_EQ(at(0).actions[0].partner, &at(1));
    EXPECT_EQ(at(1).actions[0].partner, &at(0));
    EXPECT_EQ(at(2).actions[0].partner, nullptr);
    EXPECT_EQ(at(3).actions[0].partner, nullptr);
    party.matchPairPartners();
    EXPECT_EQ(at(2).actions[0].partner, &at(3));
    EXPECT_EQ(at(3).actions[0].partner, &at(2));
}

// Each held condition is tied to its own ability: holding one keeps that condition alone.
TEST_F(PartyTest, EachHeldConditionFollowsItsOwnAbility)
{
    const struct {
        s32 condition;
        s32 ability;
    } pairs[] = {{26, 4804}, {27, 4805}, {28, 4808}};
    for (const auto& held : pairs) {
        for (const auto& c : pairs) at(0).partyData->getConditions().set(c.condition);
        at(2).holding = held.ability;
        party.updateHeldAbilityConditions();
        for (const auto& c : pairs) {
            EXPECT_EQ(at(0).hasCondition(c.condition), c.condition == held.condition)
                << "condition " << c.condition << " while ability " << held.ability << " is held";
        }
    }
}

// Of the members whose charge timer passes in the same frame the last is picked, and the
// timers of all five start again.
TEST_F(PartyTest, ChargePicksTheLastDueMemberAndRestartsEveryTimer)
{
    constexpr Fixed32 kPeriod = 61439;
    for (const u32 s : {0u, 2u}) {
        at(s).holding = 4804;
        at(s).conditionTimers[26] = kPeriod;
    }
    at(1).holding = 4804;
    at(1).conditionTimers[26] = kPeriod - 1;
    at(3).conditionTimers[26] = 500;
    at(4).conditionTimers[26] = 700;
    EXPECT_EQ(party.pollSpecialTimer(1), &at(2));
    for (u32 slot = 0; slot < 5; ++slot) EXPECT_EQ(at(slot).conditionTimers[26], 0) << slot;

    // Nobody due: nothing picked and the timers run on.
    at(3).conditionTimers[26] = 500;
    EXPECT_EQ(party.pollSpecialTimer(1), nullptr);
    EXPECT_EQ(at(3).conditionTimers[26], 500);
    EXPECT_EQ(at(0).conditionTimers[26], 1);
}

// A member can run when present, on the ground, not stopped and with conditions that all
// carry flag 1: each of four members lacks one of these, and mending any one is enough.
TEST_F(PartyTest, SomeoneCanMoveOnlyWhenFreeOnEveryCount)
{
    auto block = [&] {
        at(0).setBattleFlag(21);
        at(1).partyData->getConditions().set(25);
        at(2).partyData->getConditions().set(20);
        at(3).active = 0;
    };
    block();
    EXPECT_FALSE(party.anyMovable());
    const struct {
        u32 slot;
        void (*mend)(BattlePlayer&);
    } mends[] = {
        {0, [](BattlePlayer& p) { p.clearBattleFlag(21); }},
        {1, [](BattlePlayer& p) { p.partyData->getConditions().clear(25); }},
        {2, [](BattlePlayer& p) { p.partyData->getConditions().clear(20); }},
        {3, [](BattlePlayer& p) { p.active = 1; }},
    };
    for (const auto& m : mends) {
        block();
        m.mend(at(m.slot));
        EXPECT_TRUE(party.anyMovable()) << "slot " << m.slot << " mended";
    }
}

}  // namespace

namespace {

// A new battle counts its first cover again.
TEST_F(PartyTest, CoverIsCountedAgainInTheNextBattle)
{
    at(1).partyData->getAbilityList(2)->assign(0, 10);
    at(0).partyData->getConditions().set(10);
    EXPECT_EQ(party.chooseCover(&at(0)), &at(1));
    EXPECT_EQ(g_coverCounts, 1);
    party.reset();
    EXPECT_EQ(party.coverCounted(), 0);
    setup();
    EXPECT_EQ(party.chooseCover(&at(0)), &at(1));
    EXPECT_EQ(g_coverCounts, 2);
}

// A member near death who could cover others does not cover itself.
TEST_F(PartyTest, NoMemberCoversItself)
{
    at(0).partyData->getAbilityList(2)->assign(0, 10);
    at(0).partyData->getConditions().set(10);
    EXPECT_EQ(party.chooseCover(&at(0)), nullptr);
    EXPECT_EQ(g_coverCounts, 0);
}

// The party's frame drops a held condition first when nobody holds its ability any more.
TEST_F(PartyTest, FrameDropsTheHeldConditionsOfAnAbilityNobodyHolds)
{
    at(0).partyData->getConditions().set(26);
    at(3).partyData->getConditions().set(27);
    at(2).holding = 4805;
    party.update();
    EXPECT_FALSE(at(0).hasCondition(26));
    EXPECT_TRUE(at(3).hasCondition(27));
}

}  // namespace

namespace {

// Only a party member is covered: a fighter on the monster side, near death and alive, finds
// no cover even with able covers around it, and the cover count stays.
TEST_F(PartyTest, AFighterOnTheMonsterSideIsNotCovered)
{
    at(1).partyData->getAbilityList(2)->assign(0, 10);
    at(0).partyData->getConditions().set(10);
    at(0).side = BaseBattleCharacter::kSideMonster;
    EXPECT_EQ(party.chooseCover(&at(0)), nullptr);
    EXPECT_EQ(g_coverCounts, 0);
    at(0).side = BaseBattleCharacter::kSideParty;
    EXPECT_EQ(party.chooseCover(&at(0)), &at(1));
}

// Fading the party in asks every grounded present member for the shown model state; the
// airborne member and the empty slot are left as they were.
TEST_F(PartyTest, FadingInShowsTheGroundedMembers)
{
    for (u32 s = 0; s < 5; ++s) at(s).pendingModelState = 0;
    at(2).setBattleFlag(21);
    party.fadeInAll(2);
    const u8 shown[5] = {1, 1, 0, 1, 0};
    for (u32 s = 0; s < 5; ++s) EXPECT_EQ(at(s).pendingModelState, shown[s]) << s;
}

// Flag 18 on an empty slot (left over from an earlier battle) runs no party timer.
TEST_F(PartyTest, PartyTimerIgnoresFlag18OfAnEmptySlot)
{
    ASSERT_EQ(at(4).active, 0);
    at(4).setBattleFlag(18);
    EXPECT_EQ(party.firstWithFlag18(), nullptr);
    EXPECT_FALSE(party.tickPartyTimer(45 * 4096));
    at(1).setBattleFlag(18);
    EXPECT_EQ(party.firstWithFlag18(), &at(1));
    EXPECT_TRUE(party.tickPartyTimer(45 * 4096));
}

}  // namespace
