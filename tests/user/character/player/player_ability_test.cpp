// Learned-ability bits, the school rule, the set abilities, the known commands and the
// magic books.
#include <gtest/gtest.h>

#include "tests/user/character/player/party_fixture.h"

using namespace partytest;

namespace {

// Exercises how a player's abilities are stored and chosen: the learned bits in the record, the
// commands set in its slots, the lists built from them and the spell books beside them. The tests
// change a player through its own methods, then check the result through getters or directly in
// the record's bytes. customise adjusts the ability and learning tables before the fixture writes
// and loads them, so every test here runs on the same altered tables.
class PlayerAbilityTest : public PartyTest {
protected:
    void customise() override
    {
        // Ability 90 cannot be learned; 20 is not listed among the known commands.
        abilities[90].flags = 0x1;
        abilities[20].flags = 0x3;
        chain.learn[0] = {{1, 4001}, {50, 7}};
        for (u32 id : {1531u, 4915u}) {
            orvtool::AbilityDesc a;
            a.id = id;
            a.flags = 0x3;
            abilities.push_back(a);
        }
    }
    u32 current(pl::Player* p, u32 i) { return p->getRecord()->currentAbilities[i]; }
};

TEST_F(PlayerAbilityTest, SchoolRuleAllowsFourCommands)
{
    pl::AbilityFlags& f = player(3)->getAbilityFlags();
    // These four are school commands and fill the limit, so learning 83 does nothing until 6 is
    // forgotten.
    for (s32 id : {6, 5, 13, 18}) f.learn(id);
    EXPECT_EQ(f.countSchoolCommands(), 4);
    f.learn(83);
    EXPECT_FALSE(f.test(83));
    f.forget(6);
    f.learn(83);
    EXPECT_TRUE(f.test(83));

    f.learn(90);
    EXPECT_FALSE(f.test(90));
    // learnForced passes over the learnable flag that made learn refuse 90.
    f.learnForced(90);
    EXPECT_TRUE(f.test(90));
    f.learn(300 - 45);  // 255: the last ability
    EXPECT_TRUE(f.test(255));
}

TEST_F(PlayerAbilityTest, RangesMapIdsToBits)
{
    pl::Player* p = player(3);
    pl::AbilityFlags& f = p->getAbilityFlags();
    p->getRecord()->abilityFlags[36] = 0x01;  // bit 0 of the white range
    EXPECT_TRUE(f.test(4000));
    f.learnForced(1531);
    // 0x80 in byte 35 is bit 35 * 8 + 7 = 287, directly below bit 288, where 4000 lies. The
    // whole-byte comparison also shows that no neighbouring bit was set.
    EXPECT_EQ(p->getRecord()->abilityFlags[35], 0x80);
    f.learnForced(4915);
    EXPECT_EQ(p->getRecord()->abilityFlags[49], 0x80);
    // A negative id simply reads as not learned, while an id past its range, such as 4040, stops
    // the program.
    EXPECT_FALSE(f.test(-1));

    // Ends the capture already running so that the text read below holds the forget message alone.
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    f.forget(7);
    EXPECT_FALSE(f.test(7));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "アビリティ[ 7 ]を忘れた！\n");
    testing::internal::CaptureStdout();
}

TEST_F(PlayerAbilityTest, DefaultCurrentAbilitiesFromTheLearnedOnes)
{
    pl::Player* p = player(3);
    for (s32 id : {2, 6, 7}) p->getAbilityFlags().learn(id);
    p->setDefaultCurrentAbilities();
    // 2 and 7 come first and the school command 6 follows, although it was learned before 7. The
    // last two slots hold 3 and 46, which this test did not learn.
    const u32 expected[7] = {2, 7, 6, 0, 0, 3, 46};
    for (u32 i = 0; i < 7; ++i) EXPECT_EQ(current(p, i), expected[i]) << i;

    // This sets a fixed row without asking what was learned: the test never learned 25 or 64.
    p->applyDefaultAbilitySet();
    const u32 row[7] = {1, 25, 64, 6, 4, 3, 46};
    for (u32 i = 0; i < 7; ++i) EXPECT_EQ(current(p, i), row[i]) << i;
    EXPECT_EQ(p->getRecord()->autoAbility, 1u);
}

TEST_F(PlayerAbilityTest, KnownCommandsSkipFixedIdsAndCollectSchools)
{
    pl::Player* p = party().getMember(1);
    // 3 and 46 are the fixed ids and 20 lacks the listing flag, which leaves 6 and 30 for list 0.
    for (s32 id : {3, 46, 20, 6, 30}) p->getAbilityFlags().learnForced(id);
    p->learnMagic(4002);
    pl::KnownCommandLists lists;
    party().buildKnownCommandLists(&lists);
    ASSERT_EQ(lists.count(0), 2u);
    EXPECT_EQ(lists.get(0, 0), 6u);
    EXPECT_EQ(lists.get(0, 1), 30u);
    ASSERT_EQ(lists.count(1), 2u);  // 4001 from the learning table at level 1, and 4002
    EXPECT_EQ(lists.get(1, 0), 4001u);
    EXPECT_EQ(lists.count(2), 0u);
    EXPECT_EQ(pl::plSharedEquipableList(), nullptr);

    // A load-screen creature keeps only known ids.
    alignas(4) u32 ids[7] = {};
    common::CurrentAbilityIDList creature;
    // The list works on the caller's array, so the assignments and the validation show up in ids.
    creature.reset(ids);
    creature.assign(0, 6);
    creature.assign(1, 20);
    creature.assign(2, 4001);
    // 20 is cleared to 0 even though a member has learned it, because it is not among the listed
    // commands.
    party().validateCreatureAbilities(&creature);
    EXPECT_EQ(ids[0], 6u);
    EXPECT_EQ(ids[1], 0u);
    EXPECT_EQ(ids[2], 4001u);
}

TEST_F(PlayerAbilityTest, SharedListsAndCandidates)
{
    pl::Player* p = player(0);
    for (s32 id : {9, 2, 5}) p->getAbilityFlags().learnForced(id);
    p->getPlayerAbility().current().assign(0, 9);
    // The shared lists must exist before buildSetCandidates fills one of them.
    pl::plCreateSharedAbilityLists();
    p->getPlayerAbility().buildSetCandidates();
    common::EquipableAbilityIDList* list = pl::plSharedEquipableList();
    // 9 is left out because it is already set in slot 0; the other two come out in id order, not
    // in the order learned.
    EXPECT_EQ(list->countIds(), 2u);
    EXPECT_EQ(list->getId(0), 2u);
    EXPECT_EQ(list->getId(1), 5u);
    EXPECT_EQ(p->getAbilityList(3), list);
    EXPECT_EQ(p->getAbilityList(2), &p->getPlayerAbility().current());
    // The lists are global, and another test expects a null pointer while none have been created.
    pl::plDestroySharedAbilityLists();
}

TEST_F(PlayerAbilityTest, UnlistedSpellsAreForgottenAndDebugSchools)
{
    pl::Player* p = player(0);
    p->debugLearnSchool(0);
    EXPECT_TRUE(p->getAbilityFlags().test(6));
    EXPECT_TRUE(p->getAbilityFlags().test(4010));
    // The school covers its command 6 and the twenty white spells 4001-4020, each with a flag and
    // a book entry.
    EXPECT_EQ(p->getEquipment().books().getSpellCount(0), 20);
    // Character 0's learning table names only 4001 among these spells, so the other nineteen leave
    // both the flags and the book.
    p->forgetUnlistedSpells();
    EXPECT_TRUE(p->getAbilityFlags().test(4001));
    EXPECT_FALSE(p->getAbilityFlags().test(4010));
    EXPECT_EQ(p->getEquipment().books().getSpellCount(0), 1);
    p->debugForgetSchool(0);
    EXPECT_FALSE(p->getAbilityFlags().test(4001));
    EXPECT_EQ(p->getEquipment().books().getSpellCount(0), 0);
}

TEST_F(PlayerAbilityTest, ItemCommandsLeaveWhenTheItemIsGone)
{
    pl::Player* p = player(0);
    p->getPlayerAbility().current().assign(0, kPotion + 0);  // below 256: an ability id
    p->getPlayerAbility().current().assign(1, kSword);
    p->getPlayerAbility().current().assign(2, kShield);
    // put places the shield straight into the slot without the bag; being worn is enough to keep
    // its command, while the sword is neither worn nor held.
    p->getEquipment().put(1, kShield);
    p->getPlayerAbility().automatic().assign(0, kSword);
    p->validateItemCommands();
    EXPECT_EQ(current(p, 0), 1u);
    EXPECT_EQ(current(p, 1), 0u);
    EXPECT_EQ(current(p, 2), static_cast<u32>(kShield));
    // The automatic slot falls back to ability 1, not to 0 as a command slot does.
    EXPECT_EQ(p->getRecord()->autoAbility, 1u);
}

TEST_F(PlayerAbilityTest, MagicBooksKeepTheirEntries)
{
    pl::EquipMagicBookSet& books = player(3)->getEquipment().books();
    for (s32 id : {4001, 4002, 4003}) EXPECT_TRUE(books.add(0, id));
    EXPECT_FALSE(books.add(0, 4002));
    EXPECT_TRUE(books.remove(0, 4001));
    EXPECT_EQ(books.getSpellCount(0), 2);
    // Removing moves the last entry into the gap: 4001, 4002, 4003 becomes 4003, 4002.
    EXPECT_EQ(books.getSpell(0, 0), 4003);
    EXPECT_EQ(books.getSpell(0, 1), 4002);
    EXPECT_EQ(books.getSpell(0, 2), -999);
    EXPECT_EQ(books.getSpell(0, -1), -999);
    EXPECT_FALSE(books.remove(0, 4001));
    books.swap(0, 4003, 4002);
    EXPECT_EQ(books.getSpell(0, 0), 4002);
    EXPECT_EQ(books.book(6).capacity(), 16);
    EXPECT_EQ(books.book(2).capacity(), 32);

    // The stored count is outside input: it reads within the capacity.
    u8* block = player(3)->getRecord()->equipment;
    // Book 6's count starts at byte 336. These two low bytes make it 0x7FFF = 32767, which is read
    // as the capacity, 16.
    block[300 + 36] = 0xFF;
    block[300 + 37] = 0x7F;
    EXPECT_EQ(books.getSpellCount(6), 16);
}

using PlayerAbilityDeathTest = PlayerAbilityTest;

// EXPECT_EXIT runs each statement in a child process, so the exit and any change to the books do
// not reach the next check.
TEST_F(PlayerAbilityDeathTest, FatalChecks)
{
    pl::Player* p = player(0);
    EXPECT_EXIT(p->getAbilityFlags().test(4040), testing::ExitedWithCode(1), "flag index over\\.");
    EXPECT_EXIT(p->getAbilityList(1), testing::ExitedWithCode(1), "Miss! Invalid Index\\.");
    EXPECT_EXIT(p->getEquipment().books().book(4), testing::ExitedWithCode(1),
                "Miss! Invalid Magic Book\\. : type == 4");
    // 4800 to 4816 are 17 ids for a book of 16 places, so the last add is the one that stops.
    EXPECT_EXIT(
        {
            pl::EquipMagicBookSet& books = p->getEquipment().books();
            for (s32 id = 4800; id <= 4816; ++id) books.add(3, id);
        },
        testing::ExitedWithCode(1), "vector size over\\.");
    pl::KnownCommandLists lists;
    lists.reset();
    EXPECT_EXIT(lists.count(5), testing::ExitedWithCode(1), "!\\?");
    EXPECT_EXIT(lists.get(0, 0), testing::ExitedWithCode(1), "index over\\.");
}

}  // namespace
