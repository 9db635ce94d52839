// The shop, equipment and abilities pages driven by activations over a small item table: a
// purchase at the bulk price, the quantity limits, a sale, leaving the shop; the equipment
// preview while the cursor moves, equipping, removing and a refused optimum; an ability set
// through its child list, the refused slot and a dragged exchange.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/os/language.h"
#include "platform/port/language.h"
#include "sound/bridge/snd_bridge.h"
#include "system/debug/dg_menu_system.h"
#include "system/debug/dg_pad.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tests/user/world/state/menu/menu_text_layer.h"
#include "tests/user/world/state/menu/page_camera_check.h"
#include "tests/user/world/state/menu/sound_slots.h"
#include "tests/user/world/state/menu/page/equip_shop_fixture.h"
#include "tests/user/world/state/menu/text_items.h"
#include "tests/user/world/state/menu/touch_frames.h"
#include "tools/menu/menu_data_writer.h"
#include "tools/msd/msd_writer.h"
#include "user/character/player/player_ability.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/page/ability/mss_ability.h"
#include "user/world/state/user/menu/page/equipment/mss_equipment.h"
#include "user/world/state/user/menu/page/shop/mss_shop.h"
#include "user/world/state/user/menu/page/shop/shop_debug_page.h"

namespace {

using namespace equiptest;
using pl::Equipment;

std::vector<u32> g_sounds;
void recordSound(u32, u32 index) { g_sounds.push_back(index); }
constexpr u32 kRefuse = 0, kConfirm = 1, kCursor = 3;

class MenuPageTest : public EquipShopTest {
protected:
    void SetUp() override
    {
        EquipShopTest::SetUp();
        menutool::ShopDesc empty, town;
        empty.label = "nothing";
        town.label = "town";
        town.nameMessage = 60010;
        town.goods = {0, kPotion, 4000, kSword, 0, kArrows};
        put("morvo_shop.bbd", menutool::WriteShopTable({empty, town}));
        CTouchWidgetMng::instance().clear();
        SndBridgeInitialize();  // each test starts with every sound slot free
        menuSetSoundHook(&recordSound);
        g_sounds.clear();
        host_.menuNode.value = 1;
    }
    void TearDown() override
    {
        if (current_) current_->mssTerminate();
        menuSetSoundHook(nullptr);
        SndBridgeTerminate();
        CTouchWidgetMng::instance().clear();
        EquipShopTest::TearDown();
    }
    void start(world::MenuSubState& page)
    {
        page.setMenu(&host_);
        page.mssInitialize();
        current_ = &page;
        page.mssUpdate();
    }
    static u32 money() { return gpGetGameParameter()->getMurnel(); }

    menutest::FakeMenuHost host_;
    world::MenuSubState* current_ = nullptr;
    // The pages outlive the test body: the fixture terminates the started one.
    world::MSSShop shopPage_;
    world::MSSEquipment equipmentPage_;
    world::MSSAbility abilityPage_;
};

using world::MSSShop;

// A debug pad with one button down in every mode.
struct OneButtonPad : debug::IDGPad {
    u32 button = 0;
    bool isButton(u32 b, u32) const override { return b == button; }
};

TEST_F(MenuPageTest, ShopListsItsRealGoodsFromTheTopAndBuysTenAtTheBulkPrice)
{
    gpGetGameParameter()->setMurnel(1000);
    MSSShop& shop = shopPage_;
    start(shop);
    EXPECT_EQ(shop.shopNumber(), 1u);
    ASSERT_EQ(shop.phase(), MSSShop::kList);
    ASSERT_EQ(shop.rowCount(), 3);
    EXPECT_EQ(shop.itemAtRow(0), kPotion);
    EXPECT_EQ(shop.itemAtRow(1), kSword);
    EXPECT_EQ(shop.itemAtRow(2), kArrows);
    EXPECT_EQ(shop.currentItem(), kPotion);
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(world::kShopWidgetRow + 2), nullptr);
    // The current row again opens the quantity window at 1.
    shop.onActivated(world::kShopWidgetRow);
    ASSERT_EQ(shop.phase(), MSSShop::kQuantity);
    EXPECT_EQ(shop.quantity(), 1);
    for (int i = 0; i < 9; ++i) shop.onActivated(world::kShopWidgetPlus);
    EXPECT_EQ(shop.quantity(), 10);
    shop.onActivated(world::kShopWidgetMinus);
    shop.onActivated(world::kShopWidgetPlus);
    g_sounds.clear();
    shop.onActivated(world::kShopWidgetOk);
    EXPECT_EQ(money(), 80u);
    ASSERT_NE(bag().find(kPotion), nullptr);
    EXPECT_EQ(bag().find(kPotion)->count, 10);
    EXPECT_EQ(g_sounds, (std::vector<u32>{world::kShopSeBuy}));
    EXPECT_EQ(shop.phase(), MSSShop::kBuild);
    shop.mssUpdate();
    EXPECT_EQ(shop.phase(), MSSShop::kList);
    // 80 left: one more potion (100) is refused.
    g_sounds.clear();
    shop.onActivated(world::kShopWidgetRow);
    EXPECT_EQ(shop.phase(), MSSShop::kList);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
}

// The quantity window by the pad: DOWN walks OK, plus, minus and back to OK, UP the other way,
// each move with the cursor sound; Y turns to the sell list. Reached by decide on the first
// row.
TEST_F(MenuPageTest, ShopQuantityWindowsPadWalksItsButtonsAndYTurnsToTheOtherList)
{
    gpGetGameParameter()->setMurnel(1000);
    MSSShop& shop = shopPage_;
    start(shop);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        shop.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    frame(0);
    ASSERT_EQ(shop.phase(), MSSShop::kList);
    press(ds::kPadB);
    for (int i = 0; i < 2 && shop.phase() != MSSShop::kQuantity; ++i) frame(0);
    ASSERT_EQ(shop.phase(), MSSShop::kQuantity);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_EQ(w.getFocusedId(), world::kShopWidgetPlus);
    const struct {
        u32 key;
        s32 to;
    } steps[] = {{ds::kPadDown, world::kShopWidgetMinus}, {ds::kPadDown, world::kShopWidgetOk},
                 {ds::kPadDown, world::kShopWidgetPlus},  {ds::kPadUp, world::kShopWidgetOk},
                 {ds::kPadUp, world::kShopWidgetMinus},   {ds::kPadUp, world::kShopWidgetPlus}};
    for (const auto& s : steps) {
        g_sounds.clear();
        press(s.key);
        EXPECT_EQ(w.getFocusedId(), s.to) << s.key;
        EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor})) << s.key;
    }
    EXPECT_EQ(shop.quantity(), 1) << "moving the cursor changes no quantity";
    press(ds::kPadY);
    for (int i = 0; i < 2 && shop.phase() != MSSShop::kList; ++i) frame(0);
    EXPECT_EQ(shop.tab(), MSSShop::kSell);
    EXPECT_EQ(shop.phase(), MSSShop::kList);
    EXPECT_EQ(money(), 1000u) << "nothing bought";
}

TEST_F(MenuPageTest, ShopPlusStopsAtTheBagLimitAndTheMoney)
{
    gpGetGameParameter()->setMurnel(100000);
    bag().add(kPotion, 95);
    MSSShop& shop = shopPage_;
    start(shop);
    shop.onActivated(world::kShopWidgetRow);
    for (int i = 0; i < 10; ++i) shop.onActivated(world::kShopWidgetPlus);
    EXPECT_EQ(shop.quantity(), 4);  // 95 + 4 = 99
    shop.onActivated(world::kShopWidgetCancel);
    shop.mssUpdate();
    // 1,000 buys two swords at 500 but not three.
    gpGetGameParameter()->setMurnel(1000);
    shop.onActivated(world::kShopWidgetRow + 1);
    EXPECT_EQ(shop.currentItem(), kSword);
    shop.onActivated(world::kShopWidgetRow + 1);
    for (int i = 0; i < 5; ++i) shop.onActivated(world::kShopWidgetPlus);
    EXPECT_EQ(shop.quantity(), 2);
    bag().add(kPotion, 4);  // 99 held: refused at once
    shop.onActivated(world::kShopWidgetCancel);
    shop.mssUpdate();
    g_sounds.clear();
    shop.onActivated(world::kShopWidgetRow);
    shop.onActivated(world::kShopWidgetRow);
    EXPECT_EQ(shop.phase(), MSSShop::kList);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor, kRefuse}));
}

TEST_F(MenuPageTest, ShopSellsWithoutDiscountAndLeavingClosesTheMenu)
{
    gpGetGameParameter()->setMurnel(10);
    bag().add(kEther, 2);  // no sell price: not listed
    bag().add(kPotion, 3);
    MSSShop& shop = shopPage_;
    start(shop);
    // To the tabs, then the sell tab.
    shop.onActivated(world::kShopWidgetCancel);
    EXPECT_EQ(shop.phase(), MSSShop::kTabs);
    // On the tabs the decide button presses the focused widget again, whatever a page before
    // left in the widget manager.
    CTouchWidgetMng::instance().keyPressEnabled = 0;
    shop.mssUpdate();
    EXPECT_EQ(CTouchWidgetMng::instance().keyPressEnabled, 1u);
    shop.onActivated(world::kShopWidgetTabSell);
    EXPECT_EQ(shop.tab(), MSSShop::kSell);
    ASSERT_EQ(shop.rowCount(), 1);
    EXPECT_EQ(shop.itemAtRow(0), kPotion);
    shop.onActivated(world::kShopWidgetTabSell);  // the active tab: back to the list
    EXPECT_EQ(shop.phase(), MSSShop::kList);
    shop.onActivated(world::kShopWidgetRow);
    for (int i = 0; i < 5; ++i) shop.onActivated(world::kShopWidgetPlus);
    EXPECT_EQ(shop.quantity(), 3);  // no more than the bag holds
    g_sounds.clear();
    shop.onActivated(world::kShopWidgetOk);
    EXPECT_EQ(money(), 160u);  // 3 x 50, no discount
    EXPECT_EQ(bag().find(kPotion), nullptr);
    EXPECT_EQ(g_sounds, (std::vector<u32>{world::kShopSeSell}));
    shop.mssUpdate();
    EXPECT_EQ(shop.rowCount(), 0);
    EXPECT_EQ(shop.currentItem(), 0);
    // Cancel twice: the tabs, then the menu closes with reason 1.
    shop.onActivated(world::kShopWidgetCancel);
    shop.onActivated(world::kShopWidgetCancel);
    EXPECT_EQ(host_.action, 1);
    EXPECT_EQ(host_.from, &shop);
}

TEST_F(MenuPageTest, ShopNumberPastTheTableIsFatal)
{
    host_.menuNode.value = 2;
    MSSShop& shop = shopPage_;
    shop.setMenu(&host_);
    EXPECT_DEATH(shop.mssInitialize(), "shop 2 is past the 2 records");
}

TEST_F(MenuPageTest, ShopPreviewComparesTheMembersValues)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    world::ShopPreviewLine lines[2];
    ASSERT_TRUE(world::mssShopPreviewValue(0, kAxe, lines));
    EXPECT_GT(lines[0].next, lines[0].current);
    EXPECT_TRUE(lines[0].shown());
    // A bow without arrows in the left hand compares the weapons' attacks.
    ASSERT_TRUE(world::mssShopPreviewValue(0, kBow, lines));
    EXPECT_EQ(lines[0].current, 30);
    EXPECT_EQ(lines[0].next, 25);
    EXPECT_FALSE(world::mssShopPreviewValue(0, kPotion, lines));
    // An arrow against a left hand that is neither arrows nor kind 2: no new value.
    ASSERT_TRUE(world::mssShopPreviewValue(0, kArrows, lines));
    EXPECT_EQ(lines[0].next, 0);
    EXPECT_FALSE(lines[0].shown());
}

// A bow for a member whose right hand holds nothing: the first line compares attacks, and
// an empty hand has an attack of 0 (the bow's is 25).
TEST_F(MenuPageTest, ShopBowPreviewForAnEmptyRightHandStartsFromZero)
{
    member(0, 0);
    world::ShopPreviewLine lines[2];
    ASSERT_TRUE(world::mssShopPreviewValue(0, kBow, lines));
    EXPECT_EQ(lines[0].current, 0);
    EXPECT_EQ(lines[0].next, 25);
}

// With arrows in the left hand a bow compares the first value itself (as any other weapon
// does), not the weapons' attacks (25 for both bows).
TEST_F(MenuPageTest, ShopBowPreviewWithArrowsInHandComparesTheFirstValue)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kBow);
    wear(p, Equipment::kLeftHand, kArrows);
    world::ShopPreviewLine axe[2], bow[2];
    ASSERT_TRUE(world::mssShopPreviewValue(0, kAxe, axe));
    ASSERT_TRUE(world::mssShopPreviewValue(0, kBowB, bow));
    EXPECT_EQ(bow[0].current, axe[0].current) << "the first value now";
    EXPECT_NE(bow[0].current, 25);
    EXPECT_EQ(bow[0].next, bow[0].current) << "the same bow changes nothing";
}

// The slot a preview puts the item into, seen through the value it changes. Arrows go to the left
// hand when it holds arrows or a kind-2 weapon (the attack then counts the right hand and the new
// arrows, or the sword alone). A bow in the right hand keeps the left hand's evasion out, so
// arrows (tried in the left hand) add nothing to the second weapon line and an axe (tried in the
// right hand) lets the held arrows count. Protection goes to the lowest of its slot bits: a
// circlet for head and body replaces the helmet, an armlet the armlet on the arms (bit 4), and a
// charm with no slot bit the right hand.
TEST_F(MenuPageTest, ShopPreviewPutsTheItemIntoItsOwnSlot)
{
    const struct {
        const char* what;
        std::vector<std::pair<u32, s16>> worn;
        s16 item;
        u32 line;
        s32 current, next;
    } cases[] = {
        {"arrows", {{Equipment::kRightHand, kBow}, {Equipment::kHead, kHelmetB}}, kArrowsD, 1, 6, 6},
        {"arrows for arrows", {{Equipment::kRightHand, kBow}, {Equipment::kLeftHand, kArrows}}, kArrowsD, 0, 40, 30},
        {"arrows for a sword", {{Equipment::kRightHand, kSword}, {Equipment::kLeftHand, kSword}}, kArrowsD, 0, 60, 30},
        {"axe",
         {{Equipment::kRightHand, kBow}, {Equipment::kLeftHand, kArrowsD}, {Equipment::kHead, kHelmetB}},
         kAxe, 1, 6, 9},
        {"circlet", {{Equipment::kHead, kHelmet}, {Equipment::kBody, kArmour}}, kCirclet, 1, 12, 14},
        {"armlet", {{Equipment::kHead, kHelmet}, {Equipment::kBody, kArmour}, {Equipment::kArms, kArmlet}}, kArmletB, 1,
         14, 15},
        {"charm",
         {{Equipment::kRightHand, kSword}, {Equipment::kLeftHand, kShield}, {Equipment::kHead, kHelmet},
          {Equipment::kBody, kArmour}},
         kCharm, 1, 17, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearParty();
        bag().clear();
        pl::Player* p = member(0, 0);
        for (const auto& [slot, id] : c.worn) wear(p, slot, id);
        p->refresh();
        world::ShopPreviewLine lines[2];
        ASSERT_TRUE(world::mssShopPreviewValue(0, c.item, lines));
        EXPECT_EQ(lines[c.line].current, c.current);
        EXPECT_EQ(lines[c.line].next, c.next);
    }
}

// With the empty-hand weapon in the table (6000, kind 2), arrows for a member whose left hand
// is empty are tried against it: it fits, so the first line shows the value with the arrows in
// the left hand (the bow's 25 and the arrows' 5), as it does against held arrows.
class ShopBareHandTest : public MenuPageTest {
protected:
    void moreWeapons(std::vector<orvtool::ItemDesc>& weapons) override
    {
        weapons.push_back(weapon(world::kBareHand, kKindSword, 0, 0, kSlotRight | kSlotLeft));
    }
};

TEST_F(ShopBareHandTest, ArrowsForAnEmptyLeftHandAreTriedAgainstTheBareHand)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kBow);
    p->refresh();
    ASSERT_LT(p->getEquipment().get(Equipment::kLeftHand), 0) << "an empty hand";
    world::ShopPreviewLine lines[2];
    ASSERT_TRUE(world::mssShopPreviewValue(0, kArrowsD, lines));
    EXPECT_EQ(lines[0].next, 30);
}

TEST_F(MenuPageTest, ShopDebugPageBrowsesTheTableWithWrap)
{
    world::ShopTable table;
    table.load();
    world::MSSShopDebug page;
    page.prepare(table);
    char line[64];
    page.lineText(0, line, sizeof line);
    EXPECT_STREQ(line, "OPEN [ 0 ]");
    OneButtonPad pad;
    pad.button = debug::IDGPad::kButtonLeft;
    page.input(0, &pad);
    EXPECT_EQ(page.browsed(), 1u);
    page.lineText(1, line, sizeof line);
    EXPECT_STREQ(line, "town");
    page.lineText(2, line, sizeof line);
    EXPECT_STREQ(line, "name 60010, msg 0");
    page.lineText(4, line, sizeof line);
    EXPECT_STREQ(line, "5001");
    pad.button = debug::IDGPad::kButtonRight;
    page.input(0, &pad);
    EXPECT_EQ(page.browsed(), 0u);
}

std::vector<u32> g_opened;
bool recordOpen(u32 number)
{
    g_opened.push_back(number);
    return true;
}

TEST_F(MenuPageTest, ShopDebugPageTakesAFreeTopSlotAndDecideOpensTheBrowsedShop)
{
    dgResetGlobalMenu();
    debug::DGCategory first("FIRST");
    dgSetTopMenu(0, &first);
    // Without a parent: the first free top-level slot, remembered, and emptied again.
    world::mssAttachShopDebugPage(nullptr);
    EXPECT_EQ(world::mssShopDebugTopSlot(), 1);
    EXPECT_EQ(dgGetTopMenu(1), &world::mssShopDebugPage());
    EXPECT_TRUE(world::mssShopDebugPage().prepared());
    world::mssDetachShopDebugPage(nullptr);
    EXPECT_EQ(world::mssShopDebugTopSlot(), -1);
    EXPECT_EQ(dgGetTopMenu(1), nullptr);
    EXPECT_EQ(dgGetTopMenu(0), &first);
    // Under a parent, and out of it by name.
    world::mssAttachShopDebugPage(&first);
    EXPECT_EQ(first.subMenu(0), &world::mssShopDebugPage());
    world::mssDetachShopDebugPage(&first);
    EXPECT_EQ(first.subMenu(0), nullptr);

    // Decide opens the browsed shop (record 1 here) through the field's hook.
    world::ShopTable table;
    table.load();
    world::MSSShopDebug page;
    page.prepare(table);
    OneButtonPad pad;
    pad.button = debug::IDGPad::kButtonRight;
    page.input(0, &pad);
    pad.button = debug::IDGPad::kButtonDecide;
    page.input(0, &pad);  // no field: nothing opens
    g_opened.clear();
    world::mssSetShopOpener(&recordOpen);
    page.input(1, &pad);  // not on line 0
    page.input(0, &pad);
    world::mssSetShopOpener(nullptr);
    EXPECT_EQ(g_opened, (std::vector<u32>{1}));
    dgResetGlobalMenu();
}

// The shop by the pad, frame by frame as the host runs it.
class ShopPadTest : public MenuPageTest {
protected:
    void frame(u32 pad = 0)
    {
        // Every sound slot free again now and then, as the frames' sound updates leave them
        // (a frame here plays two sounds at most).
        if (++frames_ % 8 == 0) {
            SndBridgeTerminate();
            SndBridgeInitialize();
        }
        menutest::touchInput(false, 0, 0, pad);
        shopPage_.mssUpdate();
    }
    void press(u32 pad)
    {
        frame(pad);
        frame();
    }
    // Frames until the page stands in phase (at most three).
    void settle(u32 phase)
    {
        for (int i = 0; i < 3 && shopPage_.phase() != phase; ++i) frame();
    }
    static s32 focused() { return CTouchWidgetMng::instance().getFocusedId(); }

private:
    int frames_ = 0;
};

// Cancel on the list goes to the tabs; there LEFT and RIGHT each turn to the other tab with
// the cursor sound, the new list starting on its first row; decide on the active tab goes
// back to its list; cancel on the tabs leaves the shop, closing the menu (reason 1) with
// sound 2.
TEST_F(ShopPadTest, OnTheTabsLeftAndRightTurnTheListAndCancelLeavesTheShop)
{
    bag().add(kTent, 2);
    gpGetGameParameter()->setMurnel(1000);
    start(shopPage_);
    frame();
    press(ds::kPadDown);
    ASSERT_EQ(shopPage_.currentItem(), kSword);
    press(ds::kPadA);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kTabs);
    const struct {
        u32 key;
        u32 tab;
        s32 focus;
    } steps[] = {{ds::kPadLeft, MSSShop::kSell, world::kShopWidgetTabSell},
                 {ds::kPadRight, MSSShop::kBuy, world::kShopWidgetTabBuy},
                 {ds::kPadRight, MSSShop::kSell, world::kShopWidgetTabSell}};
    for (const auto& s : steps) {
        g_sounds.clear();
        press(s.key);
        EXPECT_EQ(shopPage_.tab(), s.tab) << s.key;
        EXPECT_EQ(shopPage_.phase(), MSSShop::kTabs) << s.key;
        EXPECT_EQ(focused(), s.focus) << s.key;
        EXPECT_EQ(shopPage_.cursor(), 0) << s.key;
        EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor, kCursor})) << s.key;
    }
    press(ds::kPadB);
    settle(MSSShop::kList);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kList);
    EXPECT_EQ(shopPage_.tab(), MSSShop::kSell);
    press(ds::kPadA);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kTabs);
    EXPECT_EQ(host_.from, nullptr);
    g_sounds.clear();
    press(ds::kPadA);
    EXPECT_EQ(host_.from, &shopPage_);
    EXPECT_EQ(host_.action, 1);
    EXPECT_EQ(g_sounds, (std::vector<u32>{2}));
}

// A sell list longer than the sixteen goods slots: turning back to the buy list on the tabs
// takes every sell row away, the seventeenth and eighteenth too.
TEST_F(ShopPadTest, TurningFromALongSellListToTheGoodsLeavesNoSellRowBehind)
{
    const s16 sellable[] = {kPotion, kTent,   kSword,   kAxe,    kDagger, kBow,     kBowB,    kArrows, kArrowsB,
                            kSwordB, kSwordC, kArrowsC, kShield, kHelmet, kHelmetB, kHelmetC, kHelmetD, kArmour};
    for (s16 id : sellable) bag().add(id, 1);
    start(shopPage_);
    frame();
    press(ds::kPadA);
    press(ds::kPadRight);
    ASSERT_EQ(shopPage_.tab(), MSSShop::kSell);
    ASSERT_EQ(shopPage_.rowCount(), 18);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_NE(w.findWidget(world::kShopWidgetRow + 17), nullptr);
    press(ds::kPadLeft);
    ASSERT_EQ(shopPage_.tab(), MSSShop::kBuy);
    EXPECT_NE(w.findWidget(world::kShopWidgetRow + 2), nullptr) << "the third of the goods";
    for (s32 row = 3; row < 18; ++row) EXPECT_EQ(w.findWidget(world::kShopWidgetRow + row), nullptr) << row;
}

// In the quantity window the minus button stops at 1 (silently), plus held keeps raising the
// quantity, and cancel brings the list back on the same row with the window's buttons gone.
TEST_F(ShopPadTest, MinusStopsAtOnePlusHeldRisesAndCancelBringsTheListBack)
{
    gpGetGameParameter()->setMurnel(100000);
    start(shopPage_);
    frame();
    press(ds::kPadDown);
    ASSERT_EQ(shopPage_.currentItem(), kSword);
    press(ds::kPadB);
    settle(MSSShop::kQuantity);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    ASSERT_EQ(focused(), world::kShopWidgetPlus);
    press(ds::kPadB);
    press(ds::kPadB);
    ASSERT_EQ(shopPage_.quantity(), 3);
    press(ds::kPadDown);
    ASSERT_EQ(focused(), world::kShopWidgetMinus);
    for (s32 expected : {2, 1}) {
        g_sounds.clear();
        press(ds::kPadB);
        EXPECT_EQ(shopPage_.quantity(), expected);
        EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
    }
    g_sounds.clear();
    press(ds::kPadB);
    EXPECT_EQ(shopPage_.quantity(), 1) << "not below 1";
    EXPECT_EQ(g_sounds, (std::vector<u32>{}));
    press(ds::kPadUp);
    ASSERT_EQ(focused(), world::kShopWidgetPlus);
    for (int i = 0; i < 60; ++i) frame(ds::kPadB);
    EXPECT_GT(shopPage_.quantity(), 2) << "held, plus goes on raising";
    frame();
    g_sounds.clear();
    press(ds::kPadA);
    settle(MSSShop::kList);
    EXPECT_EQ(shopPage_.phase(), MSSShop::kList);
    EXPECT_EQ(shopPage_.currentItem(), kSword);
    EXPECT_EQ(focused(), world::kShopWidgetRow + 1) << "the sword's row";
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kShopWidgetOk), nullptr);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kShopWidgetPlus), nullptr);
    EXPECT_EQ(money(), 100000u);
}

// Selling the whole last row: the list shrinks and the cursor comes back to its new last
// row. Five tents sell for 5 x 100 with no bulk discount, and the money stops at
// 9,999,999 (9,999,509 + 500); a sale asks for the achievement check.
TEST_F(ShopPadTest, SellingTheLastRowMovesTheCursorUpAndTheMoneyStopsAtTheLimit)
{
    bag().add(kPotion, 1);
    bag().add(kTent, 5);
    gpGetGameParameter()->setMurnel(9999509);
    achDestroyManager();
    start(shopPage_);
    frame();
    press(ds::kPadA);
    press(ds::kPadRight);
    press(ds::kPadB);
    settle(MSSShop::kList);
    ASSERT_EQ(shopPage_.tab(), MSSShop::kSell);
    ASSERT_EQ(shopPage_.rowCount(), 2);
    press(ds::kPadDown);
    ASSERT_EQ(shopPage_.currentItem(), kTent);
    press(ds::kPadB);
    settle(MSSShop::kQuantity);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    for (int i = 0; i < 6; ++i) press(ds::kPadB);  // plus: all five tents, not a sixth
    ASSERT_EQ(shopPage_.quantity(), 5);
    press(ds::kPadDown);
    press(ds::kPadDown);
    ASSERT_EQ(focused(), world::kShopWidgetOk);
    EXPECT_FALSE(achGetManager()->checkRequested());
    press(ds::kPadB);
    EXPECT_EQ(money(), 9999999u) << "a discount would leave 9,999,984";
    EXPECT_EQ(bag().find(kTent), nullptr);
    EXPECT_TRUE(achGetManager()->checkRequested());
    EXPECT_EQ(achGetManager()->requestedMask(), world::kShopAchievementCheck);
    settle(MSSShop::kList);
    ASSERT_EQ(shopPage_.rowCount(), 1);
    EXPECT_EQ(shopPage_.cursor(), 0);
    EXPECT_EQ(shopPage_.currentItem(), kPotion);
    EXPECT_EQ(focused(), world::kShopWidgetRow);
    achDestroyManager();
}

// The tabs by touch: the sell tab takes touches from x 120 (the buy tab ends at 119), and
// the active tab is drawn in its marked form (flags 0x2900), the other plainly (0x100).
TEST_F(ShopPadTest, TheSellTabTakesTouchesFromX120AndOnlyTheActiveTabIsMarked)
{
    bag().add(kTent, 2);
    start(shopPage_);
    frame();
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const auto marked = [&w](s32 id) {
        const CTouchWidget* tab = w.findWidget(id);
        EXPECT_NE(tab, nullptr) << id;
        return tab && (tab->flags & 0x2900u) == 0x2900u;
    };
    const auto tap = [this](s16 x, s16 y) {
        menutest::touchInput(true, x, y);
        shopPage_.mssUpdate();
        frame();
    };
    EXPECT_TRUE(marked(world::kShopWidgetTabBuy));
    EXPECT_FALSE(marked(world::kShopWidgetTabSell));
    tap(119, 300);
    settle(MSSShop::kList);
    EXPECT_EQ(shopPage_.tab(), MSSShop::kBuy) << "the buy tab, already active";
    g_sounds.clear();
    tap(120, 300);
    settle(MSSShop::kList);
    EXPECT_EQ(shopPage_.tab(), MSSShop::kSell);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
    EXPECT_FALSE(marked(world::kShopWidgetTabBuy));
    EXPECT_TRUE(marked(world::kShopWidgetTabSell));
    menutest::resetTouchInput();
}

// In the quantity window the plus button takes touches from (392, 96) and the minus button
// from (392, 152), each 64 x 40: one point left of either does nothing.
TEST_F(ShopPadTest, ThePlusAndMinusButtonsTakeTouchesFromTheirCorners)
{
    gpGetGameParameter()->setMurnel(100000);
    start(shopPage_);
    frame();
    press(CTouchWidgetMng::instance().decideKeyMask);
    settle(MSSShop::kQuantity);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    const auto tap = [this](s16 x, s16 y) {
        menutest::touchInput(true, x, y);
        shopPage_.mssUpdate();
        frame();
    };
    const struct {
        s16 x, y;
        s32 quantity;
    } taps[] = {{391, 96, 1}, {392, 96, 2}, {455, 135, 3}, {391, 152, 3}, {392, 152, 2}, {455, 191, 1}};
    for (const auto& t : taps) {
        tap(t.x, t.y);
        EXPECT_EQ(shopPage_.quantity(), t.quantity) << t.x << "," << t.y;
    }
    menutest::resetTouchInput();
}

// Cancel on the list goes to the tabs with the cancel sound (2); decide on the active tab
// goes back to the list with the cursor sound (3), not the confirm sound.
TEST_F(ShopPadTest, CancelOnTheListSoundsTwoAndDecideOnTheActiveTabSoundsThree)
{
    start(shopPage_);
    frame();
    g_sounds.clear();
    press(CTouchWidgetMng::instance().cancelKeyMask);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kTabs);
    EXPECT_EQ(g_sounds, (std::vector<u32>{2}));
    g_sounds.clear();
    press(CTouchWidgetMng::instance().decideKeyMask);
    settle(MSSShop::kList);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kList);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
}

// The quantity window's sounds: opening it plays the confirm sound (1), cancel the back sound
// (2) and Y, turning to the other list, the cursor sound (3). A touch on plus or minus brings
// the cursor onto the touched button.
TEST_F(ShopPadTest, TheQuantityWindowSoundsOpenBackAndTurnAndATouchedButtonTakesTheCursor)
{
    gpGetGameParameter()->setMurnel(100000);
    bag().add(kTent, 1);
    start(shopPage_);
    frame();
    const u32 decide = CTouchWidgetMng::instance().decideKeyMask;
    g_sounds.clear();
    press(decide);
    settle(MSSShop::kQuantity);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm}));
    g_sounds.clear();
    press(CTouchWidgetMng::instance().cancelKeyMask);
    settle(MSSShop::kList);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kList);
    EXPECT_EQ(g_sounds, (std::vector<u32>{2}));

    press(decide);
    settle(MSSShop::kQuantity);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    press(ds::kPadUp);
    ASSERT_EQ(focused(), world::kShopWidgetOk);
    const auto tap = [this](s16 x, s16 y) {
        menutest::touchInput(true, x, y);
        shopPage_.mssUpdate();
        frame();
    };
    tap(400, 100);
    EXPECT_EQ(shopPage_.quantity(), 2);
    EXPECT_EQ(focused(), world::kShopWidgetPlus) << "the touched plus button";
    press(ds::kPadUp);
    ASSERT_EQ(focused(), world::kShopWidgetOk);
    tap(400, 160);
    EXPECT_EQ(shopPage_.quantity(), 1);
    EXPECT_EQ(focused(), world::kShopWidgetMinus) << "the touched minus button";
    menutest::resetTouchInput();
    frame();

    g_sounds.clear();
    press(ds::kPadY);
    settle(MSSShop::kList);
    EXPECT_EQ(shopPage_.tab(), MSSShop::kSell);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
}

// Sixteen goods make a list of 512 points in a window of 216 from y 66: on the last row the
// list has scrolled by 296. The list keeps its place while the quantity window is open and
// comes back there after cancel; turning to the sell list from the quantity window starts
// that list at its top.
TEST_F(ShopPadTest, TheListKeepsItsScrollOverTheQuantityWindowAndTheOtherListStartsAtItsTop)
{
    const s16 goods[] = {kPotion, kTent,   kEther,   kSword,   kAxe,    kDagger, kBow,  kBowB,
                         kArrows, kArrowsB, kSwordB, kSwordC, kArrowsC, kShield, kHelmet, kHelmetB};
    menutool::ShopDesc store;
    store.label = "store";
    for (s16 id : goods) store.goods.push_back(id);
    put("morvo_shop.bbd", menutool::WriteShopTable({store}));
    host_.menuNode.value = 0;
    for (s16 id : goods) bag().add(id, 1);  // a sell list of 15 (the ether is not bought back)
    bag().add(kHelmetC, 1);
    bag().add(kHelmetD, 1);
    gpGetGameParameter()->setMurnel(100000);
    start(shopPage_);
    frame();
    ASSERT_EQ(shopPage_.rowCount(), 16);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    for (int i = 0; i < 15; ++i) press(ds::kPadDown);
    ASSERT_EQ(shopPage_.currentItem(), kHelmetB);
    EXPECT_EQ(w.listOffset, 512 - 216);
    const CTouchWidget* bar = w.findWidget(world::kShopWidgetScroll);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->x, 458);
    EXPECT_EQ(bar->y, 66);
    EXPECT_EQ(bar->width, 20);
    EXPECT_EQ(bar->height, 216);

    press(w.decideKeyMask);
    settle(MSSShop::kQuantity);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    press(w.cancelKeyMask);
    settle(MSSShop::kList);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kList);
    EXPECT_EQ(shopPage_.currentItem(), kHelmetB);
    EXPECT_EQ(w.listOffset, 296) << "the list comes back where it was";

    press(w.decideKeyMask);
    settle(MSSShop::kQuantity);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    press(ds::kPadY);
    settle(MSSShop::kList);
    ASSERT_EQ(shopPage_.tab(), MSSShop::kSell);
    ASSERT_GT(shopPage_.rowCount(), 7) << "a sell list that could scroll";
    EXPECT_EQ(shopPage_.cursor(), 0);
    EXPECT_EQ(w.listOffset, 0);
}

// Cancel on the list takes the tab's marker away and leaves no row highlighted; the cursor
// stands on the active tab.
TEST_F(ShopPadTest, CancelOnTheListTakesTheMarkerAndTheHighlightAway)
{
    start(shopPage_);
    frame();
    press(ds::kPadDown);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_EQ(shopPage_.currentItem(), kSword);
    const CTouchWidget* row = w.findWidget(world::kShopWidgetRow + 1);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->flags & kTwHighlighted, 0u) << "the sword's row";
    ASSERT_NE(w.findWidget(world::kShopWidgetTabMarker), nullptr);
    press(w.cancelKeyMask);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kTabs);
    EXPECT_EQ(w.findWidget(world::kShopWidgetTabMarker), nullptr);
    for (s32 slot : {0, 1, 2}) {
        const CTouchWidget* r = w.findWidget(world::kShopWidgetRow + slot);
        ASSERT_NE(r, nullptr) << slot;
        EXPECT_EQ(r->flags & kTwHighlighted, 0u) << slot;
    }
    EXPECT_EQ(focused(), world::kShopWidgetTabBuy);
}

using world::MSSEquipment;

// The developer page "EQUIPMENT", reached under the field menu's debug category: one line
// "USE:<DISABLE>" that decide switches to "USE:<ENABLE>" and back; other buttons and lines do
// nothing.
TEST_F(MenuPageTest, EquipmentDebugPageSwitchesItsOneFlagWithDecide)
{
    debug::DGCategory parent("FIELD");
    world::mssAttachEquipmentDebugPage(&parent);
    ASSERT_NE(parent.subMenu(0), nullptr);
    debug::IDGSubMenu& page = *parent.subMenu(0);
    EXPECT_STREQ(page.name(), "EQUIPMENT");
    EXPECT_EQ(page.lineCount(), 1);
    const bool before = world::MDEquipmentDebugMenu::enabled();
    const auto shown = [](bool on) { return std::string("printLine 0 0 USE:<") + (on ? "ENABLE>" : "DISABLE>"); };
    EXPECT_EQ(dgtest::drawPageLines(page), std::vector<std::string>{shown(before)});
    OneButtonPad pad;
    pad.button = debug::IDGPad::kButtonRight;
    page.input(0, &pad);
    pad.button = debug::IDGPad::kButtonDecide;
    page.input(1, &pad);
    EXPECT_EQ(world::MDEquipmentDebugMenu::enabled(), before) << "only decide on line 0 switches";
    page.input(0, &pad);
    EXPECT_EQ(world::MDEquipmentDebugMenu::enabled(), !before);
    EXPECT_EQ(dgtest::drawPageLines(page), std::vector<std::string>{shown(!before)});
    page.input(0, &pad);
    EXPECT_EQ(world::MDEquipmentDebugMenu::enabled(), before);
    world::mssDetachEquipmentDebugPage(&parent);
    EXPECT_EQ(parent.subMenu(0), nullptr);
}

// Each page shows the party from preset 1 and, on leaving, gives the field its own camera
// back; the equipment and abilities pages also let the menu camera go. Entered twice in a row,
// a page starts from the field camera both times.
TEST_F(MenuPageTest, ShopEquipmentAndAbilitiesShowPresetOneAndGiveTheFieldCameraBack)
{
    member(0, 0);
    struct Case {
        const char* name;
        world::MenuSubState* page;
        bool released;
    };
    const Case cases[] = {{"shop", &shopPage_, false}, {"equipment", &equipmentPage_, true}, {"abilities", &abilityPage_, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int visit = 0; visit < 2; ++visit) {
            menutest::placeFieldCamera(host_);
            start(*c.page);
            menutest::expectPresetView(1);
            c.page->mssTerminate();
            current_ = nullptr;
            menutest::expectFieldCameraBack(host_, c.released);
        }
    }
}

TEST_F(MenuPageTest, EquipmentPreviewFollowsTheCursorAndEquipChangesTheSlot)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    bag().add(kAxe, 1);
    bag().add(kDagger, 1);
    MSSEquipment& page = equipmentPage_;
    start(page);
    page.mssUpdate();  // enter slot selection
    ASSERT_EQ(page.phase(), MSSEquipment::kSlots);
    EXPECT_EQ(page.candidates().count, 2u);
    page.onActivated(world::kEquipWidgetSlot);  // slot 0 again: the candidates
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSEquipment::kCandidates);
    ASSERT_TRUE(page.previewShown());
    EXPECT_EQ(page.candidates().at(0), kAxe);
    const s32 attackWithAxe = page.previewValues()[5];
    EXPECT_GT(attackWithAxe, page.panelValues()[5]);
    // The cursor on the dagger: the preview changes without a confirm.
    page.onActivated(world::kEquipWidgetCandidate + 1);
    EXPECT_EQ(page.candidate(), 1u);
    EXPECT_LT(page.previewValues()[5], attackWithAxe);
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), kSword);
    // Back to the axe and confirm.
    page.onActivated(world::kEquipWidgetCandidate);
    page.onActivated(world::kEquipWidgetCandidate);
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), kAxe);
    EXPECT_EQ(page.phase(), MSSEquipment::kBackToSlots);
    page.mssUpdate();
    EXPECT_EQ(page.panelValues()[5], attackWithAxe);
}

TEST_F(MenuPageTest, EquipmentRemoveLeavesTheBareHandAndOptimumWithNothingBetterRefuses)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    MSSEquipment& page = equipmentPage_;
    start(page);
    page.mssUpdate();
    page.onActivated(world::kEquipWidgetCancel);  // to the tabs
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSEquipment::kTabs);
    g_sounds.clear();
    page.onActivated(world::kEquipWidgetTabOptimum);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), kSword);
    page.onActivated(world::kEquipWidgetTabRemove);
    EXPECT_TRUE(page.removeMode());
    page.mssUpdate();
    page.onActivated(world::kEquipWidgetSlot);
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), -99);
    EXPECT_EQ(world::mssEquipShownItem(0, p->getEquipment().get(Equipment::kRightHand)), 6000);
    ASSERT_NE(bag().find(kSword), nullptr);
    // An empty slot cannot be removed.
    page.mssUpdate();
    g_sounds.clear();
    page.onActivated(world::kEquipWidgetSlot);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
}

// The pages over the message set-up's two real text canvases (480x320 each).
class MenuPageTextTest : public MenuPageTest {
protected:
    void SetUp() override
    {
        MenuPageTest::SetUp();
        std::vector<msdtool::Message> messages = {{world::kShopMsgCurrency, {u"G"}},
                                                   {world::kEquipMsgMarker, {u">"}},
                                                   {kSword % 1000 + 300, {u"Sword"}},
                                                   {kAxe % 1000 + 300, {u"Axe"}},
                                                   {kDagger % 1000 + 300, {u"Dagger"}},
                                                   {kSword % 1000 + 400, {u"A sword"}},
                                                   {kAxe % 1000 + 400, {u"An axe"}},
                                                   {kDagger % 1000 + 400, {u"A dagger"}},
                                                   {world::kAbilityMsgAuto, {u"Auto"}},
                                                   {world::kAbilityMsgCommands, {u"Commands"}},
                                                   {1000 + kAbilityFixed, {u"Fight"}},
                                                   {1000 + kAbilityPlain, {u"Plain"}},
                                                   {1000 + kAbilityAuto, {u"Guard"}},
                                                   {1000 + kAbilityWhite, {u"White"}},
                                                   {1000 + kAbilityItems, {u"Items"}},
                                                   {1000 + kAbilityFamilyA, {u"Jump"}},
                                                   {1000 + kAbilityFamilyB, {u"Throw"}},
                                                   {1000 + 4001, {u"Cure"}},
                                                   {2000 + 4001, {u"Mends"}},
                                                   {2000 + kAbilityPlain, {u"Plainly"}},
                                                   {1000 + 4002, {u"Fire"}},
                                                   {2000 + kAbilityFixed, {u"Fights"}},
                                                   {2000 + kAbilityWhite, {u"Heals"}},
                                                   {2000 + kAbilityItems, {u"Uses"}}};
        for (u32 k = 0; k < 11; ++k)
            messages.push_back({world::kEquipMsgValueFirst + k, {std::u16string(u"V") + static_cast<char16_t>(u'a' + k)}});
        for (u32 k = 0; k < 5; ++k)
            messages.push_back({world::kEquipMsgSlotFirst + k, {std::u16string(u"S") + static_cast<char16_t>(u'0' + k)}});
        texts_.emplace(messages);
    }
    void TearDown() override
    {
        MenuPageTest::TearDown();
        texts_.reset();
    }
    // Every text left on either screen, as "text@x,y".
    static std::vector<std::string> shownTexts()
    {
        std::vector<std::string> out;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
            out.push_back(it->text + "@" + std::to_string(it->x) + "," + std::to_string(it->y));
        return out;
    }
    static bool anyTextRightOf(s32 x)
    {
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
            if (it->x >= x) return true;
        }
        return false;
    }
    void leave()
    {
        current_->mssTerminate();
        current_ = nullptr;
    }
    std::optional<menutest::MenuTextLayer> texts_;
};

// The quantity and the price sit right of the first 256 points of the lower screen: leaving
// the shop takes them away with the rest.
TEST_F(MenuPageTextTest, LeavingTheShopFromItsQuantityWindowLeavesNoTextOnEitherScreen)
{
    gpGetGameParameter()->setMurnel(1000);
    start(shopPage_);
    shopPage_.onActivated(world::kShopWidgetRow);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    ASSERT_TRUE(anyTextRightOf(256));
    leave();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{});
}

// The shop on the real text layer, driven by the pad (goods: axe, sword, dagger). The money
// ends at x 116 on the line of y 54; each row's price ends at x 434; the bag's count of the
// item ends at 292 and the pieces the party wears (any slot of any member) at 456. Each
// present member's preview stands 42 points below the one before from y 70: the label at x
// 56 on lines 6 and 22 below, the value now ending at 104, the marker centred at 112 and the
// new value from 120, colour 4 when it rises and 3 when it falls. The quantity window's total
// ends at x 352 on the line of y 176, at the bulk price.
TEST_F(MenuPageTextTest, ShopTextsStandAtTheirPlacesAndThePreviewIsColouredByItsDirection)
{
    menutool::ShopDesc smithy;
    smithy.label = "smithy";
    smithy.goods = {kAxe, kSword, kDagger};
    put("morvo_shop.bbd", menutool::WriteShopTable({smithy}));
    host_.menuNode.value = 0;
    // The fixture's texts hold the currency, the marker (">") and the axe's name.
    const std::vector<u8> file =
        msdtool::WriteMsd({{world::kShopMsgAttack, {u"Atk"}}, {world::kShopMsgSecondWeapon, {u"Two"}}});
    DGSMsd* labels = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "shop.msd");
    ASSERT_NE(labels, nullptr);
    pl::Player* first = member(0, 0);
    wear(first, Equipment::kRightHand, kSword);
    pl::Player* third = member(10, 2);
    wear(third, Equipment::kLeftHand, kSword);
    bag().add(kAxe, 3);
    gpGetGameParameter()->setMurnel(12345);
    start(shopPage_);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        shopPage_.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    frame(0);
    ASSERT_EQ(shopPage_.currentItem(), kAxe);
    EXPECT_TRUE(menutest::findTextRunAt("12345", 116, 54, true));
    EXPECT_TRUE(menutest::findTextRunAt("Axe", 178, 82));
    EXPECT_EQ(menutest::findTextRuns("500").size(), 3u);
    for (s32 row = 0; row < 3; ++row) EXPECT_TRUE(menutest::findTextRunAt("500", 434, 82 + 32 * row, true)) << row;
    EXPECT_TRUE(menutest::findTextRunAt("3", 292, 54, true)) << "three axes in the bag";
    EXPECT_TRUE(menutest::findTextRunAt("0", 456, 54, true)) << "nobody wears an axe";

    // A marker centred at x 112 on the line centred at y.
    const auto markerOn = [](s32 y) {
        for (const menutest::TextRun& r : menutest::findTextRuns(">"))
            if (r.x == 112 - (r.width + 1) / 2 && r.y + r.height / 2 == y) return true;
        return false;
    };
    // The first place's lines: the attack rises from 30 to 40 with the axe; the second value
    // stays 0 (a new value of 0 is never shown).
    EXPECT_TRUE(menutest::findTextRunAt("Atk", 56, 76));
    EXPECT_TRUE(menutest::findTextRunAt("30", 104, 76, true));
    EXPECT_TRUE(markerOn(76));
    const auto rising = menutest::findTextRunAt("40", 120, 76);
    ASSERT_TRUE(rising);
    EXPECT_EQ(rising->colour, Emu2dTextColour(4));
    EXPECT_TRUE(menutest::findTextRunAt("Two", 56, 92));
    EXPECT_TRUE(menutest::findTextRunAt("0", 104, 92, true));
    EXPECT_FALSE(markerOn(92));
    // The third place's lines, two rows of 42 further down.
    EXPECT_TRUE(menutest::findTextRunAt("Atk", 56, 160));
    EXPECT_TRUE(menutest::findTextRunAt("Two", 56, 176));
    EXPECT_EQ(menutest::findTextRuns("Atk").size(), 2u) << "nobody at the second place";

    press(ds::kPadDown);
    ASSERT_EQ(shopPage_.currentItem(), kSword);
    EXPECT_TRUE(menutest::findTextRunAt("2", 456, 54, true)) << "one sword in a right hand, one in a left hand";
    EXPECT_FALSE(markerOn(76)) << "the sword the first place holds changes nothing";
    press(ds::kPadDown);
    ASSERT_EQ(shopPage_.currentItem(), kDagger);
    const auto falling = menutest::findTextRunAt("12", 120, 76);
    ASSERT_TRUE(falling);
    EXPECT_EQ(falling->colour, Emu2dTextColour(3));
    press(ds::kPadUp);
    ASSERT_EQ(shopPage_.currentItem(), kSword);

    press(ds::kPadB);
    for (int i = 0; i < 2 && shopPage_.phase() != MSSShop::kQuantity; ++i) frame(0);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    EXPECT_TRUE(menutest::findTextRunAt("500", 352, 176, true));
    for (int i = 0; i < 9; ++i) press(ds::kPadB);
    ASSERT_EQ(shopPage_.quantity(), 10);
    EXPECT_TRUE(menutest::findTextRunAt("4600", 352, 176, true)) << "ten swords at 92 %";
    leave();
    DGSMsdRelease(labels);
}

// The shop in language 10 on the real text layer: the money ends at x 72 and the quantity
// window's total at x 308 (480 - 172). The help line starts at (24, 34); the labels of the
// count held and of the pieces worn start at (176, 54) and (340, 54). In the quantity window
// the item's name (the message of its id) starts at (176, 144), the quantity's label at
// (336, 144) and the quantity ends at 376. Driven by the pad.
TEST_F(MenuPageTextTest, ShopInLanguageTenAndItsLabelsAndQuantityWindowStandAtTheirPlaces)
{
    struct LanguageTen {
        LanguageTen()
        {
            OS_SetConfiguredLanguage(6);
            OS_InitLanguage();
        }
        ~LanguageTen()
        {
            OS_SetConfiguredLanguage(0);
            OS_InitLanguage();
        }
    } language;
    ASSERT_EQ(OS_GetLanguage(), 10u);
    menutool::ShopDesc smithy;
    smithy.label = "smithy";
    smithy.goods = {kSword};
    put("morvo_shop.bbd", menutool::WriteShopTable({smithy}));
    host_.menuNode.value = 0;
    const std::vector<u8> file = msdtool::WriteMsd({{world::kShopMsgHeld, {u"Held"}},
                                                    {world::kShopMsgWorn, {u"Worn"}},
                                                    {world::kShopMsgQuantity, {u"Qty"}},
                                                    {static_cast<u32>(kSword), {u"Blade"}}});
    DGSMsd* labels = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "shop.msd");
    ASSERT_NE(labels, nullptr);
    wear(member(0, 0), Equipment::kRightHand, kSword);
    gpGetGameParameter()->setMurnel(12345);
    start(shopPage_);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        shopPage_.mssUpdate();
    };
    frame(0);
    ASSERT_EQ(shopPage_.currentItem(), kSword);
    EXPECT_TRUE(menutest::findTextRunAt("12345", 72, 54, true));
    EXPECT_TRUE(menutest::findTextRunAt("A sword", 24, 34));
    EXPECT_TRUE(menutest::findTextRunAt("Held", 176, 54));
    EXPECT_TRUE(menutest::findTextRunAt("Worn", 340, 54));
    frame(ds::kPadB);
    frame(0);
    for (int i = 0; i < 2 && shopPage_.phase() != MSSShop::kQuantity; ++i) frame(0);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    EXPECT_TRUE(menutest::findTextRunAt("Blade", 176, 144));
    EXPECT_TRUE(menutest::findTextRunAt("Qty", 336, 144));
    EXPECT_TRUE(menutest::findTextRunAt("1", 376, 144, true));
    EXPECT_TRUE(menutest::findTextRunAt("500", 308, 176, true));
    leave();
    menutest::resetTouchInput();
    DGSMsdRelease(labels);
}

// The shop's upper screen on the real text layer, driven by the pad. A potion shows the count
// held but no count worn (it is no equipment); a shield shows each member's two protection
// lines under their own labels. Cancel on the list clears the help and the counts. Selling ten
// potions at 50 shows a total of 500 in the quantity window: selling has no bulk price.
TEST_F(MenuPageTextTest, ShopCountsWornOnlyForEquipmentAndSellingTotalsWithoutDiscount)
{
    menutool::ShopDesc store;
    store.label = "store";
    store.goods = {kPotion, kShield};
    put("morvo_shop.bbd", menutool::WriteShopTable({store}));
    host_.menuNode.value = 0;
    const std::vector<u8> file = msdtool::WriteMsd({{world::kShopMsgHeld, {u"Held"}},
                                                    {world::kShopMsgWorn, {u"Worn"}},
                                                    {world::kShopMsgProtectionA, {u"Def"}},
                                                    {world::kShopMsgProtectionB, {u"Eva"}},
                                                    {world::kShopMsgAttack, {u"Atk"}},
                                                    {world::kShopMsgSecondWeapon, {u"Two"}}});
    DGSMsd* labels = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "shop.msd");
    ASSERT_NE(labels, nullptr);
    member(0, 0);
    bag().add(kPotion, 10);
    gpGetGameParameter()->setMurnel(100);
    start(shopPage_);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        shopPage_.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    frame(0);
    ASSERT_EQ(shopPage_.currentItem(), kPotion);
    EXPECT_TRUE(menutest::findTextRunAt("Held", 176, 54));
    EXPECT_TRUE(menutest::findTextRunAt("10", 292, 54, true));
    EXPECT_FALSE(menutest::findTextRun("Worn")) << "a potion is worn by nobody";
    EXPECT_FALSE(menutest::findTextRun("Def"));

    press(ds::kPadDown);
    ASSERT_EQ(shopPage_.currentItem(), kShield);
    EXPECT_TRUE(menutest::findTextRunAt("Worn", 340, 54));
    EXPECT_TRUE(menutest::findTextRunAt("Def", 56, 76));
    EXPECT_TRUE(menutest::findTextRunAt("Eva", 56, 92));
    EXPECT_FALSE(menutest::findTextRun("Atk")) << "a shield has no weapon lines";

    press(CTouchWidgetMng::instance().cancelKeyMask);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kTabs);
    EXPECT_FALSE(menutest::findTextRun("A sword")) << "the help line is cleared";
    EXPECT_FALSE(menutest::findTextRun("Held"));
    EXPECT_FALSE(menutest::findTextRun("Worn"));

    press(ds::kPadRight);
    ASSERT_EQ(shopPage_.tab(), MSSShop::kSell);
    press(CTouchWidgetMng::instance().decideKeyMask);
    for (int i = 0; i < 2 && shopPage_.phase() != MSSShop::kList; ++i) frame(0);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kList);
    ASSERT_EQ(shopPage_.currentItem(), kPotion);
    press(CTouchWidgetMng::instance().decideKeyMask);
    for (int i = 0; i < 2 && shopPage_.phase() != MSSShop::kQuantity; ++i) frame(0);
    ASSERT_EQ(shopPage_.phase(), MSSShop::kQuantity);
    for (int i = 0; i < 9; ++i) press(CTouchWidgetMng::instance().decideKeyMask);
    ASSERT_EQ(shopPage_.quantity(), 10);
    EXPECT_TRUE(menutest::findTextRunAt("500", 352, 176, true)) << "ten at 50, no bulk price";
    EXPECT_FALSE(menutest::findTextRun("460"));
    leave();
    menutest::resetTouchInput();
    DGSMsdRelease(labels);
}

// The parameter panel's numbers run to the right edge of the upper screen.
TEST_F(MenuPageTextTest, LeavingTheEquipmentPageWithAPreviewLeavesNoTextOnEitherScreen)
{
    wear(member(0, 0), Equipment::kRightHand, kSword);
    bag().add(kAxe, 1);
    start(equipmentPage_);
    equipmentPage_.mssUpdate();
    equipmentPage_.onActivated(world::kEquipWidgetSlot);
    equipmentPage_.mssUpdate();
    ASSERT_TRUE(equipmentPage_.previewShown());
    ASSERT_TRUE(anyTextRightOf(256));
    leave();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{});
}

// The equipment page on the real text layer, driven by the pad. The slot list: each label
// centred at (30, 138 + 32 i), the slot's item at (82, that line), the help line's text at
// (24, 104); the candidates on the lower
// screen at (282, 138 + 32 i) with the bag count right-aligned at 450, grey while they only
// preview. The member panel: the name at (72, 40), the eleven labels at (176, 32 + 8 r) and
// (320, 32 + 8 r) with the values right-aligned 96 further, and for each value a candidate
// changes the marker centred 104 further and the new value 112 further, colour 4 rising and 3
// falling.
TEST_F(MenuPageTextTest, EquipmentTextsStandAtTheirPlacesAndThePreviewIsColouredByItsDirection)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    bag().add(kAxe, 1);
    bag().add(kDagger, 2);
    world::MSSEquipment& page = equipmentPage_;
    start(page);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        page.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kSlots);
    // Centred on x as the text layer centres: half the width (rounded up) to the left.
    const auto centredOn = [](const char* text, s32 x, s32 y) {
        for (const menutest::TextRun& r : menutest::findTextRuns(text))
            if (r.x == x - (r.width + 1) / 2 && r.y + r.height / 2 == y) return true;
        return false;
    };
    for (u32 i = 0; i < 5; ++i) {
        const std::string label = "S" + std::to_string(i);
        EXPECT_TRUE(centredOn(label.c_str(), 30, 138 + 32 * static_cast<s32>(i))) << label;
    }
    EXPECT_TRUE(menutest::findTextRunAt("Sword", 82, 138));
    const auto axe = menutest::findTextRunAt("Axe", 282, 138);
    ASSERT_TRUE(axe);
    EXPECT_EQ(axe->engine, 1);
    EXPECT_EQ(axe->colour, Emu2dTextColour(12)) << "only a preview";
    EXPECT_TRUE(menutest::findTextRunAt("Dagger", 282, 170));
    EXPECT_TRUE(menutest::findTextRunAt("2", 450, 170, true)) << "the dagger's count";
    std::string name;
    for (const char16_t* c = p->getName(); *c; ++c) name += static_cast<char>(*c);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(menutest::findTextRunAt(name, 72, 40)) << name;
    EXPECT_TRUE(menutest::findTextRunAt("A sword", 24, 104)) << "the help of the slot's item";

    press(ds::kPadB);  // the current slot again: its candidates
    for (int i = 0; i < 2 && page.phase() != world::MSSEquipment::kCandidates; ++i) frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kCandidates);
    ASSERT_TRUE(page.previewShown());
    const auto chosen = menutest::findTextRunAt("Axe", 282, 138);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->colour, Emu2dTextColour(1)) << "to choose from";
    for (u32 k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        const bool left = k < 5;
        const s32 x = left ? 176 : 320, y = 32 + 8 * static_cast<s32>(left ? k : k - 5);
        const std::string label = std::string("V") + static_cast<char>('a' + k);
        EXPECT_TRUE(menutest::findTextRunAt(label, x, y));
        EXPECT_TRUE(menutest::findTextRunAt(std::to_string(page.panelValues()[k]), x + 96, y, true));
        const bool changes = page.previewValues()[k] != page.panelValues()[k];
        EXPECT_EQ(centredOn(">", x + 104, y), changes);
        if (!changes) continue;
        const auto next = menutest::findTextRunAt(std::to_string(page.previewValues()[k]), x + 112, y);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->colour, Emu2dTextColour(page.previewValues()[k] > page.panelValues()[k] ? 4 : 3));
    }
    // The axe raises the attack (value 5) and lowers the hit rate (value 6).
    EXPECT_GT(page.previewValues()[5], page.panelValues()[5]);
    EXPECT_LT(page.previewValues()[6], page.panelValues()[6]);
}

// The pad on the equipment page: down over the slots chooses each at once; L and R go to the
// previous and the next member (wrapping over the orders); on the tabs left and right stop at
// the ends.
TEST_F(MenuPageTest, EquipmentPadChoosesSlotsAtOnceChangesMembersWithLAndRAndStopsAtTheLastTab)
{
    member(0, 0);
    member(3, 1);
    member(10, 2);
    world::MSSEquipment& page = equipmentPage_;
    start(page);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        page.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kSlots);
    press(ds::kPadDown);
    EXPECT_EQ(page.slot(), 1u) << "moving the cursor chooses the slot";
    press(ds::kPadDown);
    EXPECT_EQ(page.slot(), 2u);
    ASSERT_EQ(page.member(), 0);
    press(ds::kPadL);
    frame(0);
    EXPECT_EQ(page.member(), 2) << "L: the previous member, wrapping";
    press(ds::kPadR);
    frame(0);
    EXPECT_EQ(page.member(), 0) << "R: the next member";
    press(ds::kPadA);
    for (int i = 0; i < 2 && page.phase() != world::MSSEquipment::kTabs; ++i) frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kTabs);
    for (s32 to : {world::kEquipWidgetTabOptimum, world::kEquipWidgetTabRemove, world::kEquipWidgetTabRemove}) {
        press(ds::kPadRight);
        EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), to);
    }
    press(ds::kPadL);
    EXPECT_EQ(page.member(), 2) << "L on the tabs too";
    for (s32 to : {world::kEquipWidgetTabOptimum, world::kEquipWidgetTabEquip, world::kEquipWidgetTabEquip}) {
        press(ds::kPadLeft);
        EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), to) << "left stops at the first tab";
    }
}

// Touches on the equipment page. Choosing a slot, the candidates are only a preview: a touch
// on one is not taken and does not look pressed. The member arrows belong to the tabs: once a tab leads to the slots, a
// touch where the arrow stood changes no member. While choosing a candidate, a touch on
// another slot makes it the slot and goes back to the slots with the cancel sound, and the
// remove tab removes the slot's item; back on the tabs the cursor stands on remove.
TEST_F(MenuPageTest, EquipmentTouchesWhilePreviewingAndChoosing)
{
    pl::Player* p = member(0, 0);
    member(3, 1);
    wear(p, Equipment::kRightHand, kSword);
    wear(p, Equipment::kLeftHand, kShield);
    bag().add(kAxe, 1);
    bag().add(kDagger, 1);
    bag().add(kShield, 1);  // a candidate for the second hand
    world::MSSEquipment& page = equipmentPage_;
    start(page);
    const auto frame = [&](bool touch, s16 x, s16 y, u32 pad) {
        menutest::touchInput(touch, x, y, pad);
        page.mssUpdate();
    };
    const auto tap = [&](s16 x, s16 y) {
        frame(true, x, y, 0);
        frame(false, 0, 0, 0);
    };
    const auto press = [&](u32 pad) {
        frame(false, 0, 0, pad);
        frame(false, 0, 0, 0);
    };
    const auto settle = [&](u32 phase) {
        for (int i = 0; i < 3 && page.phase() != phase; ++i) frame(false, 0, 0, 0);
        ASSERT_EQ(page.phase(), phase);
    };
    settle(world::MSSEquipment::kSlots);
    press(ds::kPadA);  // to the tabs: the arrows come
    settle(world::MSSEquipment::kTabs);
    ASSERT_NE(CTouchWidgetMng::instance().findWidget(world::kEquipWidgetNext), nullptr);
    tap(68, 302);  // the equip tab: (8, 284), 120 x 36
    settle(world::MSSEquipment::kSlots);
    g_sounds.clear();
    tap(468, 56);  // where the right arrow stood: (456, 24), 24 x 64
    tap(10, 56);   // and the left one: (0, 24)
    EXPECT_EQ(page.member(), 0);
    frame(true, 358, 138, 0);  // candidate 0: (258, 122), 200 x 32
    CTouchWidgetMng::instance().draw();
    for (const Emu2dDrawCallback* d = Emu2dFirstDrawCallback(); d; d = d->next)
        EXPECT_FALSE(d->user == 8 && d->x == 258) << "a previewed candidate shows no pressed look at y " << d->y;
    frame(false, 0, 0, 0);
    EXPECT_EQ(page.phase(), world::MSSEquipment::kSlots) << "a previewed candidate is not taken";
    EXPECT_EQ(g_sounds, (std::vector<u32>{}));

    press(ds::kPadB);  // slot 0 again: choose among its candidates
    settle(world::MSSEquipment::kCandidates);
    g_sounds.clear();
    tap(156, 170);  // slot 1: (58, 154), 196 x 32
    EXPECT_EQ(g_sounds, (std::vector<u32>{2u})) << "the cancel sound";
    settle(world::MSSEquipment::kSlots);
    EXPECT_EQ(page.slot(), 1u);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kEquipWidgetSlot + 1);

    press(ds::kPadB);
    settle(world::MSSEquipment::kCandidates);
    tap(324, 302);  // the remove tab: (264, 284), 120 x 36
    EXPECT_EQ(p->getEquipment().get(Equipment::kLeftHand), -99);
    ASSERT_NE(bag().find(kShield), nullptr);
    EXPECT_EQ(bag().find(kShield)->count, 2);
    EXPECT_EQ(menutest::soundEffectVolume(1, 1), 100) << "the removal's sound";
    EXPECT_EQ(p->getEquipment().get(Equipment::kRightHand), kSword);
    settle(world::MSSEquipment::kSlots);
    EXPECT_FALSE(page.removeMode()) << "the tab removed once; the page still equips";
    press(ds::kPadA);
    settle(world::MSSEquipment::kTabs);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kEquipWidgetTabEquip);
    tap(324, 302);  // remove mode now
    settle(world::MSSEquipment::kSlots);
    press(ds::kPadA);
    settle(world::MSSEquipment::kTabs);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kEquipWidgetTabRemove) << "back on the remove tab";
}

// The equipment page's own sounds come from sound archive 1 through the page's sound player, at
// volume 100 (read as the sound layer holds the request): removing plays its sequence 1,
// equipping its sequence 0. Driven by the pad: cancel
// to the tabs, right twice to remove, decide, decide on the hand; then left twice to equip,
// decide, decide on the hand, decide on the candidate.
TEST_F(MenuPageTest, EquipmentRemovingAndEquippingPlayTheirOwnSounds)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    world::MSSEquipment& page = equipmentPage_;
    start(page);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        page.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kSlots);
    press(ds::kPadA);
    for (int i = 0; i < 2 && page.phase() != world::MSSEquipment::kTabs; ++i) frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kTabs);
    press(ds::kPadRight);
    press(ds::kPadRight);
    press(ds::kPadB);
    for (int i = 0; i < 2 && page.phase() != world::MSSEquipment::kSlots; ++i) frame(0);
    ASSERT_TRUE(page.removeMode());
    ASSERT_EQ(page.phase(), world::MSSEquipment::kSlots);
    press(ds::kPadB);
    ASSERT_EQ(p->getEquipment().get(Equipment::kRightHand), -99);
    EXPECT_EQ(menutest::soundEffectVolume(1, 1), 100) << "the removal's sound";
    EXPECT_EQ(menutest::soundEffectVolume(1, 0), -1);

    for (int i = 0; i < 2 && page.phase() != world::MSSEquipment::kSlots; ++i) frame(0);
    press(ds::kPadA);
    for (int i = 0; i < 3 && page.phase() != world::MSSEquipment::kTabs; ++i) frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kTabs);
    press(ds::kPadLeft);
    press(ds::kPadLeft);
    press(ds::kPadB);
    for (int i = 0; i < 2 && page.phase() != world::MSSEquipment::kSlots; ++i) frame(0);
    ASSERT_FALSE(page.removeMode());
    press(ds::kPadB);
    for (int i = 0; i < 2 && page.phase() != world::MSSEquipment::kCandidates; ++i) frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kCandidates);
    press(ds::kPadB);
    ASSERT_EQ(p->getEquipment().get(Equipment::kRightHand), kSword);
    EXPECT_EQ(menutest::soundEffectVolume(1, 0), 100) << "the equip's sound";
}

// An equip reloads the weapon model of the hand that changed and leaves the other hand's model
// alone; removing a bow, whose arrows go back with it, releases the emptied second hand's
// model.
TEST_F(MenuPageTest, EquipmentReloadsTheWeaponModelOfEachHandThatChanged)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    wear(p, Equipment::kLeftHand, kShield);
    constexpr s32 kUntouched = 7777;
    const auto mark = [&] {
        for (u32 hand : {0u, 1u}) p->getWeaponModelSlot(hand)->loadAsync(kUntouched);
    };
    const auto loaded = [&](u32 hand) { return p->getWeaponModelSlot(hand)->itemId(); };
    bag().add(kAxe, 1);
    bag().add(kBuckler, 1);
    world::MSSEquipment& page = equipmentPage_;
    start(page);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSEquipment::kSlots);

    mark();
    page.onActivated(world::kEquipWidgetSlot);  // slot 0 again: its candidates
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSEquipment::kCandidates);
    ASSERT_EQ(page.candidates().at(0), kAxe);
    page.onActivated(world::kEquipWidgetCandidate);
    page.onActivated(world::kEquipWidgetCandidate);
    ASSERT_EQ(p->getEquipment().get(Equipment::kRightHand), kAxe);
    EXPECT_EQ(loaded(0), kAxe);
    EXPECT_EQ(loaded(1), kUntouched);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSEquipment::kSlots);

    bag().add(kBuckler, 1);
    mark();
    page.onActivated(world::kEquipWidgetSlot + 1);
    page.onActivated(world::kEquipWidgetSlot + 1);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSEquipment::kCandidates);
    ASSERT_EQ(page.candidates().at(0), kBuckler);
    page.onActivated(world::kEquipWidgetCandidate);
    page.onActivated(world::kEquipWidgetCandidate);
    ASSERT_EQ(p->getEquipment().get(Equipment::kLeftHand), kBuckler);
    EXPECT_EQ(loaded(1), kBuckler);
    EXPECT_EQ(loaded(0), kUntouched);
    page.mssUpdate();

    p->unequipSlot(Equipment::kLeftHand);
    wear(p, Equipment::kRightHand, kBow);
    wear(p, Equipment::kLeftHand, kArrows);
    page.onActivated(world::kEquipWidgetCancel);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSEquipment::kTabs);
    page.onActivated(world::kEquipWidgetTabRemove);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSEquipment::kSlots);
    mark();
    page.onActivated(world::kEquipWidgetSlot);
    page.onActivated(world::kEquipWidgetSlot);
    ASSERT_EQ(p->getEquipment().get(Equipment::kRightHand), Equipment::kEmpty);
    ASSERT_EQ(p->getEquipment().get(Equipment::kLeftHand), Equipment::kEmpty);
    EXPECT_EQ(loaded(1), -1) << "the second hand's model released";
}

// The member panel shows the member's picture at (24, 34), flipped vertically as the status
// sheet shows it.
TEST_F(MenuPageTest, EquipmentShowsTheMembersPictureFlippedAtItsPanel)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    member(3, 0);
    start(equipmentPage_);
    menutest::touchInput(false, 0, 0, 0);
    equipmentPage_.mssUpdate();
    ASSERT_EQ(equipmentPage_.phase(), world::MSSEquipment::kSlots);
    const sys2d::Sprite3d& sprite = pool[3];
    EXPECT_EQ(sprite.position[0], 24 << 12);
    EXPECT_EQ(sprite.position[1], 34 << 12);
    EXPECT_EQ(sprite.flipV, 1);
    EXPECT_EQ(sprite.flags & sys2d::SPRITE_HIDDEN, 0u);
    equipmentPage_.mssTerminate();
    current_ = nullptr;
    world::mssForgetSpritePool(pool);
}

using world::MSSAbility;

class AbilityPageTest : public MenuPageTest {
protected:
    void SetUp() override
    {
        MenuPageTest::SetUp();
        p_ = member(0, 0);
        for (u32 id : {kAbilityFixed, kAbilityPlain, kAbilityWhite, kAbilityItems, kAbilityAuto})
            p_->getAbilityFlags().learnForced(static_cast<s32>(id));
        pl::EquipMagicBookSet& books = p_->getEquipment().books();
        books.book(0).clear();
        books.add(0, 4001);
        books.add(0, 4002);
        common::CurrentAbilityIDList& c = p_->getPlayerAbility().current();
        const u32 ids[7] = {kAbilityFixed, kAbilityPlain, 0, 0, 0, 0, 0};
        for (s32 i = 0; i < 7; ++i) c.assign(i, ids[i]);
    }
    pl::Player* p_ = nullptr;
};

TEST_F(AbilityPageTest, ASchoolIsSetThroughItsChildList)
{
    MSSAbility& page = abilityPage_;
    ASSERT_TRUE(p_->hasCurrentAbility(kAbilityFixed));
    start(page);
    ASSERT_TRUE(p_->hasCurrentAbility(kAbilityFixed));
    ASSERT_EQ(page.phase(), MSSAbility::kSlots);
    page.onActivated(world::kAbilityWidgetCommand + 2);  // select slot 2
    page.onActivated(world::kAbilityWidgetCommand + 2);  // open its list
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSAbility::kChoices);
    // Learned, not yet set (plain and 4 are set), then the closing entry.
    std::vector<u32> choices;
    for (s32 i = 0; i < page.choiceCount(); ++i) choices.push_back(page.choiceAt(i));
    EXPECT_EQ(choices, (std::vector<u32>{kAbilityWhite, kAbilityItems, kAbilityAuto, 0}));
    page.onActivated(world::kAbilityWidgetEntry);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSAbility::kChildren);
    ASSERT_EQ(page.childCount(), 3);
    EXPECT_EQ(page.childAt(0), kAbilityWhite);
    page.onActivated(world::kAbilityWidgetEntry + 2);
    page.onActivated(world::kAbilityWidgetEntry + 2);
    EXPECT_EQ(p_->getPlayerAbility().current().getId(2), 4002u);
    EXPECT_EQ(page.phase(), MSSAbility::kBuildSlots);
}

TEST_F(AbilityPageTest, AbilityFourCannotBeReplacedAndTheLastEntryEmptiesASlot)
{
    MSSAbility& page = abilityPage_;
    start(page);
    page.onActivated(world::kAbilityWidgetCommand);  // slot 0 (ability 4) again: its list
    page.mssUpdate();
    g_sounds.clear();
    page.onActivated(world::kAbilityWidgetEntry);  // the entry under the cursor: chosen at once
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
    EXPECT_EQ(page.phase(), MSSAbility::kChoices);
    EXPECT_EQ(p_->getPlayerAbility().current().getId(0), kAbilityFixed);
    // Slot 1: the closing entry empties it.
    page.onActivated(world::kAbilityWidgetCancel);
    page.mssUpdate();
    page.onActivated(world::kAbilityWidgetCommand + 1);
    page.onActivated(world::kAbilityWidgetCommand + 1);
    page.mssUpdate();
    const s32 last = page.choiceCount() - 1;
    EXPECT_EQ(page.choiceAt(last), 0u);
    page.onActivated(world::kAbilityWidgetEntry + last);
    page.onActivated(world::kAbilityWidgetEntry + last);
    EXPECT_EQ(p_->getPlayerAbility().current().getId(1), 0u);
}

TEST_F(AbilityPageTest, DroppingADraggedSlotExchangesOnlyOnAnotherSlot)
{
    MSSAbility& page = abilityPage_;
    start(page);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    // Held for 30 frames on slot 1 starts the drag (29 do not).
    w.pressedId = world::kAbilityWidgetCommand + 1;
    for (int i = 0; i < 29; ++i) page.onIdle();
    EXPECT_EQ(page.dragFrom(), -1) << "held one frame too few";
    page.onIdle();
    EXPECT_EQ(page.dragFrom(), 1);
    g_sounds.clear();
    page.dropOn(1);  // the same slot: nothing
    EXPECT_TRUE(g_sounds.empty());
    EXPECT_EQ(p_->getPlayerAbility().current().getId(1), kAbilityPlain);
    w.pressedId = world::kAbilityWidgetCommand + 1;
    for (int i = 0; i < world::kAbilityDragFrames; ++i) page.onIdle();
    page.dropOn(0);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm}));
    EXPECT_EQ(p_->getPlayerAbility().current().getId(0), kAbilityPlain);
    EXPECT_EQ(p_->getPlayerAbility().current().getId(1), kAbilityFixed);
    EXPECT_EQ(page.dragFrom(), -1);
    w.pressedId = 0;
}

TEST_F(AbilityPageTest, TheMembersWordsNameItsCharacterText)
{
    // Member 0 is character 0: word 12 is message 51000's text; without it the word is empty.
    const std::vector<u8> file = msdtool::WriteMsd({{51000, {u"Swordhand"}}, {51001, {u"Archer"}}});
    DGSMsd* msd = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "menu.msd");
    ASSERT_NE(msd, nullptr);
    DGSSetWord(12, u"stale");
    start(abilityPage_);
    EXPECT_EQ(std::u16string(DGSGetWord(12)), u"Swordhand");
    abilityPage_.mssTerminate();
    current_ = nullptr;
    DGSMsdRelease(msd);
    DGSSetWord(12, u"stale");
    start(abilityPage_);
    EXPECT_EQ(std::u16string(DGSGetWord(12)), u"");
}

// One frame as the host runs it: the pad, the widget manager (its hook first), the page.
void padFrame(world::MenuSubState& page, u32 pad = 0)
{
    frame::OS_SetPresentedPadWord(pad);
    ds::CPad::instance().update();
    CTouchWidgetMng::instance().update();
    page.mssUpdate();
}

TEST_F(AbilityPageTest, WhileDecideIsHeldUpAndDownStayInTheirGroup)
{
    MSSAbility& page = abilityPage_;
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    start(page);
    padFrame(page);
    ASSERT_EQ(w.getFocusedId(), world::kAbilityWidgetCommand);
    const u32 hold = ds::kPadB;
    // Held: up from the first command slot does not wrap to the automatic row.
    padFrame(page, hold);
    padFrame(page, hold | ds::kPadUp);
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetCommand);
    EXPECT_FALSE(page.onAuto());
    // Held: down moves inside the command slots and selects at once.
    padFrame(page, hold);
    padFrame(page, hold | ds::kPadDown);
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetCommand + 1);
    EXPECT_EQ(page.slotIndex(), 1);
    padFrame(page);
    ASSERT_EQ(page.phase(), MSSAbility::kSlots);
    // Free: up from slot 1 to 0, up again wraps to the automatic row and selects it.
    padFrame(page, ds::kPadUp);
    padFrame(page);
    padFrame(page, ds::kPadUp);
    padFrame(page);
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetEntry);
    EXPECT_TRUE(page.onAuto());
    // Free: down from the automatic row goes to the first command slot, up wraps back.
    padFrame(page, ds::kPadDown);
    padFrame(page);
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetCommand);
    EXPECT_FALSE(page.onAuto());
    EXPECT_EQ(page.slotIndex(), 0);
    padFrame(page, ds::kPadUp);
    padFrame(page);
    ASSERT_TRUE(page.onAuto());
    // Held on the automatic row: up and down stay there.
    padFrame(page, hold);
    padFrame(page, hold | ds::kPadDown);
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetEntry);
    padFrame(page, hold);
    padFrame(page, hold | ds::kPadUp);
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetEntry);
    EXPECT_TRUE(page.onAuto());
    // Let go: decide on the automatic row opens its list.
    padFrame(page);
    EXPECT_EQ(page.phase(), MSSAbility::kBuildChoices);
}

// Held at the last command slot, down stays there (no wrap to the automatic row), and the slot
// stays selected.
TEST_F(AbilityPageTest, WhileDecideIsHeldDownFromTheLastCommandSlotStaysThere)
{
    MSSAbility& page = abilityPage_;
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    start(page);
    page.onActivated(world::kAbilityWidgetCommand + 6);
    padFrame(page);
    ASSERT_EQ(w.getFocusedId(), world::kAbilityWidgetCommand + 6);
    padFrame(page, ds::kPadB);
    padFrame(page, ds::kPadB | ds::kPadDown);
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetCommand + 6);
    EXPECT_FALSE(page.onAuto());
    EXPECT_EQ(page.slotIndex(), 6);
}

// Ability 4 is refused only in a command slot: the automatic slot holding it takes another.
TEST_F(AbilityPageTest, TheAutomaticSlotHoldingAbilityFourTakesAnother)
{
    p_->getPlayerAbility().automatic().assign(0, kAbilityFixed);
    MSSAbility& page = abilityPage_;
    start(page);
    page.onActivated(world::kAbilityWidgetEntry);
    page.onActivated(world::kAbilityWidgetEntry);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSAbility::kChoices);
    ASSERT_EQ(page.choiceAt(0), kAbilityAuto);
    g_sounds.clear();
    page.onActivated(world::kAbilityWidgetEntry);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm}));
    EXPECT_EQ(p_->getPlayerAbility().automatic().getId(0), kAbilityAuto);
}

// The lists scroll over whole rows: two columns for the equipable list (one automatic ability:
// one row of 40), three for the child list (the item command, a usable weapon in the right
// hand, the potion and the ether: two rows).
TEST_F(AbilityPageTest, TheListsScrollOverTheirWholeRows)
{
    wear(p_, Equipment::kRightHand, kDagger);
    bag().add(kPotion, 2);
    bag().add(kEther, 1);
    MSSAbility& page = abilityPage_;
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    start(page);
    page.onActivated(world::kAbilityWidgetEntry);
    page.onActivated(world::kAbilityWidgetEntry);
    page.mssUpdate();
    ASSERT_EQ(page.choiceCount(), 1);
    EXPECT_EQ(w.listContentHeight, 40);
    page.onActivated(world::kAbilityWidgetCancel);
    page.mssUpdate();
    page.onActivated(world::kAbilityWidgetCommand + 2);
    page.onActivated(world::kAbilityWidgetCommand + 2);
    page.mssUpdate();
    ASSERT_EQ(page.choiceAt(1), kAbilityItems);
    page.onActivated(world::kAbilityWidgetEntry + 1);
    page.onActivated(world::kAbilityWidgetEntry + 1);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSAbility::kChildren);
    ASSERT_EQ(page.childCount(), 4);
    EXPECT_EQ(w.listContentHeight, 80);
}

// With members at places 0, 1 and 2, L steps to the previous member (from 0 round to 2) and R
// to the next, on the slot screen and on the equipable list alike.
TEST_F(AbilityPageTest, LStepsToThePreviousMemberAndRToTheNext)
{
    member(3, 1);
    member(10, 2);
    MSSAbility& page = abilityPage_;
    start(page);
    const auto step = [&](u32 key) {
        padFrame(page, key);
        padFrame(page);
        for (int i = 0; i < 2 && page.phase() != MSSAbility::kSlots; ++i) padFrame(page);
    };
    const struct {
        u32 key;
        s8 member;
    } steps[] = {{ds::kPadL, 2}, {ds::kPadL, 1}, {ds::kPadR, 2}, {ds::kPadR, 0}};
    for (const auto& s : steps) {
        step(s.key);
        EXPECT_EQ(page.member(), s.member) << s.key;
    }
    page.onActivated(world::kAbilityWidgetCommand);
    page.onActivated(world::kAbilityWidgetCommand);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSAbility::kChoices);
    step(ds::kPadL);
    EXPECT_EQ(page.member(), 2) << "L on the list";
}

// The abilities page's slot screen on the real text layer: the automatic row's label from
// (24, 122) and its ability from (264, 122), the commands' label from (24, 212) and each set
// command from (264, 156 + 28 i), all centred on their lines. The pad walks the slots as one
// column: down from the last command slot comes back to the automatic row, up from it goes to
// the last command slot.
class AbilityPageTextTest : public MenuPageTextTest {
protected:
    void SetUp() override
    {
        MenuPageTextTest::SetUp();
        p_ = member(0, 0);
        for (u32 id : {kAbilityFixed, kAbilityPlain, kAbilityAuto}) p_->getAbilityFlags().learnForced(static_cast<s32>(id));
        common::CurrentAbilityIDList& c = p_->getPlayerAbility().current();
        const u32 ids[7] = {kAbilityFixed, kAbilityPlain, 0, 0, 0, 0, 0};
        for (s32 i = 0; i < 7; ++i) c.assign(i, ids[i]);
        p_->getPlayerAbility().automatic().assign(0, kAbilityAuto);
    }
    pl::Player* p_ = nullptr;
};

TEST_F(AbilityPageTextTest, TheSlotScreensTextsStandAtTheirPlacesAndDownFromTheLastCommandReachesTheAutomaticRow)
{
    MSSAbility& page = abilityPage_;
    start(page);
    ASSERT_EQ(page.phase(), MSSAbility::kSlots);
    const struct {
        const char* text;
        s32 x, y;
    } cases[] = {{"Auto", 24, 122}, {"Guard", 264, 122}, {"Commands", 24, 212}, {"Fight", 264, 156}, {"Plain", 264, 184}};
    for (const auto& c : cases) EXPECT_TRUE(menutest::findTextRunAt(c.text, c.x, c.y)) << c.text;

    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    padFrame(page);
    ASSERT_EQ(w.getFocusedId(), world::kAbilityWidgetCommand);
    for (s32 slot = 1; slot < 7; ++slot) {
        padFrame(page, ds::kPadDown);
        padFrame(page);
        ASSERT_EQ(w.getFocusedId(), world::kAbilityWidgetCommand + slot);
    }
    padFrame(page, ds::kPadDown);
    padFrame(page);
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetEntry) << "down from the last command slot";
    EXPECT_TRUE(page.onAuto());
    padFrame(page, ds::kPadUp);
    padFrame(page);
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetCommand + 6) << "up from the automatic row: the last command slot";
    EXPECT_EQ(page.slotIndex(), 6);
}

// The abilities page's lists and help line on the real text layer, driven by the pad. The help
// line shows the selected entry's help from (24, 88), centred on its line, and is cleared for an
// empty slot. A command slot's list stands in two columns: entry i at
// ((i mod 2) x 228 + 2, (i div 2) x 40 + 106), its name 24 points in and centred 20 points
// down; a school's spells in three columns, 152 points apart. L and R change the member on the
// slot screen and from the lists, which go back to the slot screen.
// The member panel: the name from (168, 34); HP and MP from x 256, each value ending at 320
// and its maximum from 332, the MP 16 lower.
TEST_F(AbilityPageTextTest, TheMemberPanelsNameAndValuesStandAtTheirPlaces)
{
    p_->getHp() = {345, 678};
    p_->getMp() = {12, 34};
    std::string name;
    for (const char16_t* c = p_->getName(); c && *c; ++c) name.push_back(static_cast<char>(*c));
    ASSERT_FALSE(name.empty());
    MSSAbility& page = abilityPage_;
    start(page);
    EXPECT_TRUE(menutest::findTextRunAt(name, 168, 34));
    const struct {
        const char* text;
        s32 x, y;
        bool right;
    } cases[] = {{"345", 320, 34, true}, {"678", 332, 34, false}, {"12", 320, 50, true}, {"34", 332, 50, false}};
    for (const auto& c : cases) EXPECT_TRUE(menutest::findTextRunAt(c.text, c.x, c.y, c.right)) << c.text;
}

TEST_F(AbilityPageTextTest, TheListsStandInTheirColumnsTheHelpFollowsAndLAndRChangeTheMember)
{
    for (u32 id : {kAbilityWhite, kAbilityItems, kAbilityFamilyA, kAbilityFamilyB})
        p_->getAbilityFlags().learnForced(static_cast<s32>(id));
    pl::EquipMagicBookSet& books = p_->getEquipment().books();
    books.book(0).clear();
    books.add(0, 4001);
    books.add(0, 4002);
    member(3, 1);
    MSSAbility& page = abilityPage_;
    start(page);
    ASSERT_EQ(page.phase(), MSSAbility::kSlots);
    EXPECT_TRUE(menutest::findTextRunAt("Fights", 24, 88)) << "the first command slot's help";
    const auto press = [&](u32 pad) {
        padFrame(page, pad);
        padFrame(page);
    };
    padFrame(page);
    press(ds::kPadDown);
    press(ds::kPadDown);
    ASSERT_EQ(page.slotIndex(), 2);
    EXPECT_FALSE(menutest::findTextRun("Fights")) << "an empty slot clears the help line";
    press(ds::kPadB);
    for (int i = 0; i < 2 && page.phase() != MSSAbility::kChoices; ++i) padFrame(page);
    ASSERT_EQ(page.phase(), MSSAbility::kChoices);
    const struct {
        const char* name;
        s32 x, y;
    } choices[] = {{"White", 26, 126}, {"Items", 254, 126}, {"Jump", 26, 166}, {"Throw", 254, 166}, {"Guard", 26, 206}};
    for (const auto& c : choices) EXPECT_TRUE(menutest::findTextRunAt(c.name, c.x, c.y)) << c.name;
    EXPECT_TRUE(menutest::findTextRunAt("Heals", 24, 88));
    press(ds::kPadRight);
    EXPECT_TRUE(menutest::findTextRunAt("Uses", 24, 88)) << "the help follows the cursor";
    EXPECT_FALSE(menutest::findTextRun("Heals"));
    press(ds::kPadLeft);
    press(ds::kPadB);
    for (int i = 0; i < 2 && page.phase() != MSSAbility::kChildren; ++i) padFrame(page);
    ASSERT_EQ(page.phase(), MSSAbility::kChildren);
    const struct {
        const char* name;
        s32 x, y;
    } children[] = {{"White", 26, 126}, {"Cure", 178, 126}, {"Fire", 330, 126}};
    for (const auto& c : children) EXPECT_TRUE(menutest::findTextRunAt(c.name, c.x, c.y)) << c.name;

    g_sounds.clear();
    press(ds::kPadR);
    for (int i = 0; i < 2 && page.phase() != MSSAbility::kSlots; ++i) padFrame(page);
    EXPECT_EQ(page.phase(), MSSAbility::kSlots);
    EXPECT_EQ(page.member(), 1) << "R: the next member";
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
    press(ds::kPadB);
    for (int i = 0; i < 2 && page.phase() != MSSAbility::kChoices; ++i) padFrame(page);
    ASSERT_EQ(page.phase(), MSSAbility::kChoices);
    press(ds::kPadL);
    for (int i = 0; i < 2 && page.phase() != MSSAbility::kSlots; ++i) padFrame(page);
    EXPECT_EQ(page.phase(), MSSAbility::kSlots);
    EXPECT_EQ(page.member(), 0) << "L: the previous member";
    // And on the slot screen itself.
    const struct {
        u32 key;
        s8 member;
    } steps[] = {{ds::kPadR, 1}, {ds::kPadL, 0}};
    for (const auto& s : steps) {
        press(s.key);
        padFrame(page);
        EXPECT_EQ(page.member(), s.member) << s.key;
    }
}

// One school walked on the pad with the sound of every step: decide on the chosen slot opens
// its list (confirm), cancel there goes back to the slots (cancel); moving in the list sounds
// the cursor; deciding on a school opens its spells (confirm), and cancel from the spells comes
// back to the list with the cursor still on that school and its help shown (cancel). The
// spells open with the first one's help, moving follows with the cursor sound and the help of
// the spell under it; back in the spells after a cancel the cursor is on the first entry again,
// and one decide there sets it with the confirm sound.
TEST_F(AbilityPageTextTest, ASchoolsListStepsSoundAndComeBackWithTheCursorOnTheSchool)
{
    for (u32 id : {kAbilityWhite, kAbilityItems}) p_->getAbilityFlags().learnForced(static_cast<s32>(id));
    pl::EquipMagicBookSet& books = p_->getEquipment().books();
    books.book(0).clear();
    books.add(0, 4001);
    books.add(0, 4002);
    MSSAbility& page = abilityPage_;
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    start(page);
    const auto press = [&](u32 pad) {
        padFrame(page, pad);
        padFrame(page);
    };
    // Two frames at most from a build phase to its input phase.
    const auto settle = [&](u32 phase) {
        for (int i = 0; i < 2 && page.phase() != phase; ++i) padFrame(page);
        return page.phase();
    };
    padFrame(page);
    press(ds::kPadDown);
    press(ds::kPadDown);
    ASSERT_EQ(page.slotIndex(), 2);

    g_sounds.clear();
    press(ds::kPadB);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm})) << "the chosen slot opens its list";
    ASSERT_EQ(settle(MSSAbility::kChoices), MSSAbility::kChoices);
    g_sounds.clear();
    press(ds::kPadA);
    EXPECT_EQ(g_sounds, (std::vector<u32>{2u})) << "cancel from the list";
    ASSERT_EQ(settle(MSSAbility::kSlots), MSSAbility::kSlots);
    EXPECT_EQ(page.slotIndex(), 2);

    press(ds::kPadB);
    ASSERT_EQ(settle(MSSAbility::kChoices), MSSAbility::kChoices);
    ASSERT_EQ(page.choiceAt(1), kAbilityItems);
    g_sounds.clear();
    press(ds::kPadRight);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor})) << "moving in the list";
    g_sounds.clear();
    press(ds::kPadB);  // the item command: its own list
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm}));
    ASSERT_EQ(settle(MSSAbility::kChildren), MSSAbility::kChildren);
    g_sounds.clear();
    press(ds::kPadA);
    EXPECT_EQ(g_sounds, (std::vector<u32>{2u})) << "cancel from the spells";
    EXPECT_EQ(settle(MSSAbility::kChoices), MSSAbility::kChoices) << "back to the list, not to the slots";
    EXPECT_EQ(w.getFocusedId(), world::kAbilityWidgetEntry + 1) << "the cursor on the command that was opened";
    EXPECT_TRUE(menutest::findTextRunAt("Uses", 24, 88)) << "and its help";

    press(ds::kPadLeft);  // the white school
    press(ds::kPadB);
    ASSERT_EQ(settle(MSSAbility::kChildren), MSSAbility::kChildren);
    ASSERT_EQ(page.childCount(), 3);
    EXPECT_TRUE(menutest::findTextRunAt("Heals", 24, 88)) << "the first entry's help";
    g_sounds.clear();
    press(ds::kPadRight);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor})) << "moving over the spells";
    EXPECT_TRUE(menutest::findTextRunAt("Mends", 24, 88)) << "the help of the spell under the cursor";
    EXPECT_FALSE(menutest::findTextRun("Heals"));

    press(ds::kPadA);
    ASSERT_EQ(settle(MSSAbility::kChoices), MSSAbility::kChoices);
    press(ds::kPadB);
    ASSERT_EQ(settle(MSSAbility::kChildren), MSSAbility::kChildren);
    ASSERT_EQ(w.getFocusedId(), world::kAbilityWidgetEntry);
    g_sounds.clear();
    press(ds::kPadB);  // the entry under the cursor: set at once
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm})) << "a spell set";
    EXPECT_EQ(p_->getPlayerAbility().current().getId(2), kAbilityWhite);
    EXPECT_EQ(settle(MSSAbility::kSlots), MSSAbility::kSlots);
}

// An automatic ability with children opens its own list for the automatic slot: the learned
// ids 4800..4808, and a child chosen there fills the automatic slot.
TEST_F(AbilityPageTextTest, AnAutomaticAbilityWithChildrenIsSetThroughItsList)
{
    for (u32 id : {static_cast<u32>(kAbilityAutoFamily), 4801u, 4805u}) p_->getAbilityFlags().learnForced(static_cast<s32>(id));
    MSSAbility& page = abilityPage_;
    start(page);
    const auto press = [&](u32 pad) {
        padFrame(page, pad);
        padFrame(page);
    };
    const auto settle = [&](u32 phase) {
        for (int i = 0; i < 2 && page.phase() != phase; ++i) padFrame(page);
        return page.phase();
    };
    padFrame(page);
    press(ds::kPadUp);  // the automatic row
    ASSERT_TRUE(page.onAuto());
    press(ds::kPadB);
    ASSERT_EQ(settle(MSSAbility::kChoices), MSSAbility::kChoices);
    ASSERT_EQ(page.choiceCount(), 1);
    ASSERT_EQ(page.choiceAt(0), kAbilityAutoFamily);
    press(ds::kPadB);
    EXPECT_EQ(settle(MSSAbility::kChildren), MSSAbility::kChildren) << "its children, not the family itself";
    EXPECT_EQ(p_->getPlayerAbility().automatic().getId(0), kAbilityAuto);
    ASSERT_EQ(page.childCount(), 2);
    press(ds::kPadRight);
    press(ds::kPadB);
    EXPECT_EQ(p_->getPlayerAbility().automatic().getId(0), 4805u);
    EXPECT_EQ(settle(MSSAbility::kSlots), MSSAbility::kSlots);
}

// A drag that exchanges two commands shows the help of the command now in the slot it was
// dropped on.
TEST_F(AbilityPageTextTest, ADroppedCommandShowsTheHelpOfTheCommandNowUnderTheCursor)
{
    MSSAbility& page = abilityPage_;
    start(page);
    const auto frame = [&](bool touch, s16 y) {
        menutest::touchInput(touch, 300, y);
        page.mssUpdate();
    };
    frame(false, 0);
    ASSERT_EQ(page.slotIndex(), 0);
    ASSERT_TRUE(menutest::findTextRunAt("Fights", 24, 88));
    for (int f = 0; f < 30; ++f) frame(true, 180);  // slot 1
    ASSERT_EQ(page.dragFrom(), 1);
    frame(true, 150);  // onto slot 0
    frame(false, 0);
    ASSERT_EQ(p_->getPlayerAbility().current().getId(0), kAbilityPlain);
    EXPECT_EQ(page.slotIndex(), 0);
    EXPECT_TRUE(menutest::findTextRunAt("Plainly", 24, 88));
    EXPECT_FALSE(menutest::findTextRun("Fights"));
    menutest::resetTouchInput();
}

// The equipment page's steps on the pad, each with its sound and its help line: decide on the
// chosen slot opens its candidates (confirm) with the first one's help; moving over them sounds
// the cursor and shows the help of the candidate under it; cancel goes back to the slots and
// again to the tabs (cancel both times), where the help line is empty; a tab leads to the slots
// with the cursor sound; L from the candidates changes the member with the cursor sound; a
// slot with no candidates refuses.
TEST_F(MenuPageTextTest, EquipmentStepsSoundTheirOwnSoundsAndTheHelpFollowsTheCandidate)
{
    pl::Player* p = member(0, 0);
    member(3, 1);
    wear(p, Equipment::kRightHand, kSword);
    bag().add(kAxe, 1);
    bag().add(kDagger, 1);
    world::MSSEquipment& page = equipmentPage_;
    start(page);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        page.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    const auto settle = [&](u32 phase) {
        for (int i = 0; i < 3 && page.phase() != phase; ++i) frame(0);
        return page.phase();
    };
    ASSERT_EQ(settle(world::MSSEquipment::kSlots), world::MSSEquipment::kSlots);
    ASSERT_TRUE(menutest::findTextRunAt("A sword", 24, 104));

    g_sounds.clear();
    press(ds::kPadB);  // slot 0 again
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm})) << "the candidates open";
    ASSERT_EQ(settle(world::MSSEquipment::kCandidates), world::MSSEquipment::kCandidates);
    EXPECT_TRUE(menutest::findTextRunAt("An axe", 24, 104)) << "the first candidate's help";
    g_sounds.clear();
    press(ds::kPadDown);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor})) << "moving over the candidates";
    EXPECT_TRUE(menutest::findTextRunAt("A dagger", 24, 104)) << "the help of the candidate under the cursor";
    EXPECT_FALSE(menutest::findTextRun("An axe"));

    g_sounds.clear();
    press(ds::kPadA);
    EXPECT_EQ(g_sounds, (std::vector<u32>{2u})) << "cancel from the candidates";
    ASSERT_EQ(settle(world::MSSEquipment::kSlots), world::MSSEquipment::kSlots);
    EXPECT_TRUE(menutest::findTextRunAt("A sword", 24, 104));
    g_sounds.clear();
    press(ds::kPadA);
    EXPECT_EQ(g_sounds, (std::vector<u32>{2u})) << "cancel from the slots";
    ASSERT_EQ(settle(world::MSSEquipment::kTabs), world::MSSEquipment::kTabs);
    EXPECT_FALSE(menutest::findTextRun("A sword")) << "the tabs show no help";
    ASSERT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kEquipWidgetTabEquip);
    g_sounds.clear();
    press(ds::kPadB);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor})) << "the equip tab";
    ASSERT_EQ(settle(world::MSSEquipment::kSlots), world::MSSEquipment::kSlots);

    press(ds::kPadB);
    ASSERT_EQ(settle(world::MSSEquipment::kCandidates), world::MSSEquipment::kCandidates);
    g_sounds.clear();
    press(ds::kPadL);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor})) << "L from the candidates";
    EXPECT_EQ(page.member(), 1);
    EXPECT_EQ(settle(world::MSSEquipment::kSlots), world::MSSEquipment::kSlots);

    for (int i = 0; i < 4; ++i) press(ds::kPadDown);  // the last slot: nothing in the bag fits it
    ASSERT_EQ(page.slot(), 4u);
    g_sounds.clear();
    press(ds::kPadB);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse})) << "no candidates";
    EXPECT_EQ(page.phase(), world::MSSEquipment::kSlots);
}

// Optimum that finds a better weapon equips it with the page's equip sound, no refusal, and
// shows the new slot list and the member's new values at once.
TEST_F(MenuPageTextTest, EquipmentOptimumShowsTheNewSlotAndValuesWithTheEquipSound)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    bag().add(kAxe, 1);
    world::MSSEquipment& page = equipmentPage_;
    start(page);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        page.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    for (int i = 0; i < 3 && page.phase() != world::MSSEquipment::kSlots; ++i) frame(0);
    press(ds::kPadA);
    for (int i = 0; i < 3 && page.phase() != world::MSSEquipment::kTabs; ++i) frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kTabs);
    press(ds::kPadRight);
    ASSERT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kEquipWidgetTabOptimum);
    // The attack (the sixth value: right column, first row) before.
    const s32 before = static_cast<s32>(p->getAttack().attack);
    ASSERT_TRUE(menutest::findTextRunAt(std::to_string(before), 320 + 96, 32, true));
    g_sounds.clear();
    press(ds::kPadB);
    ASSERT_EQ(p->getEquipment().get(Equipment::kRightHand), kAxe);
    EXPECT_EQ(g_sounds, (std::vector<u32>{})) << "no refusal";
    EXPECT_EQ(menutest::soundEffectVolume(1, 0), 100) << "the equip's sound";
    EXPECT_TRUE(menutest::findTextRunAt("Axe", 82, 138)) << "the slot list shows the axe";
    EXPECT_FALSE(menutest::findTextRunAt("Sword", 82, 138));
    const s32 after = static_cast<s32>(p->getAttack().attack);
    ASSERT_NE(after, before);
    EXPECT_TRUE(menutest::findTextRunAt(std::to_string(after), 320 + 96, 32, true)) << "the new attack";
    EXPECT_FALSE(menutest::findTextRunAt(std::to_string(before), 320 + 96, 32, true));
}

// L and R on the tabs show the other member's slots at once.
TEST_F(MenuPageTextTest, EquipmentMemberChangeOnTheTabsShowsTheOtherMembersSlots)
{
    pl::Player* first = member(0, 0);
    pl::Player* second = member(3, 1);
    wear(first, Equipment::kRightHand, kSword);
    wear(second, Equipment::kRightHand, kDagger);
    world::MSSEquipment& page = equipmentPage_;
    start(page);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        page.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    for (int i = 0; i < 3 && page.phase() != world::MSSEquipment::kSlots; ++i) frame(0);
    press(ds::kPadA);
    for (int i = 0; i < 3 && page.phase() != world::MSSEquipment::kTabs; ++i) frame(0);
    ASSERT_EQ(page.phase(), world::MSSEquipment::kTabs);
    ASSERT_TRUE(menutest::findTextRunAt("Sword", 82, 138));
    press(ds::kPadR);
    ASSERT_EQ(page.member(), 1);
    EXPECT_TRUE(menutest::findTextRunAt("Dagger", 82, 138));
    EXPECT_FALSE(menutest::findTextRunAt("Sword", 82, 138));
}

// Choosing among candidates always starts from the top of the list: a list scrolled down to
// its seventh candidate is back at the top when the slot's candidates are opened again.
TEST_F(MenuPageTest, EquipmentCandidatesOpenAgainFromTheTop)
{
    member(0, 0);
    for (s16 id : {kSword, kAxe, kDagger, kBow, kBowB, kSwordB, kSwordC}) bag().add(id, 1);
    world::MSSEquipment& page = equipmentPage_;
    start(page);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        page.mssUpdate();
    };
    const auto press = [&](u32 pad) {
        frame(pad);
        frame(0);
    };
    const auto settle = [&](u32 phase) {
        for (int i = 0; i < 3 && page.phase() != phase; ++i) frame(0);
        return page.phase();
    };
    ASSERT_EQ(settle(world::MSSEquipment::kSlots), world::MSSEquipment::kSlots);
    ASSERT_EQ(page.candidates().count, 7u);
    press(ds::kPadB);
    ASSERT_EQ(settle(world::MSSEquipment::kCandidates), world::MSSEquipment::kCandidates);
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    for (int i = 0; i < 6; ++i) press(ds::kPadDown);
    ASSERT_EQ(page.candidate(), 6u);
    ASSERT_GT(w.listOffset, 0) << "scrolled to the seventh candidate";
    press(ds::kPadA);
    ASSERT_EQ(settle(world::MSSEquipment::kSlots), world::MSSEquipment::kSlots);
    press(ds::kPadB);
    ASSERT_EQ(settle(world::MSSEquipment::kCandidates), world::MSSEquipment::kCandidates);
    EXPECT_EQ(w.listOffset, 0);
    EXPECT_EQ(w.getFocusedId(), world::kEquipWidgetCandidate);
    menutest::resetTouchInput();
}

// The candidate list scrolls over 32 points a candidate from y 122, 160 of them in view,
// beside its scroll bar at (458, 122), 20 x 160.
TEST_F(MenuPageTest, EquipmentCandidatesScrollOverThirtyTwoPointsEach)
{
    pl::Player* p = member(0, 0);
    wear(p, Equipment::kRightHand, kSword);
    bag().add(kAxe, 1);
    bag().add(kDagger, 1);
    MSSEquipment& page = equipmentPage_;
    start(page);
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        page.mssUpdate();
    };
    frame(0);
    ASSERT_EQ(page.phase(), MSSEquipment::kSlots);
    ASSERT_EQ(page.candidates().count, 2u);
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    EXPECT_EQ(w.listContentHeight, 64);
    const auto* bar = w.findWidget(world::kEquipWidgetScroll);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->x, 458);
    EXPECT_EQ(bar->y, 122);
    EXPECT_EQ(bar->width, 20);
    EXPECT_EQ(bar->height, 160);
    menutest::resetTouchInput();
}

// The slot screen takes touches: the command slots are 28 high from y 142 (a touch on the
// last line of slot 1, y 197, chooses slot 1; one on the last line of slot 0, y 169, slot 0)
// and the automatic row stands at (240, 106), 238 x 32.
TEST_F(AbilityPageTest, TouchesChooseTheCommandSlotUnderThemFromY142InStepsOf28)
{
    MSSAbility& page = abilityPage_;
    start(page);
    const auto tap = [&](s16 y) {
        menutest::touchInput(true, 300, y);
        page.mssUpdate();
        menutest::touchInput(false, 0, 0);
        page.mssUpdate();
    };
    menutest::touchInput(false, 0, 0);
    page.mssUpdate();
    ASSERT_EQ(page.phase(), MSSAbility::kSlots);
    ASSERT_EQ(page.slotIndex(), 0);
    g_sounds.clear();
    tap(197);
    EXPECT_EQ(page.slotIndex(), 1);
    EXPECT_FALSE(page.onAuto());
    tap(169);
    EXPECT_EQ(page.slotIndex(), 0);
    EXPECT_FALSE(page.onAuto());
    tap(137);
    EXPECT_TRUE(page.onAuto());
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor, kCursor, kCursor}));
    menutest::resetTouchInput();
}

// A touch held on command slot 1 for 30 frames starts a drag (29 do not); moved onto slot 0
// and let go, the two commands change places with the confirm sound.
TEST_F(AbilityPageTest, ATouchHeldThirtyFramesDragsACommandSlotOntoAnother)
{
    MSSAbility& page = abilityPage_;
    start(page);
    const auto frame = [&](bool touch, s16 y) {
        menutest::touchInput(touch, 300, y);
        page.mssUpdate();
    };
    frame(false, 0);
    ASSERT_EQ(page.phase(), MSSAbility::kSlots);
    for (int f = 1; f < 30; ++f) frame(true, 180);  // slot 1: (240, 170), 238 x 28
    EXPECT_EQ(page.dragFrom(), -1) << "held one frame too few";
    frame(true, 180);
    EXPECT_EQ(page.dragFrom(), 1);
    g_sounds.clear();
    frame(true, 150);  // slot 0
    EXPECT_EQ(page.slotIndex(), 0) << "the cursor follows the touch";
    EXPECT_EQ(p_->getPlayerAbility().current().getId(0), kAbilityFixed) << "nothing moves while held";
    frame(false, 0);
    EXPECT_EQ(page.dragFrom(), -1);
    EXPECT_EQ(p_->getPlayerAbility().current().getId(0), kAbilityPlain);
    EXPECT_EQ(p_->getPlayerAbility().current().getId(1), kAbilityFixed);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm}));
    menutest::resetTouchInput();
}

}  // namespace
