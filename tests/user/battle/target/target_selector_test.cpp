#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_data_tree_test.h"
#include "tests/user/battle/target/target_fixture.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/target/battle_target_selector.h"
#include "user/battle/target/target_choice_hud.h"
#include "user/common/ability/ability_data.h"

namespace targettest {
namespace {

using btl::TargetChoiceHud;

// This frame's input set by the test (cleared after each update) and everything shown.
class FakeChoiceHud : public TargetChoiceHud {
public:
    bool buttonTriggered(s32 kind) const override { return buttons.count(kind) != 0; }
    bool padTriggered(s32 key) const override { return pads.count(key) != 0; }
    s32 listPick() const override { return pick; }
    bool tapped() const override { return tap; }
    s32 fighterPick() const override { return fighter; }
    s32 gesture() const override { return swipe; }
    bool listIdle() const override { return idle; }
    void playSound(s32 s) override { sounds.push_back(s); }
    void setHighlight(s32 id, s32 h) override { highlight[id] = h; }
    void hideAllHandCursors() override { ++hides; }
    void showTargetList(s32 mode, const s32* ids, const bool*, s32 count, s32) override
    {
        listMode = mode;
        list.assign(ids, ids + count);
    }
    void setButtons(s32, bool side, bool all) override
    {
        sideAllowed = side;
        allAllowed = all;
    }
    void setAllMarker(bool on) override { marker = on; }
    void removeButtons() override { ++removals; }
    void showPartyGauges(bool, bool) override {}
    void resetStatus() override { ++resets; }
    s32 battleLayout() const override { return layout; }

    void clearInput()
    {
        buttons.clear();
        pads.clear();
        pick = -1;
        tap = false;
        fighter = -1;
        swipe = 0;
    }

    std::set<s32> buttons, pads;
    s32 pick = -1;
    bool tap = false;
    s32 fighter = -1;
    s32 swipe = 0;
    s32 layout = 0;
    bool idle = true;
    std::vector<s32> sounds;
    s32 highlight[11] = {};
    int hides = 0, removals = 0, resets = 0;
    s32 listMode = -1;
    std::vector<s32> list;
    bool sideAllowed = false, allAllowed = false, marker = false;
};

constexpr u32 kOneMonster = 1;      // type 0, both sides may be reached one at a time
constexpr u32 kMonstersOnly = 2;    // type 0, monsters only
constexpr u32 kAllMonsters = 3;     // type 5, narrowable
constexpr u32 kHealOne = 7;         // type 3
constexpr u32 kReviveAny = 63;      // type 3, the command that may reach the fallen
constexpr u32 kEveryone = 8;        // type 8, every fighter of both sides
constexpr u32 kAllPartyNarrow = 11; // type 6, narrowable
constexpr u32 kWhiteMagic = 6;
constexpr u32 kGuardOthers = 4030;  // type 3 spell whose magic record skips its caster (bit 2)
constexpr u32 kGuardAnyone = 4031;  // the same spell without that bit
constexpr u32 kSoften = 4032;       // type 3 recovery spell that cures conditions 3 and 9
constexpr u32 kRaise = 4033;        // type 3 recovery spell that cures condition 9 only
constexpr u32 kAllMonstersFixed = 12;  // type 5, not narrowable
constexpr u32 kSelfOrFoe = 14;         // type 2: the user itself or one monster

class SelectorTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        struct AbilityRow {
            u32 id;
            u16 flags;
            u8 type;
        };
        const AbilityRow abilityRows[] = {{kOneMonster, 0x0026, 0},   {kMonstersOnly, 0x0006, 0}, {kAllMonsters, 0x0006, 5},
                              {kHealOne, 0x0070, 3},      {kReviveAny, 0x0070, 3},    {kEveryone, 0x0110, 8},
                              {kGuardOthers, 0x0030, 3},  {kGuardAnyone, 0x0030, 3}, {kAllPartyNarrow, 0x0070, 6},
                              {kSoften, 0x0070, 3},       {kRaise, 0x0070, 3},       {kAllMonstersFixed, 0x0004, 5},
                              {kSelfOrFoe, 0x0012, 2}};
        std::vector<orvtool::AbilityDesc> descs;
        for (const AbilityRow& s : abilityRows) {
            orvtool::AbilityDesc d;
            d.id = s.id;
            descs.push_back(d);
        }
        orvtool::Bytes table = orvtool::WriteAbilityTable(descs);
        for (u32 i = 0; i < std::size(abilityRows); ++i) {
            table[44 * i + 38] = static_cast<u8>(abilityRows[i].flags);
            table[44 * i + 39] = static_cast<u8>(abilityRows[i].flags >> 8);
            table[44 * i + 40] = abilityRows[i].type;
        }
        put("ability.bbd", table);
        orvtool::MagicDesc unused, guardOthers, guardAnyone, soften, raise;
        unused.id = 4999;
        guardOthers.id = kGuardOthers;
        guardOthers.flags = 0x04;
        guardAnyone.id = kGuardAnyone;
        soften.id = kSoften;
        soften.kind = 1;
        soften.conditions = (1ull << btl::cond::kStone) | (1ull << btl::cond::kDeath);
        raise.id = kRaise;
        raise.kind = 1;
        raise.conditions = 1ull << btl::cond::kDeath;
        put("magic_parameter.bbd", orvtool::WriteMagicTable({unused, guardOthers, guardAnyone, soften, raise}));
        common::AbilityData::instance().load();
        for (s32 i = 0; i < 4; ++i) roster.party[i] = &party[i];
        for (s32 i = 0; i < 3; ++i) roster.monsters[i] = &monsters[i];
        monsters[0].placement = 1;
        monsters[1].placement = 0;
    }
    bool begin(u32 command, bool remember = true)
    {
        action.init();
        action.command = command;
        return selector.begin(roster, party[0], action, remember);
    }
    bool beginSpell(u32 spell)
    {
        action.init();
        action.command = kWhiteMagic;
        action.ability = spell;
        return selector.begin(roster, party[0], action, true);
    }
    bool frame()
    {
        const bool done = selector.update();
        hud.clearInput();
        return done;
    }
    std::vector<s32> targets() const
    {
        std::vector<s32> ids;
        for (s16 id : action.targets) {
            if (id >= 0) ids.push_back(id);
        }
        return ids;
    }

    Fighter party[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Fighter monsters[3] = {{5, 1}, {6, 1}, {7, 1}};
    Roster roster;
    FakeChoiceHud hud;
    btl::BattleTargetSelector selector{hud};
    btl::BattleAction action;
};

TEST_F(SelectorTest, BeginsOnTheDefaultMonsterWithItsListAndButtons)
{
    ASSERT_TRUE(begin(kMonstersOnly));
    EXPECT_EQ(selector.mode, 2);
    EXPECT_EQ(targets(), std::vector<s32>{6});
    EXPECT_EQ(hud.list, (std::vector<s32>{5, 6, 7, 100}));
    EXPECT_FALSE(hud.sideAllowed) << "no party member may be targeted";
    EXPECT_TRUE(hud.allAllowed);
    EXPECT_EQ(hud.highlight[6], TargetChoiceHud::kSteady);
    EXPECT_TRUE(monsters[1].isBattleFlag(btl::BattleTargetSelector::kFlagHighlight));
}

TEST_F(SelectorTest, OneAllSwitchAndBack)
{
    ASSERT_TRUE(begin(kAllMonsters));
    EXPECT_EQ(selector.mode, 3) << "narrowable all starts as all with two or more alive";
    EXPECT_EQ(targets(), (std::vector<s32>{5, 6, 7}));
    EXPECT_TRUE(hud.marker);
    hud.pads.insert(TargetChoiceHud::kPadRight);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 2) << "RIGHT in mode 3 narrows to one";
    EXPECT_EQ(targets(), std::vector<s32>{5});
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundBack);
    EXPECT_FALSE(hud.marker);
    hud.buttons.insert(TargetChoiceHud::kButtonAll);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 3);
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundCursor);
    EXPECT_EQ(hud.highlight[5], TargetChoiceHud::kBlinking);

    // With one monster alive the all switch is refused.
    monsters[0].conditions.set(btl::cond::kDeath);
    monsters[2].conditions.set(btl::cond::kDeath);
    ASSERT_TRUE(begin(kMonstersOnly));
    hud.buttons.insert(TargetChoiceHud::kButtonAll);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 2);
    EXPECT_EQ(targets(), std::vector<s32>{6});

    hud.buttons.insert(TargetChoiceHud::kButtonBack);
    EXPECT_TRUE(frame());
    EXPECT_EQ(selector.settled, 0);
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundBack);
    EXPECT_GE(hud.resets, 1);
}

TEST_F(SelectorTest, SideSwitchRemembersEachSide)
{
    ASSERT_TRUE(begin(kOneMonster));
    EXPECT_TRUE(hud.sideAllowed);
    hud.fighter = 7;
    EXPECT_FALSE(frame());
    EXPECT_EQ(targets(), std::vector<s32>{7}) << "a tap on a fighter selects it";
    hud.buttons.insert(TargetChoiceHud::kButtonSide);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 0);
    EXPECT_EQ(targets(), std::vector<s32>{1}) << "the party default (the user needs 0x10)";
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundCursor);
    hud.pads.insert(TargetChoiceHud::kPadL);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 2);
    EXPECT_EQ(targets(), std::vector<s32>{7}) << "the monster remembered for this side";
}

TEST_F(SelectorTest, SettlingKeepsTheFirstTargetAndIsRememberedForAPair)
{
    ASSERT_TRUE(begin(kMonstersOnly));
    hud.pick = 7;
    EXPECT_FALSE(frame());
    EXPECT_EQ(targets(), std::vector<s32>{7}) << "another id moves the target";
    hud.pick = 7;
    EXPECT_TRUE(frame()) << "the current target confirms";
    EXPECT_EQ(selector.settled, 1);
    EXPECT_EQ(action.targetSide, 1);
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundConfirm);
    EXPECT_EQ(hud.removals, 1);
    selector.end();

    ASSERT_TRUE(begin(kMonstersOnly, false));
    EXPECT_EQ(targets(), std::vector<s32>{7}) << "the last choice restored";

    ASSERT_TRUE(begin(kAllMonsters));
    hud.tap = true;
    EXPECT_TRUE(frame());
    EXPECT_EQ(targets(), (std::vector<s32>{5, 6, 7}));
    ASSERT_TRUE(begin(kAllMonsters, false));
    EXPECT_EQ(selector.mode, 3) << "an all choice comes back as all";
}

// Confirming needs a target the action is allowed to reach, not only a valid one: an
// ordinary heal on a fallen member (condition 9) is refused with the refusal sound and the
// choice goes on; command 63 on the same member settles.
TEST_F(SelectorTest, ConfirmingAFallenMemberNeedsAnActionAllowedToReachIt)
{
    party[2].conditions.set(btl::cond::kDeath);
    ASSERT_TRUE(begin(kHealOne));
    hud.pick = 2;
    EXPECT_FALSE(frame());
    ASSERT_EQ(targets(), std::vector<s32>{2}) << "the fallen member is listed and may be pointed at";
    hud.pick = 2;
    EXPECT_FALSE(frame()) << "its confirmation is refused";
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundRefuse);
    EXPECT_EQ(targets(), std::vector<s32>{2}) << "a refusal never changes the selection";
    EXPECT_EQ(hud.removals, 0);
    hud.pick = 1;
    EXPECT_FALSE(frame());
    hud.pick = 1;
    EXPECT_TRUE(frame()) << "a living member confirms";
    EXPECT_EQ(selector.settled, 1);
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundConfirm);
    selector.end();

    ASSERT_TRUE(begin(kReviveAny));
    hud.pick = 2;
    EXPECT_FALSE(frame());
    hud.pick = 2;
    EXPECT_TRUE(frame()) << "command 63 may reach the fallen";
    EXPECT_EQ(selector.settled, 1);
    EXPECT_EQ(targets(), std::vector<s32>{2});
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundConfirm);
}

TEST_F(SelectorTest, LosingEveryTargetBacksOutAndSettlingWithoutOneHalts)
{
    ASSERT_TRUE(begin(kMonstersOnly));
    monsters[1].active = 0;
    EXPECT_TRUE(frame());
    EXPECT_EQ(selector.settled, 0);

    ASSERT_TRUE(begin(kMonstersOnly));
    action.clearTargets();
    EXPECT_DEATH(selector.settle(), "ターゲットが設定されていません");
}

TEST_F(SelectorTest, PartyChoiceFindsAMissingTargetByLayout)
{
    ASSERT_TRUE(begin(kHealOne));
    EXPECT_EQ(selector.mode, 0);
    action.clearTargets();
    hud.layout = 1;
    EXPECT_FALSE(frame());
    EXPECT_EQ(targets(), std::vector<s32>{3}) << "layout 1 searches from the last slot";
    EXPECT_EQ(hud.list, (std::vector<s32>{0, 1, 2, 3, 100}));
}

// In a party choice without a current target, the first alive member of the layout's search
// is chosen; a spell whose magic record has bit 2 then steps off its caster to the next slot
// (after slot 4 comes slot 0) whose member is a valid target, with the cursor sound.
TEST_F(SelectorTest, AMissingPartyTargetStepsOffTheCasterForASpellThatSkipsIt)
{
    struct Case {
        const char* what;
        u32 spell;
        s32 layout;
        bool casterInLastSlot;  // slots 0-2 hold members 1-3, slot 4 the caster
        std::vector<s32> jumping;
        s32 target;
        bool cursorSound;
    };
    const Case cases[] = {
        {"the next slot", kGuardOthers, 0, false, {}, 1, true},
        {"a spell without the bit stays on its caster", kGuardAnyone, 0, false, {}, 0, false},
        {"a jumping member is passed over", kGuardOthers, 0, false, {1}, 2, true},
        {"after slot 4 comes slot 0", kGuardOthers, 1, true, {}, 1, true},
        {"nobody else valid: the caster, silently", kGuardOthers, 0, false, {1, 2, 3}, 0, false},
        {"layout 1 starts on the last member, not the caster: no step", kGuardOthers, 1, false, {}, 3, false},
        {"another layout chooses nobody before the step: the first alive", kGuardOthers, 2, false, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Fighter& f : party) f.clearBattleFlag(btl::flag::kJumping);
        for (s32 id : c.jumping) party[id].setBattleFlag(btl::flag::kJumping);
        for (s32 i = 0; i < 5; ++i) roster.party[i] = i < 4 ? &party[i] : nullptr;
        if (c.casterInLastSlot) {
            roster.party[0] = &party[1];
            roster.party[1] = &party[2];
            roster.party[2] = &party[3];
            roster.party[3] = nullptr;
            roster.party[4] = &party[0];
        }
        ASSERT_TRUE(beginSpell(c.spell));
        ASSERT_EQ(selector.mode, 0);
        action.clearTargets();
        hud.layout = c.layout;
        hud.sounds.clear();
        EXPECT_FALSE(frame());
        EXPECT_EQ(targets(), std::vector<s32>{c.target});
        EXPECT_EQ(hud.sounds, c.cursorSound ? std::vector<s32>{TargetChoiceHud::kSoundCursor} : std::vector<s32>{});
        selector.end();
    }
}

// A party choice without a current target, for an action that may reach the fallen: the first
// member (slot order, not the layout's) under condition 3 when the action may reach it, even
// with a member under condition 9 before it; else the first under condition 9; members that
// jump (battle flag 21) or stand under condition 25 are passed over; with nobody fallen, the
// first alive member from slot 0.
TEST_F(SelectorTest, AMissingPartyTargetPrefersTheStonedToTheFallen)
{
    struct Member {
        s32 id;
        std::vector<s32> conditions;
        bool jumping;
    };
    struct Case {
        const char* what;
        u32 spell;
        std::vector<Member> members;
        s32 target;
    };
    const Case cases[] = {
        {"stone before death", kSoften, {{1, {btl::cond::kDeath}, false}, {2, {btl::cond::kStone}, false}}, 2},
        {"death only", kRaise, {{1, {btl::cond::kDeath}, false}, {2, {btl::cond::kStone}, false}}, 1},
        {"jumping or stopped members are passed over", kSoften,
         {{1, {btl::cond::kStone}, true},
          {2, {btl::cond::kStone, btl::cond::kStop}, false},
          {3, {btl::cond::kStone}, false}},
         3},
        {"the stone set alone: a fallen member is not taken", kSoften, {{1, {btl::cond::kDeath}, false}}, 0},
        {"nobody fallen: the first alive from slot 0", kRaise, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Fighter& f : party) {
            f.conditions.clearAll();
            f.clearBattleFlag(btl::flag::kJumping);
        }
        for (const Member& m : c.members) {
            for (s32 n : m.conditions) party[m.id].conditions.set(n);
            if (m.jumping) party[m.id].setBattleFlag(btl::flag::kJumping);
        }
        ASSERT_TRUE(beginSpell(c.spell));
        ASSERT_EQ(selector.mode, 0);
        action.clearTargets();
        hud.layout = 1;
        EXPECT_FALSE(frame());
        EXPECT_EQ(targets(), std::vector<s32>{c.target});
        selector.end();
    }
}

// An all choice confirms by its all entry or by a tap with no entry picked; a picked fighter
// narrows the choice to it, even with a tap in the same frame, and only when the action may
// be narrowed.
TEST_F(SelectorTest, AnAllChoiceConfirmsByItsEntryOrATapAndNarrowsOnlyWhenItMay)
{
    ASSERT_TRUE(begin(kAllMonsters));
    ASSERT_EQ(selector.mode, 3);
    hud.pick = 6;
    hud.tap = true;
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 2);
    EXPECT_EQ(targets(), std::vector<s32>{6});
    EXPECT_EQ(hud.sounds, std::vector<s32>{TargetChoiceHud::kSoundCursor});
    EXPECT_FALSE(hud.marker);
    selector.end();

    ASSERT_TRUE(begin(kAllMonsters));
    hud.pick = TargetChoiceHud::kAllEntry;
    EXPECT_TRUE(frame());
    EXPECT_EQ(selector.settled, 1);
    EXPECT_EQ(targets(), (std::vector<s32>{5, 6, 7}));
    selector.end();

    hud.sounds.clear();
    ASSERT_TRUE(begin(kAllMonstersFixed));
    ASSERT_EQ(selector.mode, 3);
    hud.pick = 6;
    hud.tap = true;
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 3);
    EXPECT_EQ(targets(), (std::vector<s32>{5, 6, 7}));
    EXPECT_TRUE(hud.sounds.empty());
    hud.tap = true;
    EXPECT_TRUE(frame());
    EXPECT_EQ(selector.settled, 1);
    EXPECT_EQ(targets(), (std::vector<s32>{5, 6, 7}));
}

// The side button brings back the target remembered for the other side while it may still be
// targeted, else that side's first valid fighter.
TEST_F(SelectorTest, TheSideButtonTakesBackARememberedTargetOnlyWhileItIsValid)
{
    ASSERT_TRUE(begin(kOneMonster));
    ASSERT_EQ(targets(), std::vector<s32>{6});
    hud.buttons.insert(TargetChoiceHud::kButtonSide);
    EXPECT_FALSE(frame());
    ASSERT_EQ(selector.mode, 0);
    ASSERT_EQ(targets(), std::vector<s32>{1});
    hud.pick = 2;
    EXPECT_FALSE(frame());
    ASSERT_EQ(targets(), std::vector<s32>{2});
    hud.buttons.insert(TargetChoiceHud::kButtonSide);
    EXPECT_FALSE(frame());
    EXPECT_EQ(targets(), std::vector<s32>{6});
    party[2].setBattleFlag(btl::flag::kJumping);
    hud.buttons.insert(TargetChoiceHud::kButtonSide);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 0);
    EXPECT_EQ(targets(), std::vector<s32>{1}) << "the remembered member jumps: the side's first valid one";
}

// Where the side switch is not allowed the side button, the L pad and a swipe toward the other
// side do nothing: an action on monsters only, and one whose party choice is the user alone
// (the cursor hint) even with monsters to reach.
TEST_F(SelectorTest, TheSideSwitchIsRefusedWhereItIsNotAllowed)
{
    struct Case {
        u32 command;
        s32 mode;
        s32 target;
        s32 swipe;  // toward the other side
    } cases[] = {
        {kMonstersOnly, 2, 6, TargetChoiceHud::kGestureToParty},
        {kSelfOrFoe, 0, 0, TargetChoiceHud::kGestureToMonsters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        hud.sounds.clear();
        ASSERT_TRUE(begin(c.command));
        ASSERT_EQ(selector.mode, c.mode);
        ASSERT_EQ(targets(), std::vector<s32>{c.target});
        EXPECT_FALSE(hud.sideAllowed);
        hud.buttons.insert(TargetChoiceHud::kButtonSide);
        EXPECT_FALSE(frame());
        hud.pads.insert(TargetChoiceHud::kPadL);
        EXPECT_FALSE(frame());
        hud.swipe = c.swipe;
        EXPECT_FALSE(frame());
        EXPECT_EQ(selector.mode, c.mode);
        EXPECT_EQ(targets(), std::vector<s32>{c.target});
        EXPECT_TRUE(hud.sounds.empty());
        selector.end();
    }
}

// A swipe toward the other side switches to it: to the party's first valid member (the party
// may not be taken together here), and back to every monster (all may be chosen together); a
// swipe toward the side already shown does nothing.
TEST_F(SelectorTest, ASwipeTowardTheOtherSideTakesItsDefaultOrTheWholeSide)
{
    ASSERT_TRUE(begin(kOneMonster));
    ASSERT_EQ(selector.mode, 2);
    hud.swipe = TargetChoiceHud::kGestureToMonsters;
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 2);
    EXPECT_EQ(targets(), std::vector<s32>{6});
    EXPECT_TRUE(hud.sounds.empty());
    hud.swipe = TargetChoiceHud::kGestureToParty;
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 0);
    EXPECT_EQ(targets(), std::vector<s32>{1});
    EXPECT_EQ(hud.sounds, std::vector<s32>{TargetChoiceHud::kSoundCursor});
    hud.swipe = TargetChoiceHud::kGestureToParty;
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 0);
    hud.swipe = TargetChoiceHud::kGestureToMonsters;
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 3);
    EXPECT_EQ(targets(), (std::vector<s32>{5, 6, 7}));
    EXPECT_TRUE(hud.marker);
}

// Every fighter of both sides (type 8) is a fixed choice: nothing moves it, a tap or a list
// pick confirms it and back leaves it.
TEST_F(SelectorTest, AFixedChoiceConfirmsByTapOrPickAndBacksOut)
{
    ASSERT_TRUE(begin(kEveryone));
    EXPECT_EQ(selector.mode, 5);
    EXPECT_EQ(targets(), (std::vector<s32>{0, 1, 2, 3, 5, 6, 7}));
    hud.pads.insert(TargetChoiceHud::kPadRight);
    hud.fighter = 6;
    EXPECT_FALSE(frame()) << "pads and a fighter pick neither move nor end a fixed choice";
    EXPECT_EQ(selector.mode, 5);
    EXPECT_EQ(targets(), (std::vector<s32>{0, 1, 2, 3, 5, 6, 7}));
    hud.tap = true;
    EXPECT_TRUE(frame());
    EXPECT_EQ(selector.settled, 1);
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundConfirm);
    EXPECT_EQ(targets(), (std::vector<s32>{0, 1, 2, 3, 5, 6, 7})) << "an all choice keeps every target";
    selector.end();

    ASSERT_TRUE(begin(kEveryone));
    hud.pick = TargetChoiceHud::kAllEntry;
    EXPECT_TRUE(frame());
    EXPECT_EQ(selector.settled, 1);
    selector.end();

    ASSERT_TRUE(begin(kEveryone));
    const int hidesBefore = hud.hides, resetsBefore = hud.resets;
    hud.buttons.insert(TargetChoiceHud::kButtonBack);
    EXPECT_TRUE(frame());
    EXPECT_EQ(selector.settled, 0);
    ASSERT_FALSE(hud.sounds.empty());
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundBack);
    EXPECT_EQ(hud.hides, hidesBefore + 1);
    EXPECT_EQ(hud.resets, resetsBefore + 1);
}

// The all choices at their thresholds: two monsters alive may be taken together, and so may two
// valid party members; a narrowable all-party action starts as all with exactly two members
// alive and, for a pair's second spell, comes back as all with two alive.
TEST_F(SelectorTest, TwoOfASideAreEnoughForAnAllChoice)
{
    monsters[2].conditions.set(btl::cond::kDeath);
    ASSERT_TRUE(begin(kMonstersOnly));
    EXPECT_TRUE(hud.allAllowed);
    hud.buttons.insert(TargetChoiceHud::kButtonAll);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 3);
    EXPECT_EQ(targets(), (std::vector<s32>{5, 6}));
    selector.end();

    roster.party[2] = nullptr;
    roster.party[3] = nullptr;
    ASSERT_TRUE(begin(kHealOne));
    ASSERT_EQ(selector.mode, 0);
    hud.buttons.insert(TargetChoiceHud::kButtonAll);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 1);
    EXPECT_EQ(targets(), (std::vector<s32>{0, 1}));
    selector.end();

    ASSERT_TRUE(begin(kAllPartyNarrow));
    EXPECT_EQ(selector.mode, 1);
    EXPECT_EQ(targets(), (std::vector<s32>{0, 1}));
    EXPECT_TRUE(hud.marker);
    hud.tap = true;
    EXPECT_TRUE(frame());
    EXPECT_EQ(selector.settled, 1);
    selector.end();
    ASSERT_TRUE(begin(kAllPartyNarrow, false));
    EXPECT_EQ(selector.mode, 1) << "the last all choice comes back with two alive";
    EXPECT_EQ(targets(), (std::vector<s32>{0, 1}));
    selector.end();

    party[1].conditions.set(btl::cond::kDeath);
    ASSERT_TRUE(begin(kAllPartyNarrow));
    EXPECT_EQ(selector.mode, 0) << "one alive: a single choice";
}

// In a single choice a tap on a fighter moves the target with the cursor sound, and a tap on
// no fighter confirms the current one.
TEST_F(SelectorTest, ATapMovesOrConfirms)
{
    ASSERT_TRUE(begin(kMonstersOnly));
    hud.fighter = 7;
    EXPECT_FALSE(frame());
    EXPECT_EQ(targets(), std::vector<s32>{7});
    EXPECT_EQ(hud.sounds, std::vector<s32>{TargetChoiceHud::kSoundCursor});
    hud.tap = true;
    EXPECT_TRUE(frame());
    EXPECT_EQ(selector.settled, 1);
    EXPECT_EQ(targets(), std::vector<s32>{7});
    EXPECT_EQ(hud.sounds.back(), TargetChoiceHud::kSoundConfirm);
}

// The pad and the swipe wait while the target list scrolls; the pad's side switch needs a valid
// target on the other side.
TEST_F(SelectorTest, PadAndSwipeWaitForTheScrollingListAndTheSideSwitchNeedsATarget)
{
    ASSERT_TRUE(begin(kOneMonster));
    ASSERT_EQ(selector.mode, 2);
    ASSERT_TRUE(hud.sideAllowed);
    ASSERT_TRUE(hud.allAllowed);
    hud.idle = false;
    hud.pads.insert(TargetChoiceHud::kPadLeft);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 2) << "no all switch while the list scrolls";
    hud.swipe = TargetChoiceHud::kGestureToParty;
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 2) << "no swipe while the list scrolls";
    hud.idle = true;
    hud.pads.insert(TargetChoiceHud::kPadLeft);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 3);
    selector.end();

    ASSERT_TRUE(begin(kOneMonster));
    for (s32 i = 1; i < 4; ++i) party[i].setBattleFlag(btl::flag::kJumping);
    hud.pads.insert(TargetChoiceHud::kPadL);
    EXPECT_FALSE(frame());
    EXPECT_EQ(selector.mode, 2) << "nobody to choose on the party side";
    EXPECT_EQ(targets(), std::vector<s32>{6});
}

}  // namespace
}  // namespace targettest
