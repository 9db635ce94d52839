// The target choice over the real battle HUD: the target list of each mode in its table with
// the selected fighter under the cursor, a list pick read once a frame, hand cursors on the
// fighters, and the pad and button input it reads.
#include "user/battle/target/hud_link/battle_2d_target_hud.h"

#include <gtest/gtest.h>

#include "tests/user/battle/hud/core/hud_fixture.h"
#include "user/battle/hud/touch/battle_touch_gesture.h"
#include "user/menu/touch_widget_mng.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace {

using btl::TargetChoiceHud;
using hudtest::FakeRoster;

class TargetHudTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        roster.party[0] = FakeRoster::Player(0);
        roster.names[0] = "Ardyn";
        roster.monsters[0] = FakeRoster::Monster(5, 70001);
        roster.monsters[1] = FakeRoster::Monster(6, 70002);
        roster.monsters[1].screenX = 120;
        roster.monsters[1].screenY = 90;
        hud = &makeHud();
    }
    btl::Battle2D* hud = nullptr;
    btl::Battle2DTargetHud target{roster};
};

TEST_F(TargetHudTest, EachModeListsItsSideWithTheSelectedFighterUnderTheCursor)
{
    const s32 monsters[] = {5, 6};
    const bool allowed[] = {true, true};
    target.showTargetList(2, monsters, allowed, 2, 6);
    EXPECT_EQ(hud->lists.list.table, btl::Battle2DTargetHud::kMonsterTable);
    ASSERT_EQ(hud->lists.list.shownCount(), 2);
    EXPECT_EQ(hud->lists.list.idAt(hud->lists.list.cursor), 6);
    EXPECT_EQ(hud->lists.selectIndex, hud->lists.list.cursor);

    const s32 party[] = {0};
    target.showTargetList(0, party, allowed, 1, 0);
    EXPECT_EQ(hud->lists.list.table, btl::Battle2DTargetHud::kPartyTable);
    EXPECT_EQ(hud->lists.list.idAt(0), 0);

    const s32 all[] = {TargetChoiceHud::kAllEntry};
    target.showTargetList(3, all, allowed, 1, TargetChoiceHud::kAllEntry);
    EXPECT_EQ(hud->lists.list.table, btl::Battle2DTargetHud::kMonsterTable);
    ASSERT_EQ(hud->lists.list.shownCount(), 1);
    EXPECT_EQ(hud->lists.list.idAt(0), TargetChoiceHud::kAllEntry);
}

TEST_F(TargetHudTest, AListPickIsReadOnceAFrame)
{
    const s32 monsters[] = {5, 6};
    const bool allowed[] = {true, true};
    target.showTargetList(2, monsters, allowed, 2, 5);
    const u16 decide = static_cast<u16>(CTouchWidgetMng::instance().decideKeyMask);
    Frame(decide);
    EXPECT_EQ(target.listPick(), -1);  // a key decides on its release
    EXPECT_FALSE(target.buttonTriggered(TargetChoiceHud::kButtonBack)) << "the decide key is no back key";
    target.newFrame();
    Frame(0);
    EXPECT_EQ(target.listPick(), 5);
    EXPECT_EQ(target.listPick(), 5) << "the second question of the frame";
    target.newFrame();
    Frame(0);
    EXPECT_EQ(target.listPick(), -1);
}

TEST_F(TargetHudTest, HighlightsBlinkOrStayOnTheFightersHandCursor)
{
    const u8 cursor = btl::Battle2DTargetHud::kHandCursorBase + 6;
    target.setHighlight(6, TargetChoiceHud::kBlinking);
    EXPECT_EQ(hud->cursorActive[cursor], 1);
    EXPECT_EQ(hud->cursorBlink[cursor], 1);
    target.setHighlight(6, TargetChoiceHud::kSteady);
    EXPECT_EQ(hud->cursorActive[cursor], 1);
    EXPECT_EQ(hud->cursorBlink[cursor], 0);
    target.setHighlight(6, TargetChoiceHud::kHidden);
    EXPECT_EQ(hud->cursorActive[cursor], 0);
    target.setHighlight(11, TargetChoiceHud::kSteady);  // no fighter id: nothing happens
}

// While party members are chosen an ability may ask for their HP gauges (warning cell at a
// quarter or less) or MP gauges (always the flat cell), one under each present member.
TEST_F(TargetHudTest, PartyGaugesShowHpOrMpUnderThePresentMembers)
{
    roster.party[0].screenX = 100;
    roster.party[0].screenY = 150;
    roster.party[0].hp = 25;
    roster.party[0].maxHp = 100;
    roster.party[0].mp = 30;
    roster.party[0].maxMp = 40;
    roster.party[1] = FakeRoster::Player(1, false);  // not present
    roster.party[2] = FakeRoster::Player(2);
    roster.party[2].hp = 26;
    roster.party[2].maxHp = 100;
    struct Row {
        bool hp, mp;
        u32 cell0, cell2;  // 0: inactive
    };
    for (const Row r : {Row{true, false, 25, 23}, Row{false, true, 26, 26}, Row{true, true, 25, 23}, Row{false, false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << r.hp << r.mp);
        target.showPartyGauges(r.hp, r.mp);
        EXPECT_EQ(hud->hpGauge[0].active, r.cell0 != 0);
        EXPECT_EQ(hud->hpGauge[1].active, 0) << "absent member";
        EXPECT_EQ(hud->hpGauge[2].active, r.cell2 != 0);
        EXPECT_EQ(hud->hpGauge[3].active, 0) << "empty slot";
        if (r.cell0) {
            EXPECT_EQ(hud->hpGauge[0].barCell(), r.cell0);
        }
        if (r.cell2) {
            EXPECT_EQ(hud->hpGauge[2].barCell(), r.cell2);
        }
    }
    target.showPartyGauges(true, false);
    // Centred 16 points below the member's screen point (the gauge's left edge 16 to the left).
    EXPECT_EQ(hud->hpGauge[0].bar.position[0] >> 12, 100 - 16);
    EXPECT_EQ(hud->hpGauge[0].bar.position[1] >> 12, 150 + btl::Battle2DTargetHud::kGaugeDrop);
}

TEST_F(TargetHudTest, PadKeysAndTheBackKey)
{
    struct Row {
        u16 pad;
        bool l, left, right, back;
    };
    const u16 cancel = static_cast<u16>(CTouchWidgetMng::instance().cancelKeyMask);
    for (const Row& r : {Row{ds::kPadL, true, false, false, false}, Row{ds::kPadLeft, false, true, false, false},
                         Row{ds::kPadRight, false, false, true, false}, Row{cancel, false, false, false, true}}) {
        Frame(0);
        Frame(r.pad);
        EXPECT_EQ(target.padTriggered(TargetChoiceHud::kPadL), r.l) << r.pad;
        EXPECT_EQ(target.padTriggered(TargetChoiceHud::kPadLeft), r.left) << r.pad;
        EXPECT_EQ(target.padTriggered(TargetChoiceHud::kPadRight), r.right) << r.pad;
        EXPECT_EQ(target.buttonTriggered(TargetChoiceHud::kButtonBack), r.back) << r.pad;
    }
}

// The list counts as idle only while it does not scroll: a drag that moves the cursor below
// the frame starts a scroll of three frames, after which the list is idle again.
TEST_F(TargetHudTest, TheListIsIdleOnlyWhileItDoesNotScroll)
{
    const s32 monsters[] = {5, 6, 7, 8, 9, 10};
    const bool allowed[] = {true, true, true, true, true, true};
    target.showTargetList(2, monsters, allowed, 6, 5);
    EXPECT_TRUE(target.listIdle());
    int swipes = 0;
    while (target.listIdle() && swipes < 6) {
        hud->gesture.clear();
        hud->gesture.setFlag(btl::kGesturePulse3, 1);
        hud->gesture.setFlag(btl::kGestureLatchedDown, 1);
        ASSERT_TRUE(hud->swipeSelectList()) << "the drag moves the cursor";
        ++swipes;
    }
    ASSERT_FALSE(target.listIdle()) << "the cursor never left the frame";
    EXPECT_GT(swipes, 1) << "the rows first reached stay inside the frame";
    hud->gesture.clear();
    hud->swipeSelectList();
    EXPECT_FALSE(target.listIdle()) << "second frame of the scroll";
    hud->swipeSelectList();
    EXPECT_TRUE(target.listIdle()) << "the scroll's third frame ends it";
}

// The all marker is asked for on the choice buttons (group 1), where the HUD places none; the
// battle layout is the battle parameters' party layout.
TEST_F(TargetHudTest, TheAllMarkerPlacesNoWidgetAndTheLayoutIsTheParties)
{
    target.setAllMarker(true);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(btl::Battle2DTargetHud::kAllMarkerWidget), nullptr);
    for (const btl::BattleHudButton& b : hud->buttonGroup0) EXPECT_EQ(b.markerWidgetId, 0);
    for (const btl::BattleHudButton& b : hud->buttonGroup1) EXPECT_EQ(b.markerWidgetId, 0);
    target.setAllMarker(false);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(btl::Battle2DTargetHud::kAllMarkerWidget), nullptr);

    btl::BattleParameter& param = btl::BattleParameter::instance();
    const s16 before = param.partyLayoutId();
    for (s16 layout : {1, 2, 0}) {
        param.setPartyLayoutId(layout);
        EXPECT_EQ(target.battleLayout(), layout);
    }
    param.setPartyLayoutId(before);
}

}  // namespace
