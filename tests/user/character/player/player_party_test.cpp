// Member slots, formation, line-ups, the creature companion, the player tables and what the
// game block and item table ask of the party.
#include <gtest/gtest.h>

#include "tests/user/character/player/party_fixture.h"
#include "user/state/param/custom_creature.h"
#include "user/state/param/party_link.h"
#include "user/item/data/item_holder.h"

using namespace partytest;

namespace {

// Fills the fixture's player tables with a few records whose ids leave gaps, so a lookup can be
// tried both with an id that exists and with one that does not.
class PlayerPartyTest : public PartyTest {
protected:
    void customise() override
    {
        chain.defaultIds = {3, 8};
        chain.presentationIds = {21};
        orvtool::PlacementDesc preset;
        preset.id = 40;
        // Fourth value of the third member's row, read back later as that member's direction; 90
        // << 12 is 90 with twelve fraction bits, 368640.
        preset.members[2][3] = 90 << 12;
        chain.placements = {preset};
        chain.weaponAttach = {{}, {1, 2, 3}};
        chain.bonuses = {{7, 1}, {9, 2}};
    }
    // Takes a slot order, not a character id, and gives -1 for an empty slot, because such a slot
    // answers with the null player.
    s32 idAt(u8 order) { return party().getMember(order)->getCharacterId(); }
};

TEST_F(PlayerPartyTest, InitialiseJoinsCharacterZeroAtOrderOne)
{
    EXPECT_EQ(party().getMemberCount(), 1u);
    EXPECT_EQ(idAt(1), 0);
    EXPECT_EQ(party().getOrderOf(0), 1);
    EXPECT_TRUE(party().isMember(0));
    EXPECT_FALSE(party().isMember(1));
    EXPECT_EQ(gp::PartyMemberId(1), 0);
    // An empty slot and an order past the last slot both give -1 here, whereas getMember stops the
    // program on a bad order.
    EXPECT_EQ(gp::PartyMemberId(0), -1);
    EXPECT_EQ(gp::PartyMemberId(9), -1);
}

TEST_F(PlayerPartyTest, JoinFindsTheFirstFreeSlotWhenTaken)
{
    ASSERT_NE(party().join(1, 2), nullptr);
    EXPECT_EQ(idAt(2), 1);
    // Slot 2 already holds character 1 and slot 1 holds character 0, so the search from the start
    // ends at slot 0.
    ASSERT_NE(party().join(2, 2), nullptr);
    EXPECT_EQ(idAt(0), 2);
    EXPECT_EQ(party().join(1, 3), nullptr);  // already a member
    // An order of -1 asks for no particular slot. With 0, 1 and 2 taken, character 3 lands in slot
    // 3, and character 4 then fills the fifth and last one.
    EXPECT_EQ(party().join(3, -1), player(3));
    EXPECT_EQ(idAt(3), 3);
    EXPECT_NE(party().join(4, -1), nullptr);
    EXPECT_TRUE(party().isFull());
    EXPECT_EQ(party().join(5, -1), nullptr);

    // Leave keeps the active byte; joining again works.
    EXPECT_TRUE(party().leave(1));
    // The second call finds no such member and reports false.
    EXPECT_FALSE(party().leave(1));
    EXPECT_TRUE(player(1)->isActive());
    EXPECT_EQ(party().join(1, 2), player(1));
    EXPECT_EQ(idAt(2), 1);

    party().swapMembers(0, 2);
    EXPECT_EQ(idAt(0), 1);
    EXPECT_EQ(idAt(2), 2);
}

TEST_F(PlayerPartyTest, AverageLevelAndAbleMembers)
{
    // The argument is a character id to leave out, not a slot order. Character 0 is the sole
    // member here, so nobody is left to count and the result is 0 instead of a division by zero.
    EXPECT_EQ(party().getAverageLevel(0), 0);
    player(0)->setLevel(10);
    party().join(1, -1);
    player(1)->setLevel(11);
    // -1 leaves nobody out: (10 + 11) / 2 truncates to 10. Without character 0 just the 11
    // remains.
    EXPECT_EQ(party().getAverageLevel(-1), 10);
    EXPECT_EQ(party().getAverageLevel(0), 11);
    EXPECT_EQ(party().countAbleMembers(), 2u);
    player(1)->getConditions().set(9);
    EXPECT_EQ(party().countAbleMembers(), 1u);
    // Character 1 counts as able again after the update, although the test itself never removes
    // condition 9.
    party().updateMembers();
    EXPECT_EQ(party().countAbleMembers(), 2u);
}

TEST_F(PlayerPartyTest, FormationRows)
{
    gpGetGameParameter()->setFormation(1);
    EXPECT_EQ(pl::plGetFormationRow(0), 1u);
    EXPECT_EQ(pl::plGetFormationRow(1), 0u);
    // The toggle returns the new formation, so going from 1 gives 0. The rows swap with it: an
    // even order has row 1 in formation 1 and row 0 in formation 0.
    EXPECT_EQ(pl::plToggleFormation(), 0);
    EXPECT_EQ(pl::plGetFormationRow(4), 0u);
    EXPECT_EQ(pl::plGetFormationRow(3), 1u);
}

namespace {
// The hooks are plain functions with no state of their own, so they log into this shared list; a
// test has to clear it before use.
std::vector<std::string> g_modelCalls;
void RecordBuild(pl::Player* p) { g_modelCalls.push_back("build " + std::to_string(p->getCharacterId())); }
void RecordWeapons(pl::Player* p) { g_modelCalls.push_back("weapons " + std::to_string(p->getCharacterId())); }
}  // namespace

TEST_F(PlayerPartyTest, LineupRestoreLeavesAnEmptySlotAsItIs)
{
    // Restoring the lineup builds the models of the members put back, then reloads the
    // weapons of every active member, through the staging hooks.
    g_modelCalls.clear();
    pl::plSetLineupModelHooks({RecordBuild, RecordWeapons});
    party().join(1, 0);
    party().join(2, 2);
    gpGetGameParameter()->setLeaderId(2);
    // The saved slots are 0: character 1, 1: character 0, 2: character 2, with 3 empty. The steps
    // up to the restore disturb each of the three filled slots and put character 3 into the empty
    // one.
    pl::plSaveLineup(true);
    party().leave(2);
    party().join(3, 3);
    party().swapMembers(0, 1);
    gpGetGameParameter()->setLeaderId(0);
    gpGetGameParameter()->toggleFormation();
    pl::plRestoreLineup(true);
    EXPECT_EQ(idAt(0), 1);
    EXPECT_EQ(idAt(1), 0);
    EXPECT_EQ(idAt(2), 2);
    EXPECT_EQ(idAt(3), 3);
    EXPECT_EQ(gpGetGameParameter()->getLeaderId(), 2u);
    EXPECT_EQ(gpGetGameParameter()->getFormation(), 1);
    // Both passes go in slot order. Character 3 has no build entry because its slot was empty in
    // the saved lineup, yet its weapons are reloaded since it is still in the party.
    const std::vector<std::string> expected = {"build 1", "build 0", "build 2", "weapons 1",
                                               "weapons 0", "weapons 2", "weapons 3"};
    EXPECT_EQ(g_modelCalls, expected);
    // The hooks outlive the test, so they are emptied to keep later restores from logging here.
    pl::plSetLineupModelHooks({});
}

TEST_F(PlayerPartyTest, SavedMemberOrderAndBattleRecords)
{
    party().join(4, 4);
    party().saveMemberOrder();
    party().leave(4);
    party().restoreMemberOrder();
    EXPECT_EQ(idAt(4), 4);
    party().setBattleRecordValue(2, 55);
    EXPECT_EQ(party().battleRecord(2).value, 55u);
    party().clearBattleRecord(2);
    party().clearBattleRecord(9);
    EXPECT_EQ(party().battleRecord(2).value, 0u);
}

TEST_F(PlayerPartyTest, PlayerTablesAnswerById)
{
    EXPECT_NE(party().findCharacterDefaults(8), nullptr);
    EXPECT_EQ(party().findCharacterDefaults(4), nullptr);
    EXPECT_NE(party().findTable1Record(21), nullptr);
    ASSERT_NE(party().findPlacement(40), nullptr);
    EXPECT_EQ(party().findPlacement(40)->members[2].direction, 90 << 12);
    EXPECT_EQ(party().findPlacement(41), nullptr);
    ASSERT_NE(party().getWeaponAttach(1), nullptr);
    EXPECT_EQ(party().getWeaponAttach(1)->rightTranslation[2], 3);
    EXPECT_EQ(party().getWeaponAttach(2), nullptr);
    EXPECT_EQ(party().findAbilityBonus(9)->hp, 2);
    EXPECT_EQ(party().findAbilityBonus(8), nullptr);
    EXPECT_EQ(party().getExpTable()[1], 30);
    EXPECT_EQ(party().getLearnCount(0), 0);
    EXPECT_EQ(party().getLearnEntry(0, 0), nullptr);
}

TEST_F(PlayerPartyTest, EquipmentConditionAndLeavingConditions)
{
    // The tables are already loaded when the test body runs, so these changes need the unload and
    // the new start below; the player is fetched after that.
    items[2][4].flags = 1;  // the ring sets condition 33 on its wearer
    // Gives condition 8 alone bit 7 of its flags. clearLeavingConditions goes by that bit, which
    // is why condition 8 is dropped below and condition 2 stays.
    conditionFlags = [](s16 n) -> u16 { return n == 8 ? 1u << 7 : 0; };
    unloadTables();
    start();
    pl::Player* p = party().getMember(1);
    p->getEquipment().put(4, kRing);
    party().updateEquipmentCondition(true);
    EXPECT_TRUE(p->getConditions().test(33));
    party().updateEquipmentCondition(false);
    EXPECT_FALSE(p->getConditions().test(33));

    p->getConditions().set(8);
    p->getConditions().set(2);
    party().clearLeavingConditions();
    EXPECT_FALSE(p->getConditions().test(8));
    EXPECT_TRUE(p->getConditions().test(2));
}

TEST_F(PlayerPartyTest, CreatureCompanionFollowsFlag175)
{
    // Flag 175 picks the character behind the companion: 4 while clear, 5 while set. The levels 7
    // and 9 tell them apart.
    evt::FlagManager::clear(0, 175);
    player(4)->setLevel(7);
    player(5)->setLevel(9);
    EXPECT_EQ(pl::plCreatureGetLevel(), 7);
    evt::FlagManager::set(0, 175);
    EXPECT_EQ(pl::plCreatureGetLevel(), 9);
    // The attack and magic defence blocks are the chosen character's own.
    EXPECT_EQ(pl::plCreatureGetAttack(), &player(5)->getAttack());
    EXPECT_EQ(pl::plCreatureGetMagicDefence(), &player(5)->getMagicDefence());
    evt::FlagManager::clear(0, 175);
    EXPECT_EQ(pl::plCreatureGetAttack(), &player(4)->getAttack());
    EXPECT_EQ(pl::plCreatureGetMagicDefence(), &player(4)->getMagicDefence());

    PhysicsDefenseParameter defence;
    pl::plCreatureGetDefence(&defence);
    EXPECT_TRUE(defence.isResisted(0));
    EXPECT_TRUE(defence.isResisted(13));
    EXPECT_FALSE(defence.isResisted(10));
    EXPECT_FALSE(defence.isResisted(14));

    pl::plGetCustomCreature()->value26 = 1234;
    pl::plGetCustomCreature()->value30 = 5;
    pl::CreatureParameters object;
    // The caller owns the object; the call fills it from the custom creature and returns the same
    // pointer.
    EXPECT_EQ(pl::plCreatureGetParameters(&object), &object);
    EXPECT_EQ(object.value, 1234u);
    EXPECT_EQ(object.byte, 5);
}

TEST_F(PlayerPartyTest, ItemHolderLevelComesFromTheRecord)
{
    // The level is written straight to the record, which shows that the lookup reads it there. The
    // ids -1 and 15 are refused.
    player(3)->getRecord()->level = 37;
    u8 level = 0;
    EXPECT_TRUE(ItemHolderLevel(3, &level));
    EXPECT_EQ(level, 37);
    EXPECT_FALSE(ItemHolderLevel(-1, &level));
    EXPECT_FALSE(ItemHolderLevel(15, &level));
}

using PlayerPartyDeathTest = PlayerPartyTest;

// Each statement runs in a child process, so its exit leaves this party untouched for the next
// check. Valid orders are 0 to 4, and swapMembers names the argument that was out of range.
TEST_F(PlayerPartyDeathTest, BadOrdersStop)
{
    EXPECT_EXIT(party().getMember(5), testing::ExitedWithCode(1), "order over\\.");
    EXPECT_EXIT(party().join(1, 7), testing::ExitedWithCode(1), "order over\\.");
    EXPECT_EXIT(party().placeAt(1, -2), testing::ExitedWithCode(1), "order over\\.");
    EXPECT_EXIT(party().swapMembers(5, 0), testing::ExitedWithCode(1), "memberId1 is index over\\[ 5 \\]");
    EXPECT_EXIT(party().swapMembers(0, 6), testing::ExitedWithCode(1), "memberId2 is index over\\[ 6 \\]");
}

}  // namespace
