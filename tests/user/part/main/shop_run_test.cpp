// The town shop on the sample data tree with the pad alone: the party turns to the
// shopkeeper, decide opens the shop; decide on the tonic (price 100) opens the quantity
// window, nine presses of plus make ten, down twice reaches OK and decide buys them for 920.
// The party then buys the sword, leaves the shop, opens the menu and its equipment page for
// the sample member, where the sword in the candidates changes the panel's attack preview,
// and decide equips it. The developer page "SHOP" opens the shop it browses from the field.
#include <gtest/gtest.h>

#include <cstring>

#include "system/debug/dg_menu_system.h"
#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/field_run.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/item/data/item_bag.h"
#include "user/script/cast_list.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/page/equipment/mss_equipment.h"
#include "user/world/state/user/menu/page/shop/mss_shop.h"
#include "user/world/state/user/menu/page/shop/shop_debug_page.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using part::WorldPart;
using world::MSSEquipment;
using world::MSSShop;
constexpr u16 kDecide = ds::kPadB;
constexpr u16 kCancel = ds::kPadA;
constexpr u16 kMenu = ds::kPadX;
constexpr u8 kMemberOrder = 0;  // the sample party's one member stands first

class ShopRunTest : public orvtest::FieldRunTest {
protected:
    static world::WSCEvent& event() { return WorldPart::instance().eventNode(); }
    static world::WSMenu* menu()
    {
        return static_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    }
    // One press: the button held for a frame, then let go.
    static void press(u16 button)
    {
        step(button);
        step();
    }
    static ItemBag& bag() { return *gpGetGameParameter()->getItemBag(); }
};

TEST_F(ShopRunTest, BuysTenTonicsForNineHundredTwentyThenEquipsTheSword)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilWalking("t00_00", 120));
    gpGetGameParameter()->setMurnel(1300);
    bag().clear();
    pl::Player* member = pl::PlayerParty::instance().getMember(kMemberOrder);
    ASSERT_TRUE(member->isActive());
    member->getEquipment().clearSlots();
    member->refresh();

    // Down turns the party to the shopkeeper below it; decide talks to it.
    const s32 keeper = static_cast<s32>(orvtool::kSampleShopCast);
    for (int i = 0; i < 40; ++i) step(ds::kPadDown);
    ASSERT_EQ(event().eventEntry, keeper);
    press(kDecide);
    auto shopPage = [] { return menu() ? static_cast<MSSShop*>(menu()->pages().shop) : nullptr; };
    ASSERT_TRUE(runUntil(
        [&] { return menu() && menu()->currentPage() == shopPage() && shopPage()->phase() == MSSShop::kList; }, 300));
    MSSShop* shop = shopPage();
    EXPECT_EQ(shop->shopNumber(), orvtool::kSampleShopNumber);
    ASSERT_EQ(shop->currentItem(), orvtool::kSampleTonic);

    // Decide on the tonic: the quantity window; plus nine times; down, down to OK; decide.
    press(kDecide);
    ASSERT_EQ(shop->phase(), MSSShop::kQuantity);
    for (int i = 0; i < 9; ++i) press(kDecide);
    EXPECT_EQ(shop->quantity(), 10);
    press(ds::kPadDown);
    press(ds::kPadDown);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 1300u);
    press(kDecide);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 1300u - 920u);
    ASSERT_NE(bag().find(orvtool::kSampleTonic), nullptr);
    EXPECT_EQ(bag().find(orvtool::kSampleTonic)->count, 10);

    // Down to the sword; decide twice (quantity 1), down twice, decide: 300 more.
    ASSERT_TRUE(runUntil([&] { return shop->phase() == MSSShop::kList; }, 5));
    press(ds::kPadDown);
    EXPECT_EQ(shop->currentItem(), orvtool::kSampleSword);
    press(kDecide);
    ASSERT_EQ(shop->phase(), MSSShop::kQuantity);
    press(ds::kPadDown);
    press(ds::kPadDown);
    press(kDecide);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 80u);
    ASSERT_NE(bag().find(orvtool::kSampleSword), nullptr);

    // Leave: the tabs, then the menu closes and the party walks again.
    ASSERT_TRUE(runUntil([&] { return shop->phase() == MSSShop::kList; }, 5));
    press(kCancel);
    press(kCancel);
    ASSERT_TRUE(runUntilWalking("t00_00", 300));

    // The menu; down twice to "equipment", decide, decide on the member (the first place).
    for (int i = 0; i < 30; ++i) step();  // the field settles before it takes the menu button
    press(kMenu);
    ASSERT_TRUE(runUntil([&] { return menu() && menu()->currentPage() == menu()->pages().root; }, 120));
    for (int i = 0; i < 40; ++i) step();
    press(ds::kPadDown);
    press(ds::kPadDown);
    press(kDecide);
    press(kDecide);
    auto* equipment = static_cast<MSSEquipment*>(menu()->pages().equipment);
    ASSERT_TRUE(runUntil([&] { return menu()->currentPage() == equipment && equipment->phase() == MSSEquipment::kSlots; },
                         300));
    EXPECT_EQ(equipment->member(), kMemberOrder);
    EXPECT_EQ(equipment->slot(), 0u);
    ASSERT_EQ(equipment->candidates().count, 1u);

    // Decide on the right hand: the sword as the first candidate previews a higher attack.
    press(kDecide);
    ASSERT_TRUE(runUntil([&] { return equipment->phase() == MSSEquipment::kCandidates; }, 5));
    ASSERT_TRUE(equipment->previewShown());
    const s32 attack = equipment->panelValues()[5];
    EXPECT_GT(equipment->previewValues()[5], attack);
    press(kDecide);
    EXPECT_EQ(member->getEquipment().get(pl::Equipment::kRightHand), static_cast<s16>(orvtool::kSampleSword));
    // The panel shows the new value once the sword's hand model has loaded.
    EXPECT_TRUE(runUntil([&] { return equipment->panelValues()[5] > attack; }, 30));
}

// The entry index of the page titled `title` among a page's filled slots, -1 when none.
s32 entryOf(const debug::IDGSubMenu& page, const char* title)
{
    s32 entry = 0;
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
        const debug::IDGSubMenu* child = page.subMenu(i);
        if (!child) continue;
        if (std::strcmp(child->name(), title) == 0) return entry;
        ++entry;
    }
    return -1;
}

TEST_F(ShopRunTest, TheShopDeveloperPageOpensTheBrowsedShopFromTheField)
{
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.vehicle = -1});
    ASSERT_TRUE(enterFieldFromLogo());
    ASSERT_TRUE(runUntilWalking("t00_00", 120));
    for (int i = 0; i < 30; ++i) step();

    // DOWN+SELECT opens the debug menu; down to "MENU", into it, down to "SHOP", into it.
    step(ds::kPadDown | ds::kPadSelect);
    step(ds::kPadDown | ds::kPadSelect);
    step();
    ASSERT_TRUE(dgIsOpen());
    debug::DGMenuSystem& dg = debug::DGMenuSystem::global();
    const s32 menuEntry = entryOf(dg.root(), "MENU");
    ASSERT_GE(menuEntry, 0);
    while (dg.cursor() < menuEntry) press(ds::kPadDown);
    press(kDecide);
    ASSERT_NE(dg.current(), nullptr);
    ASSERT_STREQ(dg.current()->name(), "MENU");
    const s32 shopEntry = entryOf(*dg.current(), "SHOP");
    ASSERT_GE(shopEntry, 0);
    while (dg.cursor() < shopEntry) press(ds::kPadDown);
    press(kDecide);
    ASSERT_EQ(dg.current(), &world::mssShopDebugPage());
    ASSERT_EQ(dg.getCursorLine(), 0);
    EXPECT_EQ(world::mssShopDebugPage().browsed(), 0u);

    // Decide on "OPEN [ 0 ]": the debug menu closes and the field opens shop 0.
    press(kDecide);
    EXPECT_FALSE(dgIsOpen());
    auto shopPage = [] { return menu() ? static_cast<MSSShop*>(menu()->pages().shop) : nullptr; };
    ASSERT_TRUE(runUntil(
        [&] { return menu() && menu()->currentPage() == shopPage() && shopPage()->phase() == MSSShop::kList; }, 300));
    EXPECT_EQ(shopPage()->shopNumber(), 0u);
    EXPECT_EQ(shopPage()->itemAtRow(0), static_cast<s32>(orvtool::kSampleTonic));
}

}  // namespace
