// Who may open the magic page: a member who knows one of the magic abilities and has none of
// the conditions that keep it from casting (abilities over the party's real tables).
#include <gtest/gtest.h>

#include <string>

#include "tests/user/character/player/party_fixture.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"

namespace {

constexpr u32 kMagic = 2, kAbilities = 9;

using MenuMembersTest = partytest::PartyTest;

TEST_F(MenuMembersTest, MagicNeedsOneOfTheMagicAbilitiesAndNoSilencingCondition)
{
    pl::Player* p = party().join(2, 3);
    ASSERT_NE(p, nullptr);
    pl::AbilityFlags& abilities = p->getAbilityFlags();
    // Each of the five abilities opens the magic page on its own; a neighbouring one does not.
    const struct {
        s32 ability;
        bool eligible;
    } learned[] = {{6, true}, {5, true}, {13, true}, {18, true}, {83, true}, {7, false}, {4, false}, {84, false}};
    for (const auto& c : learned) {
        abilities.learnForced(c.ability);
        EXPECT_EQ(world::mssIsMemberEligible(3, kMagic), c.eligible) << c.ability;
        abilities.forget(c.ability);
    }
    // With a magic ability, conditions 9, 5 and 3 each close it; others do not.
    abilities.learnForced(13);
    const struct {
        s32 condition;
        bool eligible;
    } conditions[] = {{9, false}, {5, false}, {3, false}, {4, true}, {33, true}};
    for (const auto& c : conditions) {
        p->getConditions().set(c.condition);
        EXPECT_EQ(world::mssIsMemberEligible(3, kMagic), c.eligible) << c.condition;
        EXPECT_TRUE(world::mssIsMemberEligible(3, kAbilities)) << c.condition;
        p->getConditions().clear(c.condition);
    }
    abilities.forget(13);
}

// The experience still wanted for the next level: the experience table's entry for the
// member's level less the experience held, and none at level 99.
TEST_F(MenuMembersTest, ExperienceToTheNextLevelIsTheTablesEntryLessTheExperienceAndNoneAt99)
{
    pl::Player* p = party().join(2, 3);
    ASSERT_NE(p, nullptr);
    const s32* table = party().getExpTable();
    ASSERT_NE(table, nullptr);
    u8& level = p->getRecord()->level;
    const u8 wasLevel = level;
    const s32 wasExp = p->getExp();
    p->getExp() = 10;
    level = 98;
    EXPECT_EQ(world::mssGetExpToNext(*p), table[98] - 10);
    EXPECT_NE(table[98], 10);
    level = 99;
    EXPECT_EQ(world::mssGetExpToNext(*p), 0);
    level = wasLevel;
    p->getExp() = wasExp;
}

// The floating condition (33) when the menu opens: with event flag 915 on and flags 134 and
// 136 off, every member wearing an item that lifts its wearer floats and every other member
// does not; any other set of flags takes it from everyone.
class MenuFloatTest : public partytest::PartyTest {
protected:
    void customise() override
    {
        for (orvtool::ItemDesc& d : items[2])
            if (d.id == partytest::kShield) d.flags |= 1u;  // lifts its wearer
    }
};

TEST_F(MenuFloatTest, MembersWearingALiftingItemFloatOnlyWhileFlag915IsOnAnd134And136AreOff)
{
    pl::Player* wearer = party().join(2, 3);
    pl::Player* other = party().join(7, 1);
    ASSERT_NE(wearer, nullptr);
    ASSERT_NE(other, nullptr);
    wearer->getEquipment().put(1, partytest::kShield);
    const struct {
        bool on915, on134, on136, floats;
    } cases[] = {{true, false, false, true},
                 {true, true, false, false},
                 {true, false, true, false},
                 {false, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.on915) + std::to_string(c.on134) + std::to_string(c.on136));
        const auto flag = [](s32 n, bool on) { on ? evt::FlagManager::set(0, n) : evt::FlagManager::clear(0, n); };
        flag(915, c.on915);
        flag(134, c.on134);
        flag(136, c.on136);
        if (c.floats)
            wearer->getConditions().clear(33);  // given when it may float
        else
            wearer->getConditions().set(33);  // taken away when it may not
        other->getConditions().set(33);
        world::mssUpdateFloatCondition();
        EXPECT_EQ(wearer->getConditions().test(33), c.floats);
        EXPECT_FALSE(other->getConditions().test(33)) << "nothing lifts the other member";
    }
    for (s32 n : {915, 134, 136}) evt::FlagManager::clear(0, n);
}

}  // namespace
