// Party, item, money, level, magic and condition commands run as scripts on the party of a
// scratch data tree.
#include <gtest/gtest.h>

#include "tests/user/character/player/party_fixture.h"
#include "tests/user/event/cast/state_rig.h"
#include "user/egs/message/msg_setup.h"
#include "user/event/cast/condition_commands.h"
#include "user/event/cast/event_mode_commands.h"
#include "user/event/cast/party_item_commands.h"
#include "user/world/misc/message_tag_values.h"

namespace {

using evtest::End;
using evtest::JumpProbe;
using evtest::kJumped;
using evtest::kWentOn;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

// Exercises script commands that change or test the party, its bag and its members. A typical test
// writes state directly, assembles a short script in a lambda, runs it on the field rig and reads
// the same state back. Branching commands go through a jump probe, whose marks equal kJumped or
// kWentOn. The fixtures build on one another: the base one empties the party, and the derived ones
// add ability records, a marked armour or three joined members. The item and ability tables are
// extended in customise, the party itself in SetUp.
constexpr s16 kKeptRing = 8013;   // one of the items a forced equipment change gives back
constexpr s16 kKeptBadge = 6020;  // another

class PartyCommandsTest : public partytest::PartyTest {
protected:
    // Adds item records for the two kept ids. The derived fixtures that override this call it
    // first, so that these rows stay in the table beside their own.
    void customise() override
    {
        items[0].push_back(partytest::Item(0, kKeptRing));
        items[0].push_back(partytest::Item(0, kKeptBadge));
    }
    void SetUp() override
    {
        partytest::PartyTest::SetUp();
        // The party starts empty (a new game's party would otherwise be in place).
        for (u8 o = 0; o < 5; ++o) party().placeAt(static_cast<u32>(-1), o);
        // Characters 0 to 14 are the valid ids; 15 is used further down as an invalid one.
        // Clearing the slots and clearing the active mark are separate steps, and both are done
        // here.
        for (u32 c = 0; c < 15; ++c) player(c)->setActive(false);
        field = std::make_unique<evtest::FieldRig>();
    }
    void TearDown() override
    {
        // The rig is built after the base fixture is up, so it is destroyed before that fixture is
        // taken down.
        field.reset();
        partytest::PartyTest::TearDown();
    }
    // Runs the script that body emits and returns the marks it left. The rig lasts for the whole
    // test, so several runs in a row see the party, bag and game parameters as the previous script
    // left them.
    template <typename Body>
    Marks Run(Body body)
    {
        return field->run(body);
    }
    static GameParameter& gp() { return *gpGetGameParameter(); }
    // An ASSERT inside a helper returns from the helper alone: a failed join is recorded as fatal,
    // but the calling test still goes on to its next line.
    void Join(u32 character, s32 order) { ASSERT_NE(party().join(character, order), nullptr); }

    std::unique_ptr<evtest::FieldRig> field;
};

TEST_F(PartyCommandsTest, MoneyIsKeptWithinItsRange)
{
    // The expected value is before + amount, held to 0..9999999: 300 - 500 gives 0, and 9999000 +
    // 5000 = 10004000 gives 9999999. The INT32 rows guard against wrapping: 9999999 + INT32_MAX
    // does not fit in 32 signed bits, yet it must still end at the upper limit.
    const struct {
        u32 before;
        s32 amount;
        u32 after;
    } cases[] = {{300, -500, 0},  {300, -300, 0},    {9999000, 5000, 9999999},
                 {120, 250, 370}, {0, INT32_MIN, 0}, {9999999, INT32_MAX, 9999999}};
    for (const auto& c : cases) {
        gp().setMurnel(c.before);
        Run([&](ScriptAssembler& a) {
            a.op(evt::kOpAddMoney).u32v(static_cast<u32>(c.amount)).u32v(7).u32v(8);
            End(a);
        });
        EXPECT_EQ(gp().getMurnel(), c.after) << c.before << " + " << c.amount;
    }
}

TEST_F(PartyCommandsTest, ItemsAreGivenAndTakenAndTheItemTagNamesTheLastGift)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpAddItem).u16v(partytest::kPotion).u8v(7);
        a.op(evt::kOpAddItem).u16v(partytest::kSword).u8v(2);
        a.op(evt::kOpSubItem).u16v(partytest::kPotion).u8v(3);
        a.op(evt::kOpAddItem).u16v(partytest::kKey).u8v(1);
        End(a);
    });
    EXPECT_EQ(countOf(partytest::kPotion), 4);
    EXPECT_EQ(countOf(partytest::kSword), 2);
    ASSERT_NE(bag()->findImportant(partytest::kKey), nullptr);
    // Three gifts are made, potion, sword and key, and the tag holds the last of them. The potions
    // left are 7 - 3 = 4.
    EXPECT_EQ(msgGetMessageItem(), static_cast<s32>(partytest::kKey));
}

TEST_F(PartyCommandsTest, ItemCountRelations)
{
    pl::addItem(partytest::kPotion, 3);
    pl::addItem(partytest::kKey, 1);
    // The comparison reads "owned count, relation, n". With three potions the rows show 0 as >, 1
    // as >=, 2 as <, 3 as <= and 4 as ==. For 5 there is just the row with equal numbers, which
    // does not jump. The key row shows that important items are counted too.
    const struct {
        s16 item;
        u32 relation;
        u8 n;
        bool jumps;
    } cases[] = {
        {partytest::kPotion, 0, 2, true},
        {partytest::kPotion, 0, 3, false},
        {partytest::kPotion, 1, 3, true},
        {partytest::kPotion, 1, 4, false},
        {partytest::kPotion, 2, 4, true},
        {partytest::kPotion, 2, 3, false},
        {partytest::kPotion, 3, 3, true},
        {partytest::kPotion, 3, 2, false},
        {partytest::kPotion, 4, 3, true},
        {partytest::kPotion, 4, 2, false},
        {partytest::kPotion, 5, 3, false},
        {partytest::kKey, 4, 1, true},
        // Never owned: no jump even though 0 < 1.
        {partytest::kSword, 2, 1, false},
    };
    for (const auto& c : cases) {
        const Marks marks = Run([&](ScriptAssembler& a) {
            // The inner lambda emits the command and returns the hole left for its jump target,
            // which the probe needs in order to aim the jump at a mark of its own.
            JumpProbe(a, [&](ScriptAssembler& b) {
                b.op(evt::kOpCheckItemNum).u16v(static_cast<u16>(c.item)).u32v(c.relation).u8v(c.n);
                return b.hole();
            });
        });
        EXPECT_EQ(marks, c.jumps ? kJumped : kWentOn) << c.item << " rel " << c.relation << " n " << int(c.n);
    }
}

TEST_F(PartyCommandsTest, RemovingTheLeaderElectsTheLastPresentMember)
{
    Join(2, 0);
    Join(7, 3);
    gp().setLeaderId(2);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSubPartyPC).u32v(2).u8v(0);
        End(a);
    });
    EXPECT_FALSE(party().isMember(2));
    EXPECT_EQ(gp().getLeaderId(), 7u);

    // A member who is not the leader leaves without an election.
    Join(4, 1);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSubPartyPC).u32v(4).u8v(0);
        End(a);
    });
    EXPECT_EQ(gp().getLeaderId(), 7u);
    // Members 2 and 4 have left by now, so 7 is alone in the party.
    EXPECT_EQ(party().getMemberCount(), 1u);
}

TEST_F(PartyCommandsTest, TheLastOfSeveralPresentMembersBecomesLeader)
{
    Join(2, 0);
    Join(4, 1);
    Join(6, 2);
    Join(7, 3);
    gp().setLeaderId(2);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSubPartyPC).u32v(2).u8v(0);
        End(a);
    });
    // Members 4, 6 and 7 remain after the leader goes. A search that stopped at the first present
    // member would give 4.
    EXPECT_EQ(gp().getLeaderId(), 7u);
}

TEST_F(PartyCommandsTest, JoiningOrderingTheLeaderAndTheFormation)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpAddPartyPC).u32v(3).u8v(2);  // slot 1
        a.op(evt::kOpAddPartyPC).u32v(5).u8v(2);  // slot taken: the first free
        a.op(evt::kOpAddPartyPC).u32v(3).u8v(4);  // already present: refused
        // The order operand is the slot itself, counted from 0, whereas the join command counts
        // from 1. Join operand 2 meant slot 1, but order 4 means slot 4. The move leaves slot 1
        // empty, which the check for -1 confirms.
        a.op(evt::kOpSetPartyOrder).u32v(3).u8v(4);
        a.op(evt::kOpSetLeader).u32v(5).u32v(0);
        // The operand is not kept as given: 9 reads back as formation 1.
        a.op(evt::kOpSetFormation).u32v(9).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(party().getMember(0)->getCharacterId(), 5);
    EXPECT_EQ(party().getMember(1)->getCharacterId(), -1);
    EXPECT_EQ(party().getMember(4)->getCharacterId(), 3);
    EXPECT_EQ(gp().getLeaderId(), 5u);
    EXPECT_EQ(gp().getFormation(), 1);
    // The same formation again does not toggle it back.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetFormation).u32v(1).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(gp().getFormation(), 1);

    const Marks top = Run([](ScriptAssembler& a) {
        JumpProbe(a, [](ScriptAssembler& b) {
            // 0x105 & 0xFF is 5, the character who is both the leader and in slot 0 at this point.
            b.op(evt::kOpCheckTopPlayer).u32v(0x105);  // only the low byte counts
            return b.hole();
        });
    });
    EXPECT_EQ(top, kJumped);
}

TEST_F(PartyCommandsTest, ASavedLineupComesBackWithItsLeaderAndOnRequestItsFormation)
{
    // Gives the character ids by slot, with -1 for an empty one, so that gaps are compared as well
    // as members.
    auto lineup = [&] {
        std::vector<s32> ids;
        for (u8 o = 0; o < 5; ++o) ids.push_back(party().getMember(o)->getCharacterId());
        return ids;
    };
    // Mode 1 brings the formation back to the saved 0, while mode 0 leaves it at the 1 set in
    // between. The slots are emptied at the top of the loop because the first pass leaves its
    // restored members in place.
    for (const u32 mode : {1u, 0u}) {
        for (u8 o = 0; o < 5; ++o) party().placeAt(static_cast<u32>(-1), o);
        Join(2, 0);
        Join(6, 1);
        Join(9, 3);
        gp().setLeaderId(6);
        gp().setFormation(0);
        ASSERT_EQ(lineup(), (std::vector<s32>{2, 6, -1, 9, -1}));
        Run([mode](ScriptAssembler& a) {
            a.op(evt::kOpSaveParty).u32v(mode).u32v(0);
            End(a);
        });
        // The event takes the line-up apart: one member leaves, two swap, a new leader and
        // formation.
        for (u8 o : {0, 1, 3}) party().placeAt(static_cast<u32>(-1), o);
        // Member 2 now stands in slot 4 but was saved in slot 0, so the restore has to move it
        // rather than place a second copy: slot 4 must be empty afterwards. Member 6 likewise goes
        // from slot 0 back to slot 1.
        party().placeAt(6, 0);
        party().placeAt(2, 4);
        Join(11, 2);
        gp().setLeaderId(11);
        gp().setFormation(1);
        ASSERT_EQ(lineup(), (std::vector<s32>{6, -1, 11, -1, 2}));
        Run([mode](ScriptAssembler& a) {
            a.op(evt::kOpRestoreParty).u32v(mode).u32v(0);
            End(a);
        });
        // The saved members are back in their slots; the slot that was empty keeps the one
        // who joined since.
        EXPECT_EQ(lineup(), (std::vector<s32>{2, 6, 11, 9, -1})) << mode;
        EXPECT_EQ(gp().getLeaderId(), 6u) << mode;
        EXPECT_EQ(gp().getFormation(), mode == 1 ? 0 : 1) << mode;
    }
}

TEST_F(PartyCommandsTest, SetLevelNeverLowersAndCopyLevelFollowsTheRelation)
{
    player(1)->setLevel(10);
    player(2)->setLevel(20);
    player(3)->setLevel(5);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetPlayerLevel).u32v(1).u16v(4);   // lower: ignored
        a.op(evt::kOpSetPlayerLevel).u32v(3).u16v(12);  // raised
        End(a);
    });
    EXPECT_EQ(player(1)->getLevel(), 10);
    EXPECT_EQ(player(3)->getLevel(), 12);
    // A raised level also leaves the character with full HP, measured against the maximum at the
    // new level.
    EXPECT_EQ(player(3)->getHp().current, player(3)->getHp().maximum);

    // Level of 1 (10) against 2 (20): relation 2 (<) holds, so 4 takes 2's level; relation
    // 0 (>) does not, so 5 keeps its own.
    player(4)->setLevel(3);
    player(5)->setLevel(3);
    Run([](ScriptAssembler& a) {
        // The operands are the two characters compared, the one who receives the level, the one
        // whose level is taken, and the relation. The relation codes are those of the item count
        // test.
        a.op(evt::kOpCopyLevelIf).u32v(1).u32v(2).u32v(4).u32v(2).u32v(2).u32v(0);
        a.op(evt::kOpCopyLevelIf).u32v(1).u32v(2).u32v(5).u32v(2).u32v(0).u32v(0);
        // Relation 7 is outside the codes 0 to 5 and counts as not holding, so character 5 stays
        // at level 3.
        a.op(evt::kOpCopyLevelIf).u32v(1).u32v(2).u32v(5).u32v(2).u32v(7).u32v(0);
        End(a);
    });
    EXPECT_EQ(player(4)->getLevel(), 20);
    EXPECT_EQ(player(5)->getLevel(), 3);
}

// Characters 1 and 2 compared at equal and at neighbouring levels, one relation each; the
// character given as c takes character 3's level when the relation holds.
TEST_F(PartyCommandsTest, CopyLevelComparesWithEachRelation)
{
    const struct {
        u8 a, b;
        u32 relation;
        bool copies;
    } cases[] = {
        {10, 10, 0, false}, {10, 10, 1, true},  {10, 10, 2, false}, {10, 10, 3, true},  {10, 10, 4, true},
        {10, 10, 5, false}, {11, 10, 0, true},  {10, 11, 1, false}, {10, 11, 2, true},  {11, 10, 3, false},
        {10, 11, 4, false},
    };
    // Level 30 differs from the compared levels 10 and 11 and from the receiver's starting level
    // 3, so the result shows plainly whether a copy took place.
    player(3)->setLevel(30);
    for (const auto& c : cases) {
        player(1)->setLevel(c.a);
        player(2)->setLevel(c.b);
        // Set again for each row, because a row that copies leaves character 4 at level 30.
        player(4)->setLevel(3);
        const u32 relation = c.relation;
        Run([relation](ScriptAssembler& a) {
            a.op(evt::kOpCopyLevelIf).u32v(1).u32v(2).u32v(4).u32v(3).u32v(relation).u32v(0);
            End(a);
        });
        EXPECT_EQ(player(4)->getLevel(), c.copies ? 30 : 3) << int(c.a) << " " << int(c.b) << " " << c.relation;
    }
}

TEST_F(PartyCommandsTest, ForcedEquipmentKeepsOnlyTheListedItems)
{
    pl::Equipment& e = player(6)->getEquipment();
    e.put(0, partytest::kDagger);
    e.put(2, static_cast<u16>(kKeptRing));
    e.put(3, partytest::kArmour);
    e.put(4, static_cast<u16>(kKeptBadge));
    Run([](ScriptAssembler& a) {
        // 0xFFFF in an item operand means that nothing is given for it. The old equipment still
        // comes off in that case: the ring and the badge go to the bag, while the dagger and the
        // armour are lost.
        a.op(evt::kOpSetPartyPCEquipItem).u32v(6).u16v(0xFFFF).u16v(0xFFFF).u16v(0xFFFF).u16v(0xFFFF).u16v(0xFFFF);
        End(a);
    });
    // The cast compares the slot as an unsigned 16-bit number, since 65437 has the same bits as
    // -99 in a signed one.
    for (u32 slot = 0; slot < 5; ++slot) EXPECT_EQ(static_cast<u16>(e.get(slot)), 65437u) << slot;
    EXPECT_EQ(countOf(kKeptRing), 1);
    EXPECT_EQ(countOf(kKeptBadge), 1);
    EXPECT_EQ(countOf(partytest::kDagger), 0);
    EXPECT_EQ(countOf(partytest::kArmour), 0);

    // Listed operands are given and equipped: i0 goes to the right hand, i2 to the head.
    Run([](ScriptAssembler& a) {
        // Counting the five item operands from 1, the second lands in equipment slot 0 and the
        // third in slot 2. The bag counts of 0 below show that no extra copy is left there.
        a.op(evt::kOpSetPartyPCEquipItem)
            .u32v(6)
            .u16v(0xFFFF)
            .u16v(partytest::kSword)
            .u16v(partytest::kHelmet)
            .u16v(0xFFFF)
            .u16v(0xFFFF);
        End(a);
    });
    EXPECT_EQ(e.get(0), partytest::kSword);
    EXPECT_EQ(e.get(2), partytest::kHelmet);
    EXPECT_EQ(countOf(partytest::kSword), 0);
    EXPECT_EQ(countOf(partytest::kHelmet), 0);
}

TEST_F(PartyCommandsTest, UnequipReturnsTheItemOnlyWhenTheSlotHoldsIt)
{
    Join(8, 0);
    // The armour is put straight into the slot and is not added to the bag here, so the count of 1
    // at the end is the piece that the second command took off.
    player(8)->getEquipment().put(3, partytest::kArmour);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpUnequipItem).u32v(8).u32v(3).u32v(partytest::kHelmet).u32v(0).u32v(0);  // other item
        End(a);
    });
    EXPECT_EQ(player(8)->getEquipment().get(3), partytest::kArmour);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpUnequipItem).u32v(8).u32v(3).u32v(partytest::kArmour).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(player(8)->getEquipment().get(3), pl::Equipment::kEmpty);
    EXPECT_EQ(countOf(partytest::kArmour), 1);
}

TEST_F(PartyCommandsTest, MagicIsTaughtForgottenAndCopiedButNotToOutsiders)
{
    Join(1, 0);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpLearnMagic).u32v(1).u32v(4001);
        End(a);
    });
    EXPECT_TRUE(player(1)->getAbilityFlags().test(4001));
    Run([](ScriptAssembler& a) {
        // Character 9 is not in the party: copying accepts such a receiver, while teaching, as the
        // last check shows, does not. The four trailing operands are ids to leave out of the copy,
        // which is how 4001 is kept from character 10 below.
        a.op(evt::kOpCopyLearnedMagic).u32v(1).u32v(9).u32v(0).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_TRUE(player(9)->getAbilityFlags().test(4001));
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCopyLearnedMagic).u32v(1).u32v(10).u32v(4001).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_FALSE(player(10)->getAbilityFlags().test(4001));
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpForgetMagic).u32v(1).u32v(4001);
        End(a);
    });
    EXPECT_FALSE(player(1)->getAbilityFlags().test(4001));
    // The script has no end mark because the command aborts before one could be reached. The death
    // check runs in a child process, so the state of this test is not touched by it.
    EXPECT_DEATH(Run([](ScriptAssembler& a) { a.op(evt::kOpLearnMagic).u32v(2).u32v(4001); }), "invalid player");
}

// Every id next to the ends of the copied ranges is learnable here.
class MagicCopyTest : public PartyCommandsTest {
protected:
    // Holds the first and last ids of the copied ranges together with ids just outside them. For
    // instance 1501 and 1517 are copied, 1500 and 1518 are not. An id added here must also be
    // added to the copied list in the test below if it lies within a range.
    static constexpr s32 kEdges[] = {0,    255,  1500, 1501, 1517, 1518, 4000, 4001, 4027, 4028,
                                     4500, 4501, 4529, 4530, 4801, 4900, 4901, 4909, 4910};
    void customise() override
    {
        PartyCommandsTest::customise();
        for (s32 id : kEdges) {
            // Ids that the inherited ability table already describes are skipped, so that this
            // loop does not give them a second record.
            bool listed = false;
            for (const orvtool::AbilityDesc& d : abilities) listed = listed || d.id == static_cast<u32>(id);
            if (listed) continue;
            orvtool::AbilityDesc d;
            d.id = static_cast<u32>(id);
            d.flags = 0x3 | 0x200;
            d.allowed = ~u64{0};
            abilities.push_back(d);
        }
    }
};

TEST_F(MagicCopyTest, TheRangesEndWhereTheBooksDo)
{
    for (s32 id : kEdges) {
        player(1)->getAbilityFlags().learnForced(id);
        // Stops the test if the source lacks an id, because an id that was never learned would
        // look the same as one that the copy rightly left out.
        ASSERT_TRUE(player(1)->getAbilityFlags().test(id)) << id;
    }
    Run([](ScriptAssembler& a) {
        // Id 0 is itself among the copied ones, so the exception operands are filled with 7, which
        // is not an id checked here. The second command excepts four real range ends instead,
        // given out of numeric order.
        a.op(evt::kOpCopyLearnedMagic).u32v(1).u32v(9).u32v(7).u32v(7).u32v(7).u32v(7);
        a.op(evt::kOpCopyLearnedMagic).u32v(1).u32v(8).u32v(255).u32v(4001).u32v(1517).u32v(4909);
        End(a);
    });
    const s32 copied[] = {0, 255, 1501, 1517, 4001, 4027, 4501, 4529, 4901, 4909};
    for (s32 id : kEdges) {
        bool want = false;
        for (s32 c : copied) want = want || c == id;
        EXPECT_EQ(player(9)->getAbilityFlags().test(id), want) << id;
        // Character 8 gets the ten copied ids less the four exceptions, which leaves 0, 1501,
        // 4027, 4501, 4529 and 4901.
        const bool excepted = id == 255 || id == 4001 || id == 1517 || id == 4909;
        EXPECT_EQ(player(8)->getAbilityFlags().test(id), want && !excepted) << id;
    }
}

TEST_F(PartyCommandsTest, RecordByteGameCounterAndItemUseChoiceTests)
{
    player(3)->getRecordByte1() = 42;
    gp().setSaveCounter(4);
    // Wraps one branching command in a script of its own and returns its marks, so the checks do
    // not share a script. The emit argument must return the command's jump hole.
    auto probe = [&](auto emit) { return Run([&](ScriptAssembler& a) { JumpProbe(a, emit); }); };
    EXPECT_EQ(probe([](ScriptAssembler& b) {
                  b.op(evt::kOpCheckCharacterRecordJump).u32v(3).u32v(42);
                  return b.hole();
              }),
              kJumped);
    EXPECT_EQ(probe([](ScriptAssembler& b) {
                  b.op(evt::kOpCheckCharacterRecordJump).u32v(3).u32v(41);
                  return b.hole();
              }),
              kWentOn);
    EXPECT_EQ(probe([](ScriptAssembler& b) {
                  b.op(evt::kOpCheckGameCounterJump).u8v(4);
                  return b.hole();
              }),
              kJumped);
    EXPECT_EQ(probe([](ScriptAssembler& b) {
                  b.op(evt::kOpCheckGameCounterJump).u8v(5);
                  return b.hole();
              }),
              kWentOn);
    // No item-use window: nothing was chosen.
    EXPECT_EQ(probe([](ScriptAssembler& b) {
                  b.op(evt::kOpUseItemFlagOffJump);
                  return b.hole();
              }),
              kJumped);
    EXPECT_EQ(probe([](ScriptAssembler& b) {
                  b.op(evt::kOpUseItemFlagOnJump);
                  return b.hole();
              }),
              kWentOn);
    EXPECT_DEATH(probe([](ScriptAssembler& b) {
                     b.op(evt::kOpCheckCharacterRecordJump).u32v(15).u32v(0);
                     return b.hole();
                 }),
                 "Miss! Invalid Player.");
}

// ---- conditions, HP, MP and recovery

// An armour whose equipment record carries flag bit 0: its wearer takes condition 33.
class EquipmentConditionTest : public PartyCommandsTest {
protected:
    static constexpr s16 kMarkedArmour = 2099;
    void customise() override
    {
        PartyCommandsTest::customise();
        partytest::ItemDesc marked = partytest::Item(25, kMarkedArmour);
        marked.defence = 1;
        // Mask 0x8 is bit 3, matching equipment slot 3, where the tests put this armour.
        marked.slotMask = 0x8;
        marked.flags = 1;
        items[2].push_back(marked);
    }
};

TEST_F(EquipmentConditionTest, TheMarkedEquipmentsConditionFollowsTheCommand)
{
    constexpr u32 kCondition = 33;
    Join(3, 0);
    Join(4, 1);
    player(3)->getEquipment().put(3, kMarkedArmour);
    player(4)->getEquipment().put(3, partytest::kArmour);
    player(7)->getEquipment().put(3, kMarkedArmour);  // not in the party
    player(4)->getConditions().set(kCondition);       // stale: taken away
    Run([](ScriptAssembler& a) {
        // Operand 2 brings the condition into line with what the members wear: character 3 gains
        // it and character 4 loses it. Character 7 wears the marked armour too but is outside the
        // party, so nothing changes there.
        a.op(evt::kOpSetEquipmentCondition).u32v(2);
        End(a);
    });
    EXPECT_TRUE(player(3)->getConditions().test(kCondition));
    EXPECT_FALSE(player(4)->getConditions().test(kCondition));
    EXPECT_FALSE(player(7)->getConditions().test(kCondition));
    Run([](ScriptAssembler& a) {
        // Operand 0 takes the condition away even though character 3 still wears the marked
        // armour.
        a.op(evt::kOpSetEquipmentCondition).u32v(0);
        End(a);
    });
    EXPECT_FALSE(player(3)->getConditions().test(kCondition));
}

// Characters 0, 1 and 2 stand in the slots of the same number, with HP 100, 0 and 300 out of 1000
// and MP 10 out of 300. The recovery figures in the tests start from these values.
class ConditionCommandsTest : public PartyCommandsTest {
protected:
    void SetUp() override
    {
        PartyCommandsTest::SetUp();
        for (u32 c : {0u, 1u, 2u}) {
            Join(c, static_cast<s32>(c));
            player(c)->getHp().maximum = 1000;
            player(c)->getHp().current = 100 + 100 * static_cast<s32>(c);
            player(c)->getMp().maximum = 300;
            player(c)->getMp().current = 10;
        }
        // Member 1 has fallen.
        player(1)->getHp().current = 0;
        // Both halves of the fallen state are set by hand, the HP of 0 and the condition, because
        // the commands under test read or change the two together.
        player(1)->getConditions().set(evt::kConditionFallen);
    }
};

TEST_F(ConditionCommandsTest, RecoveryRules)
{
    // (0, 0, 0, 500): fallen members stay fallen, the others gain 500 HP and MP up to their
    // maxima.
    Run([](ScriptAssembler& a) {
        // The operands are whether fallen members are revived, who is meant (0 for everyone,
        // otherwise the slot plus 1), what is restored (0 for both, 1 for HP, 2 for MP) and the
        // amount. Here 100 + 500 = 600 and 300 + 500 = 800 for HP, while MP 10 + 500 stops at 300.
        a.op(evt::kOpSetRecovery2).u32v(0).u32v(0).u32v(0).u16v(500);
        End(a);
    });
    EXPECT_EQ(player(0)->getHp().current, 600);
    EXPECT_EQ(player(0)->getMp().current, 300);
    EXPECT_EQ(player(1)->getHp().current, 0);
    EXPECT_TRUE(player(1)->getConditions().test(evt::kConditionFallen));
    EXPECT_EQ(player(2)->getHp().current, 800);
    EXPECT_EQ(player(2)->getMp().current, 300);

    // (1, 2, 1, 9999): slot 1 revived with full HP, MP untouched.
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpSetRecovery2).u32v(1).u32v(2).u32v(1).u16v(9999);
        End(a);
    });
    EXPECT_EQ(player(1)->getHp().current, 1000);
    EXPECT_EQ(player(1)->getMp().current, 10);
    EXPECT_FALSE(player(1)->getConditions().test(evt::kConditionFallen));

    // MP only, slot 3, with an amount above the maximum: the maximum is added at most.
    player(2)->getMp().current = 5;
    Run([](ScriptAssembler& a) {
        // Who 3 is slot 2 when counting from 0, hence the checks on character 2. Its HP stays at
        // the 800 left by the first command.
        a.op(evt::kOpSetRecovery2).u32v(0).u32v(3).u32v(2).u16v(2000);
        End(a);
    });
    EXPECT_EQ(player(2)->getMp().current, 300);
    EXPECT_EQ(player(2)->getHp().current, 800);
}

TEST_F(ConditionCommandsTest, RecoveredValueTable)
{
    // The result is current + amount, stopped at the maximum: 10 + 50 = 60, 60 + 50 = 110 becomes
    // 100, and 50 + 50 meets the limit exactly. An amount of 9999 fills the value up.
    const struct {
        s32 current, maximum;
        u32 amount;
        s32 result;
    } cases[] = {{10, 100, 9999, 100}, {10, 100, 50, 60}, {60, 100, 50, 100}, {50, 100, 50, 100}, {0, 30, 500, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(evt::morvoRecoveredValue(c.current, c.maximum, c.amount), c.result) << c.current;
}

TEST_F(ConditionCommandsTest, SettingHpAndMpAndRevivingTheParty)
{
    Run([](ScriptAssembler& a) {
        // Setting HP to 0 also marks the member as fallen. Values above the maximum are cut to it:
        // 50000 becomes 1000 HP and 5000 becomes 300 MP.
        a.op(evt::kOpSetCharacterHp).u32v(0).u32v(0).u32v(0);
        a.op(evt::kOpSetCharacterHp).u32v(2).u32v(50000).u32v(0);
        a.op(evt::kOpSetCharacterMp).u32v(2).u32v(7).u32v(0);
        a.op(evt::kOpSetCharacterMp).u32v(0).u32v(5000).u32v(0);
        End(a);
    });
    EXPECT_EQ(player(0)->getHp().current, 0);
    EXPECT_TRUE(player(0)->getConditions().test(evt::kConditionFallen));
    EXPECT_EQ(player(2)->getHp().current, 1000);
    EXPECT_EQ(player(2)->getMp().current, 7);
    EXPECT_EQ(player(0)->getMp().current, 300);

    player(2)->getConditions().set(evt::kConditionStone);
    Run([](ScriptAssembler& a) {
        // Fallen members return with 1 HP, whether a command or the fixture felled them. Member 2
        // was not fallen, so it loses the stone condition and keeps its 1000 HP.
        a.op(evt::kOpReviveParty).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_EQ(player(0)->getHp().current, 1);
    EXPECT_FALSE(player(0)->getConditions().test(evt::kConditionFallen));
    EXPECT_EQ(player(1)->getHp().current, 1);
    EXPECT_FALSE(player(2)->getConditions().test(evt::kConditionStone));
    EXPECT_EQ(player(2)->getHp().current, 1000);
}

TEST_F(ConditionCommandsTest, ConditionsAreSetTestedAndCleared)
{
    Run([](ScriptAssembler& a) {
        // Scripts name conditions by table numbers that differ from the bits tested below: number
        // 1 is bit 3 and number 6 is bit 12. Who 15 reaches the party members alone, so character
        // 3 stays without the condition.
        a.op(evt::kOpSetCharacterCondition).u32v(15).u32v(1);  // every member: bit 3
        a.op(evt::kOpSetCharacterCondition).u32v(2).u32v(6);   // bit 12
        End(a);
    });
    for (u32 c : {0u, 1u, 2u}) EXPECT_TRUE(player(c)->getConditions().test(3)) << c;
    EXPECT_FALSE(player(3)->getConditions().test(3));
    EXPECT_TRUE(player(2)->getConditions().test(12));
    const Marks marks = Run([](ScriptAssembler& a) {
        JumpProbe(a, [](ScriptAssembler& b) {
            b.op(evt::kOpCheckCharacterStatusJump).u32v(2).u32v(6);
            return b.hole();
        });
    });
    EXPECT_EQ(marks, kJumped);

    // 20 maps to no bit, which the set takes as bit 0.
    player(2)->getConditions().set(0);
    Run([](ScriptAssembler& a) {
        // Five condition numbers follow the character. The spare ones repeat 1, which does no
        // harm, as clearing a bit twice is the same as clearing it once.
        a.op(evt::kOpClearCharacterConditions).u32v(2).u32v(20).u32v(6).u32v(1).u32v(1).u32v(1);
        End(a);
    });
    EXPECT_FALSE(player(2)->getConditions().test(0));
    EXPECT_FALSE(player(2)->getConditions().test(12));
    EXPECT_FALSE(player(2)->getConditions().test(3));

    // Slot 1 only (who 2), then all slots.
    Run([](ScriptAssembler& a) {
        // Who is a slot plus 1 here, with 0 for all slots, unlike the set command above, which
        // takes a character id or 15.
        a.op(evt::kOpSetConditionRecovery).u32v(2).u32v(1).u32v(1).u32v(1).u32v(1).u32v(1);
        End(a);
    });
    EXPECT_FALSE(player(1)->getConditions().test(3));
    EXPECT_TRUE(player(0)->getConditions().test(3));
    Run([](ScriptAssembler& a) {
        // Number 1 now stands second among the five, so its place in the list does not matter for
        // clearing bit 3.
        a.op(evt::kOpSetConditionRecovery).u32v(0).u32v(0).u32v(1).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    EXPECT_FALSE(player(0)->getConditions().test(3));
}

TEST_F(ConditionCommandsTest, ConditionNumbersOutsideTheTableAreFatal)
{
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     // 0xFFFFFFFF is -1 when read as signed, so a signed check against the upper
                     // end alone would let it through. The case after it puts 39 in the second
                     // place, behind a valid number, so checking just the first operand would not
                     // be enough.
                     a.op(evt::kOpSetConditionRecovery).u32v(0).u32v(0xFFFFFFFF).u32v(0).u32v(0).u32v(0).u32v(0);
                 }),
                 "invalid condition number");
    EXPECT_DEATH(Run([](ScriptAssembler& a) {
                     a.op(evt::kOpClearCharacterConditions).u32v(0).u32v(1).u32v(39).u32v(0).u32v(0).u32v(0);
                 }),
                 "invalid condition number");
}

}  // namespace
