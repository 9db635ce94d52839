/*
 * Checks the rules that decide which fighters a battle action may reach and which targets it gets
 * by default, automatically or as a whole side. Each test runs on small ability and magic tables
 * that SetUp writes to a scratch data tree and loads into the shared AbilityData instance. The
 * tests then change the conditions of two party members and two monsters, call the selection
 * object or the static rules beneath it, and read the result from the action's target slots. The
 * tables must be written before the load, and a condition must be set before the call that should
 * see it.
 */
#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/battle/target/target_fixture.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/target/battle_target_selection.h"
#include "user/common/ability/ability_data.h"

namespace targettest {
namespace {

constexpr u32 kFight = 1;
constexpr s32 kRevive = 4006;
constexpr s32 kFire = 4010;
constexpr s32 kHeal = 4020;  // own side, no revival
constexpr u32 kReachFallen = 63;
constexpr s32 kAuto = 4040;  // one opponent when chosen; automatic types 5, 6 and 2
constexpr u32 kWhiteMagic = 6;

// Negative entries are empty slots and are dropped, so the result shows the order of the targets
// but not the gaps between them. A stale id in a later slot still appears, which lets a comparison
// with the full list catch it.
std::vector<s32> targetsOf(const btl::BattleAction& a)
{
    std::vector<s32> ids;
    for (s16 id : a.targets) {
        if (id >= 0) ids.push_back(id);
    }
    return ids;
}

// The rules as the battle rules reach them, over the ability and magic tables.
class SelectionTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        struct AbilityRow {
            u32 id;
            u16 targetFlags;
            u8 type;
        };
        const AbilityRow abilityRows[] = {{kFight, 0x0002, 0},
                              {static_cast<u32>(kRevive), 0x0030, 3},
                              {static_cast<u32>(kFire), 0x0006, 0},
                              {static_cast<u32>(kHeal), 0x0030, 0},
                              {static_cast<u32>(kAuto), 0x0076, 0}};
        std::vector<orvtool::AbilityDesc> descs;
        for (const AbilityRow& s : abilityRows) {
            orvtool::AbilityDesc d;
            d.id = s.id;
            d.flags = 1;
            d.allowed = ~0ull;
            if (s.id == static_cast<u32>(kAuto)) {
                d.variantA = 5;  // normal: all opponents
                d.variantB = 6;  // with ability 71 set: all of the own side
                d.variantC = 2;  // for the item commands: the user itself
            }
            descs.push_back(d);
        }
        // The target flags and type are patched into the written bytes. Records are 44 bytes long,
        // with the flags at 38 and 39, low byte first, and the type at 40. For kAuto, row 4, the
        // flags 0x0076 put 0x76 at 214 and 0 at 215, and the type goes to 216. Row i must describe
        // record i, so the two orders have to match.
        orvtool::Bytes table = orvtool::WriteAbilityTable(descs);
        for (u32 i = 0; i < std::size(abilityRows); ++i) {
            table[44 * i + 38] = static_cast<u8>(abilityRows[i].targetFlags);
            table[44 * i + 39] = static_cast<u8>(abilityRows[i].targetFlags >> 8);
            table[44 * i + 40] = abilityRows[i].type;
        }
        put("ability.bbd", table);
        orvtool::MagicDesc revive, fire;
        revive.id = kRevive;
        // The mask holds one bit per condition number; the 64-bit literal keeps the shift valid
        // for numbers above 31.
        revive.conditions = 1ull << btl::cond::kDeath;
        fire.id = kFire;
        // The monster test expects this school to come back as the action's command,
        // MagicSchoolCommand(1).
        fire.school = 1;
        orvtool::Bytes magic = orvtool::WriteMagicTable({revive, fire});
        // The index counts from the start of the table, so the revival has to stay first in the
        // list above.
        magic[20] = 1;  // the revival is a condition effect
        put("magic_parameter.bbd", magic);
        // Loading comes after both tables are in place, since the tests read their records through
        // this instance.
        common::AbilityData::instance().load();
        // The roster holds pointers to the fixture's own fighters, so a condition a test sets
        // later is seen without filling the roster again.
        for (s32 i = 0; i < 2; ++i) roster.party[i] = &party[i];
        for (s32 i = 0; i < 2; ++i) roster.monsters[i] = &monsters[i];
    }

    // Party ids start at 0 and monster ids at 5, so an expected id alone tells the side.
    Fighter party[2] = {{0, 0}, {1, 0}};
    Fighter monsters[2] = {{5, 1}, {6, 1}};
    Roster roster;
    // Declared after the roster because members are initialised in declaration order and this one
    // is built from it.
    btl::BattleTargetSelection selection{roster};
};

TEST_F(SelectionTest, CanTargetReadsTheAbilityRecords)
{
    party[1].conditions.set(btl::cond::kDeath);
    EXPECT_TRUE(selection.canTarget(party[0], party[1], kRevive));
    EXPECT_FALSE(selection.canTarget(party[0], party[1], kFight)) << "no own-side flag";
    EXPECT_FALSE(selection.canTarget(monsters[0], party[1], kFight)) << "dead, plain action";
    // The same user and command as the refusal above, but a living target, which ties that refusal
    // to the target's death.
    EXPECT_TRUE(selection.canTarget(monsters[0], party[0], kFight));
    EXPECT_FALSE(selection.canTarget(party[0], party[1], 999)) << "no record, no flags";
}

// An action's own command counts as it did when its target was chosen: command 63 reaches a
// fallen member with an ability that alone could not.
TEST_F(SelectionTest, CanTargetByCommandTakesTheActionsCommand)
{
    party[1].conditions.set(btl::cond::kDeath);
    EXPECT_FALSE(selection.canTarget(party[0], party[1], kHeal));
    EXPECT_FALSE(selection.canTargetByCommand(party[0], party[1], kHeal, kFight));
    EXPECT_TRUE(selection.canTargetByCommand(party[0], party[1], kHeal, kReachFallen));
    EXPECT_TRUE(selection.canTargetByCommand(party[0], party[0], kHeal, kFight)) << "a living member, any command";
}

TEST_F(SelectionTest, MonsterSetsUpAndTargetsBySpellAndDefault)
{
    btl::BattleAction action;
    ASSERT_TRUE(selection.setUpAction(monsters[0], action, kFire));
    EXPECT_EQ(action.command, MagicSchoolCommand(1));
    EXPECT_EQ(action.ability, static_cast<u32>(kFire));
    EXPECT_EQ(action.targets[0], 0) << "a monster's opponent default: the first party member";
    EXPECT_EQ(action.targetSide, 0);
    for (s32 listCommand : {4, 5, 6, 13, 18, 83}) EXPECT_FALSE(selection.setUpAction(monsters[0], action, listCommand));

    // The action still holds the single target from its set-up; the fill replaces it with both
    // members.
    ASSERT_TRUE(selection.targetAllPartySide(monsters[0], action));
    EXPECT_EQ(action.countTargets(), 2);
    btl::BattleAction fire;
    fire.init();
    fire.command = MagicSchoolCommand(1);
    fire.ability = kFire;
    fire.targets[3] = 1;  // left over: cleared first
    // With monster 6 stoned only 5 may remain. Had the old entry in slot 3 survived, the list
    // would read 5, 1.
    monsters[1].conditions.set(btl::cond::kStone);
    ASSERT_TRUE(selection.targetAllMonsterSide(party[0], fire));
    EXPECT_EQ(targetsOf(fire), std::vector<s32>{5}) << "a party user never targets a stoned monster";
    monsters[1].conditions.clear(btl::cond::kStone);
    s32 id = -1;
    // Stoning member 0 leaves member 1 as the one possible pick, so the expected id doesn't depend
    // on how the pick is made.
    party[0].conditions.set(btl::cond::kStone);
    ASSERT_TRUE(selection.pickOnPartySide(monsters[0], kFire, action, &id));
    EXPECT_EQ(id, 1);

    btl::BattleAction fight;
    fight.command = kFight;
    ASSERT_TRUE(selection.defaultTarget(party[1], fight, 0));
    EXPECT_EQ(fight.targets[0], 5);
}

// Automatic actions take the automatic target type: the item commands' (4 and 21) before the
// one for a user with ability 71 set, that before the normal one; the manual type serves the
// default targets only.
TEST_F(SelectionTest, AutomaticTargetsTakeTheTypeOfItemAbility71OrNormal)
{
    struct Case {
        const char* what;
        u32 command;
        bool allTogether;
        std::vector<s32> targets;
    };
    const Case cases[] = {
        {"normal: all opponents", kWhiteMagic, false, {5, 6}},
        {"ability 71: all of the own side", kWhiteMagic, true, {0, 1}},
        {"item command: the user itself", btl::target::kCommandItem, false, {1}},
        {"the item type before ability 71's", btl::target::kCommandItem, true, {1}},
        {"command 21 counts as an item command", btl::target::kCommandAutoItem, false, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for each case, so the ability set for one case doesn't carry over into the next.
        party[1].setAbility = c.allTogether ? btl::target::kAbilityAllTogether : 0;
        btl::BattleAction action;
        action.init();
        action.command = c.command;
        // The same record is reached through the ability field for magic and through the item
        // field for the item commands.
        if (c.command == kWhiteMagic) {
            action.ability = kAuto;
        } else {
            action.item = kAuto;
        }
        // The user is member 1, not 0, so a result of 1 means the user itself and can't be
        // mistaken for the first party member.
        ASSERT_TRUE(btl::BattleTargetRules::fillAutoTargets(roster, party[1], action));
        EXPECT_EQ(targetsOf(action), c.targets);
        EXPECT_EQ(action.targetSide, c.targets[0] >= 5 ? 1 : 0);
    }
    party[1].setAbility = 0;
    btl::BattleAction chosen;
    chosen.init();
    chosen.command = kWhiteMagic;
    chosen.ability = kAuto;
    ASSERT_TRUE(btl::BattleTargetRules::fillDefaultTargets(roster, party[1], chosen));
    EXPECT_EQ(targetsOf(chosen), std::vector<s32>{5}) << "the manual type: one opponent";
}

// The side fills for an effect keep only the fighters the effect may reach (the condition
// rules), where the plain side fills keep every valid fighter.
TEST_F(SelectionTest, SideFillsForAnEffectKeepOnlyTheFightersItMayReach)
{
    // Each call starts from a fresh action, so no targets carry over between fills. The flag
    // receives the rule's return value and describes the latest call only. The parameter named
    // monsters hides the fixture's array inside the lambda.
    auto fill = [this](bool monsters, BaseBattleCharacter& user, u32 command, s32 spell, bool* any) {
        btl::BattleAction action;
        action.init();
        action.command = command;
        action.ability = static_cast<u32>(spell);
        *any = monsters ? btl::BattleTargetRules::fillAllMonstersForEffect(roster, user, action)
                        : btl::BattleTargetRules::fillAllPartyForEffect(roster, user, action);
        return targetsOf(action);
    };
    bool any = false;
    party[1].conditions.set(btl::cond::kDeath);
    EXPECT_EQ(fill(false, party[0], kWhiteMagic, kHeal, &any), std::vector<s32>{0}) << "a plain heal skips the fallen";
    EXPECT_TRUE(any);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(fill(false, party[0], kWhiteMagic, kRevive, &any), (std::vector<s32>{0, 1})) << "a revival reaches them";

    monsters[1].conditions.set(btl::cond::kDeath);
    EXPECT_EQ(fill(true, monsters[0], kWhiteMagic, kHeal, &any), std::vector<s32>{5}) << "a monster's own side";
    EXPECT_EQ(fill(true, party[0], kWhiteMagic, kFire, &any), std::vector<s32>{5}) << "the other side";
    // Monster 6 is already dead, so stoning 5 leaves the fire nobody to reach: the list is empty
    // and the fill returns false.
    monsters[0].conditions.set(btl::cond::kStone);
    EXPECT_TRUE(fill(true, party[0], kWhiteMagic, kFire, &any).empty());
    EXPECT_FALSE(any) << "false when nobody qualifies";
}

}  // namespace
}  // namespace targettest
