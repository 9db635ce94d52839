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
    bool listIdle() const override { return true; }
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

class SelectorTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        orvtest::ScratchDataTreeTest::SetUp();
        struct Spec {
            u32 id;
            u16 flags;
            u8 type;
        };
        const Spec specs[] = {{kOneMonster, 0x0026, 0}, {kMonstersOnly, 0x0006, 0}, {kAllMonsters, 0x0006, 5}, {kHealOne, 0x0070, 3}, {kReviveAny, 0x0070, 3}};
        std::vector<orvtool::AbilityDesc> descs;
        for (const Spec& s : specs) {
            orvtool::AbilityDesc d;
            d.id = s.id;
            descs.push_back(d);
        }
        orvtool::Bytes table = orvtool::WriteAbilityTable(descs);
        for (u32 i = 0; i < std::size(specs); ++i) {
            table[44 * i + 38] = static_cast<u8>(specs[i].flags);
            table[44 * i + 39] = static_cast<u8>(specs[i].flags >> 8);
            table[44 * i + 40] = specs[i].type;
        }
        put("ability.bbd", table);
        orvtool::MagicDesc unused;
        unused.id = 4999;
        put("magic_parameter.bbd", orvtool::WriteMagicTable({unused}));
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

}  // namespace
}  // namespace targettest
