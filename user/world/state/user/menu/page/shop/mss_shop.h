// The shop page of the field menu: the field opens it directly with a shop number; it offers
// the shop's goods (buy) and the bag's sellable items (sell), a quantity window with the bulk
// price, what each member would gain from a piece of equipment, and moves money and items.
// Leaving the shop closes the whole menu.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/page/shop/shop_rules.h"
#include "user/world/state/user/menu/page/shop/shop_table.h"

namespace world {

enum : s32 {
    kShopWidgetCursor = 1, kShopWidgetTabMarker = 3, kShopWidgetTitle = 7, kShopWidgetMoney = 8, kShopWidgetTabs = 9,
    kShopWidgetParty = 10, kShopWidgetHelp = 11, kShopWidgetHeld = 12, kShopWidgetWorn = 13, kShopWidgetList = 14,
    kShopWidgetScroll = 15, kShopWidgetCancel = 21, kShopWidgetOk = 22, kShopWidgetPlus = 33, kShopWidgetMinus = 34,
    kShopWidgetRow = 0x10000, kShopWidgetTabBuy = 0x20000, kShopWidgetTabSell = 0x20001,
};
enum : u32 {
    kShopMsgCurrency = 50446, kShopMsgQuantity = 50449, kShopMsgHeld = 51204, kShopMsgWorn = 51205,
    kShopMsgAttack = 51206, kShopMsgSecondWeapon = 51207, kShopMsgProtectionA = 51208, kShopMsgProtectionB = 51209,
    kShopMsgMarker = 51214, kShopCellBuy = 51201, kShopCellSell = 51202, kShopCellPlus = 50442, kShopCellMinus = 50764,
    kShopCellOk = 50718,
};
inline constexpr u32 kShopSeBuy = 13, kShopSeSell = 14;
inline constexpr u32 kShopAchievementCheck = 0x100;

// What a member's preview line shows: the value now and the one the item would give (shown
// only when it differs and is not 0).
struct ShopPreviewLine {
    s32 current = 0;
    s32 next = 0;
    bool shown() const { return next != current && next != 0; }
};
// The two lines for a member and an item (a weapon or protection the member can wear);
// false for other items.
bool mssShopPreviewValue(u32 order, s32 item, ShopPreviewLine lines[2]);

class MSSShop : public MenuSubState {
public:
    enum Phase : u32 { kBuild = 0, kTabs = 1, kList = 2, kQuantity = 3 };
    enum Tab : u32 { kBuy = 0, kSell = 1 };

    MSSShop();
    ~MSSShop() override;
    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;
    void onActivated(s32 id);

    u32 phase() const { return m_phase; }
    u32 tab() const { return m_tab; }
    s32 currentItem() const { return m_item; }
    s16 cursor() const { return m_cursor; }
    s32 quantity() const { return m_quantity; }
    u32 shopNumber() const { return m_shopNumber; }
    // The item of a list row of the active tab (0 when none).
    s32 itemAtRow(s32 row) const;
    s32 rowCount() const;

private:
    void drawHeader();
    void drawMoney();
    void drawTabs();
    void drawBuyList();
    void drawSellList();
    void drawItemInfo(s32 item);
    void drawPartyPreview(s32 item);
    void drawQuantity(bool first);
    void takeListDown();
    void build();
    void inputTabs(s32 id);
    void inputList(s32 id);
    void inputQuantity(s32 id);
    void confirm();
    void switchTab(u32 tab);
    s32 rowWidget(s32 row) const;

    u32 m_phase = kBuild;
    u32 m_word = 0;
    u32 m_tab = kBuy;
    s32 m_item = 0;
    ShopRecord m_record;
    s16 m_cursor = 0;
    s32 m_quantity = 1;
    s32 m_listTop = 0;
    u32 m_shopNumber = 0;
    std::unique_ptr<SellList> m_sellList;
};

}  // namespace world
