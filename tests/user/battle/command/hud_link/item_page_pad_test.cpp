// The battle item page driven by the pad through the real battle HUD and its touch widgets.
// Entries are numbered from the leading entry (0), which row 0 holds alone; row r >= 1 holds
// entries 2r - 1 and 2r. The sub-list shows 160 points of 40-point rows (four rows), and a
// cursor moved out of the rows shown scrolls the list by whole rows.
#include <gtest/gtest.h>

#include <optional>

#include "tests/user/battle/command/command_doubles.h"
#include "tests/user/battle/command/hud_link/hud_link_text_fixture.h"
#include "user/battle/command/hud_link/battle_2d_command_hud.h"
#include "user/battle/command/lists/battle_item_drawer.h"
#include "user/battle/hud/core/battle_2d.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/menu/touch_widget_mng.h"

namespace {

constexpr s32 kEntryWidget = 0x10000;
constexpr s32 kItems = 9;  // entries 0 (leading) to 9

class ItemPagePadTest : public hudlinktest::HudLinkTextTest {
protected:
    void SetUp() override
    {
        HudLinkTextTest::SetUp();
        startLink({{3035, {u"Items"}}}, "items.msd");
        btl::CommandServices s = services();
        s.body = &body;
        drawer.emplace(s);
        for (s32 i = 0; i < kItems; ++i) {
            data.items[5001 + i] = {};
            data.bag.push_back({5001 + i, i + 1});
        }
        data.items[6000] = {false, true, false, false, 0};  // the bare hand, named in the weapon band
        drawer->setCharacter(3, &player);
        drawer->buildItemList(false);
        step();  // an idle frame: the page's pad handling is in place from here
    }
    void TearDown() override
    {
        drawer.reset();
        HudLinkTextTest::TearDown();
    }
    // One battle frame: the devices and widgets, the HUD's touch step, the page.
    void step(u16 pad = 0)
    {
        Frame(pad);
        btl::Battle2D::instance()->updateTouch();
        drawer->clearFrame();
        drawer->update();
    }
    // A key pressed for one frame and let go the next.
    void press(u16 key)
    {
        step(key);
        step();
    }
    // A touch at (x, y) for one frame, let go the next.
    void tap(s16 x, s16 y)
    {
        Frame(0, true, x, y);
        btl::Battle2D::instance()->updateTouch();
        drawer->clearFrame();
        drawer->update();
        step();
    }
    static CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }
    static s32 index() { return btl::Battle2D::instance()->lists.selectIndex; }

    cmdtest::FakeBody body;
    std::optional<btl::BattleItemDrawer> drawer;
};

TEST_F(ItemPagePadTest, DirectionKeysMoveTheCursorAndScrollByWholeRows)
{
    ASSERT_EQ(drawer->itemCount(), kItems);
    ASSERT_EQ(index(), 0);
    ASSERT_EQ(widgets().listHeight, 160);
    struct Step {
        u16 key;
        s32 entry, top;
    };
    const Step steps[] = {
        {ds::kPadLeft, 9, 80},   // left on the leading entry wraps to the last, two rows down
        {ds::kPadUp, 7, 80},     // two back, still shown
        {ds::kPadUp, 5, 80},
        {ds::kPadUp, 3, 80},
        {ds::kPadUp, 1, 40},     // above the rows shown (3 to 9): one row up
        {ds::kPadUp, 0, 0},      // from entry 1 to the leading entry
        {ds::kPadRight, 0, 0},   // right on the leading entry does nothing
        {ds::kPadDown, 1, 0},
        {ds::kPadRight, 2, 0},   // an odd entry: one on
        {ds::kPadRight, 1, 0},   // an even entry (second column): one back
        {ds::kPadLeft, 2, 0},
        {ds::kPadUp, 0, 0},      // two back
        {ds::kPadUp, 9, 80},     // up on the leading entry wraps to the last
        {ds::kPadRight, 9, 80},  // the last entry, odd: stays
        {ds::kPadDown, 0, 0},    // one further from the last wraps to the leading entry, two rows up
        {ds::kPadDown, 1, 0},
        {ds::kPadDown, 3, 0},
        {ds::kPadDown, 5, 0},    // the last entry shown at the top
        {ds::kPadDown, 7, 40},   // one row down
        {ds::kPadDown, 9, 80},
    };
    for (const Step& s : steps) {
        const s32 before = index();
        press(s.key);
        SCOPED_TRACE(::testing::Message() << "key " << s.key << " from entry " << before);
        EXPECT_EQ(index(), s.entry);
        EXPECT_EQ(widgets().cursorTarget[0], kEntryWidget + s.entry) << "the list cursor's entry";
        EXPECT_EQ(widgets().listOffset, s.top);
    }
}

// A: decides the entry under the cursor (on the key's release); on an item that is the item
// chosen, on the leading entry it opens the weapon page with the confirm sound. The cancel key
// asks to go back.
TEST_F(ItemPagePadTest, ConfirmChoosesTheItemOrOpensTheWeaponPageAndCancelGoesBack)
{
    const u16 decide = static_cast<u16>(widgets().decideKeyMask);
    const u16 cancel = static_cast<u16>(widgets().cancelKeyMask);
    press(ds::kPadDown);
    press(ds::kPadRight);
    ASSERT_EQ(index(), 2);
    step(decide);
    EXPECT_FALSE(drawer->isEntryChosen()) << "decided on the release";
    step();
    EXPECT_TRUE(drawer->isEntryChosen());
    EXPECT_EQ(drawer->selectAt(index()), 5002);
    EXPECT_FALSE(drawer->isBackRequested());
    EXPECT_TRUE(sounds.system.empty());

    step(cancel);
    EXPECT_TRUE(drawer->isBackRequested());
    EXPECT_FALSE(drawer->isEntryChosen());
    step();

    press(ds::kPadUp);
    ASSERT_EQ(index(), 0);
    body.hand = 1;
    step(decide);
    step();
    EXPECT_FALSE(drawer->isEntryChosen());
    EXPECT_EQ(drawer->page(), btl::BattleItemDrawer::kWeaponPage);
    EXPECT_EQ(drawer->listHand(), 1) << "the attacking hand's list";
    EXPECT_EQ(btl::Battle2D::instance()->weaponPageShown, 1u);
    EXPECT_EQ(sounds.system, (std::vector<s32>{btl::CommandSounds::kConfirm}));
}

// The weapon page by the pad: in the list, right moves to the next weapon (its compare line
// set up) and A equips it; the cancel key takes the cursor up to the hands, where right and left
// show the other hand's list; releasing A goes back down into the list. A tap on a hand in the
// band shows that hand's list.
TEST_F(ItemPagePadTest, WeaponPageListAndHandsByThePad)
{
    const u16 decide = static_cast<u16>(widgets().decideKeyMask);
    const u16 cancel = static_cast<u16>(widgets().cancelKeyMask);
    data.items[700] = {false, true, true, false, 0};
    data.items[701] = {false, true, true, false, 0};
    data.items[702] = {false, true, false, false, 0};
    data.bag = {{700, 1}, {701, 2}};
    data.hands[0] = 702;
    drawer->buildItemList(false);
    step();
    press(decide);  // the leading entry
    ASSERT_EQ(drawer->page(), btl::BattleItemDrawer::kWeaponPage);
    ASSERT_EQ(drawer->listHand(), 0);
    ASSERT_EQ(drawer->weaponCount(), 3) << "the two bag weapons and the empty entry";

    press(ds::kPadRight);
    EXPECT_EQ(index(), 1);
    EXPECT_EQ(drawer->comparedEntry(), 1) << "the compare line follows the cursor";
    press(decide);
    EXPECT_TRUE(drawer->isWeaponEquipped());
    EXPECT_EQ(body.weaponChanges, (std::vector<std::pair<s32, s32>>{{0, 701}}));

    tap(340, 80);  // the second hand's place in the band
    EXPECT_EQ(drawer->listHand(), 1);
    EXPECT_FALSE(drawer->isHandMode());
    tap(100, 80);
    EXPECT_EQ(drawer->listHand(), 0);

    step(cancel);
    EXPECT_TRUE(drawer->isHandMode());
    EXPECT_FALSE(drawer->isBackRequested());
    step();
    press(ds::kPadLeft);  // already on the first hand
    EXPECT_EQ(drawer->listHand(), 0);
    press(ds::kPadRight);
    EXPECT_EQ(drawer->bandHand(), 1);
    EXPECT_EQ(drawer->listHand(), 1);
    EXPECT_EQ(drawer->weaponCount(), 2) << "an empty hand has no empty entry";
    press(ds::kPadLeft);
    EXPECT_EQ(drawer->listHand(), 0);
    step(decide);
    EXPECT_TRUE(drawer->isHandMode()) << "back into the list on the release";
    step();
    EXPECT_FALSE(drawer->isHandMode());
    EXPECT_EQ(sounds.system, (std::vector<s32>{btl::CommandSounds::kConfirm, btl::CommandSounds::kConfirm,
                                               btl::CommandSounds::kConfirm, btl::CommandSounds::kBack,
                                               btl::CommandSounds::kConfirm, btl::CommandSounds::kConfirm,
                                               btl::CommandSounds::kConfirm}));
}

// The band's hands are touch widgets 44 at (2, 62) and 45 at (231, 62), each 229 x 36: a tap
// on either up to its edges shows that hand's list; a tap beside or above or below them shows
// no other list.
TEST_F(ItemPagePadTest, TheHandsInTheBandAnswerTapsUpToTheirEdges)
{
    const u16 decide = static_cast<u16>(widgets().decideKeyMask);
    data.items[700] = {false, true, true, false, 0};
    data.bag = {{700, 1}};
    drawer->buildItemList(false);
    step();
    press(decide);  // the leading entry
    ASSERT_EQ(drawer->page(), btl::BattleItemDrawer::kWeaponPage);
    ASSERT_EQ(drawer->listHand(), 0);
    const struct {
        s16 x, y;
        s32 hand;
    } taps[] = {
        {231, 62, 1}, {230, 62, 0}, {459, 97, 1}, {1, 80, 1}, {2, 97, 0}, {460, 80, 0}, {300, 98, 0}, {300, 61, 0},
    };
    for (const auto& t : taps) {
        tap(t.x, t.y);
        EXPECT_EQ(drawer->listHand(), t.hand) << "tap at " << t.x << "," << t.y;
    }
}

// Back from the hands into the list (A released), the list cursor starts again on the first
// weapon, whose compare line is set up, wherever it was before.
TEST_F(ItemPagePadTest, BackFromTheHandsTheCursorStartsOnTheFirstWeapon)
{
    const u16 decide = static_cast<u16>(widgets().decideKeyMask);
    const u16 cancel = static_cast<u16>(widgets().cancelKeyMask);
    data.items[700] = {false, true, true, false, 0};
    data.items[701] = {false, true, true, false, 0};
    data.items[702] = {false, true, false, false, 0};
    data.bag = {{700, 1}, {701, 2}};
    data.hands[0] = 702;
    drawer->buildItemList(false);
    step();
    press(decide);  // the leading entry
    ASSERT_EQ(drawer->page(), btl::BattleItemDrawer::kWeaponPage);
    press(ds::kPadRight);
    ASSERT_EQ(index(), 1);
    ASSERT_EQ(drawer->comparedEntry(), 1);
    step(cancel);
    step();
    ASSERT_TRUE(drawer->isHandMode());
    step(decide);
    step();
    ASSERT_FALSE(drawer->isHandMode());
    EXPECT_EQ(index(), 0);
    EXPECT_EQ(widgets().cursorTarget[0], kEntryWidget);
    EXPECT_EQ(drawer->comparedEntry(), 0);
}

}  // namespace
