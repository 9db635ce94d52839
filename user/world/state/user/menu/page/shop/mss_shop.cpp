/*
 * Runs the shop screen as a state machine of four phases: a full redraw, the tabs, the list and
 * the quantity window. Each frame mssUpdate takes the widget id decided by touch or by a pad hook
 * and passes it to onActivated, which hands it to the input method of the current phase. Those
 * methods change the tab, row, item or quantity, and many of them simply fall back to kBuild, so
 * that the next frame redraws the page from these fields. The sell list holds positions in the
 * bag, not items, so it has to be rebuilt whenever the bag changes.
 */
#include "user/world/state/user/menu/page/shop/mss_shop.h"

#include "platform/base/panic.h"
#include "platform/nitro/os/language.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/character/player/player.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/rules/money/money.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/user/menu/page/equipment/equip_rules.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_shop";
constexpr u32 kSeRefuse = 0, kSeConfirm = 1, kSeCancel = 2, kSeCursor = 3;
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr u32 kFlagsFrame = 3, kFlagsTitle = 8, kFlagsRow = 0x300, kFlagsTab = 0x100, kFlagsActiveTab = 0x2900;
constexpr u32 kFlagsScroll = 2, kFlagsButton = 1, kFlagsMarker = 0x400;
constexpr u32 kOriginRow = 0x6002, kOriginRowRight = 0x6022, kOriginLeft = 0x02, kOriginRight = 0x22, kOriginCentred = 0x12;
// Rows are 32 high in a window of 216, so six rows fit whole (192) and a seventh (224) already
// makes the list longer than its window.
constexpr s32 kRowHeight = 32, kListTop = 66, kListVisible = 216;
constexpr u32 kWideLanguage = 10;
constexpr s32 kRowsToDelete = 16;
constexpr u32 kWidgetPlane = 3;
constexpr u8 kKindByteArrows = 10, kKindByteTwo = 2;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }
void sound(u32 index) { menuPlaySE(kMenuSeArchive, index); }
GameParameter& game() { return *gpGetGameParameter(); }
ItemBag& bag() { return *game().getItemBag(); }
// The lookup takes a 16-bit id, so larger numbers are turned away before the cast could wrap them
// to another item. Zero, negative ids (an empty slot) and ids above 0x7FFF give null, which
// callers must test.
const ItemRecord* recordOf(s32 id) { return id > 0 && id <= 0x7FFF ? ItemManager::instance().findItem(static_cast<s16>(id)) : nullptr; }
void widget(s32 id, s32 x, s32 y, s32 w, s32 h, s32 cell, u32 flags)
{
    widgets().createWidget(id, x, y, w, h, static_cast<s32>(kWidgetPlane), cell, flags);
}

// The pad on the tabs: left and right move between the two tabs at once.
void navigateTabs(CTouchWidgetMng* w, void*)
{
    // Left and right do the same thing, as there are only two tabs. The hook only writes
    // decidedId; mssUpdate then handles it like a touch, and inputTabs does the switch.
    const u32 rep = ds::CPad::instance().getRepeat();
    if (rep & (ds::kPadLeft | ds::kPadRight)) {
        const s32 focused = w->getFocusedId();
        w->decidedId = focused == kShopWidgetTabBuy ? kShopWidgetTabSell : kShopWidgetTabBuy;
        sound(kSeCursor);
    }
}
// The pad on the list: the row under the moved cursor is chosen at once.
void navigateList(CTouchWidgetMng* w, void*)
{
    const u32 rep = ds::CPad::instance().getRepeat();
    if (!(rep & (ds::kPadUp | ds::kPadDown))) return;
    const s32 before = w->getFocusedId();
    w->navigateList(ds::kPadLeft | ds::kPadRight, false, 0);
    const s32 after = w->getFocusedId();
    // Only a real move counts. inputList treats a decision on the row already chosen as the wish
    // to open the quantity window, so reporting an unmoved cursor at the end of the list would
    // open it. The range test keeps out ids that are not rows.
    if (after != before && after >= kShopWidgetRow && after < kShopWidgetTabBuy) w->decidedId = after;
}
// The pad on the quantity window: up and down cycle OK, plus and minus; Y the other tab.
void navigateQuantity(CTouchWidgetMng* w, void* arg)
{
    const auto* page = static_cast<const MSSShop*>(arg);
    ds::CPad& pad = ds::CPad::instance();
    const u32 rep = pad.getRepeat();
    const s32 f = w->getFocusedId();
    s32 to = f;
    // Up goes OK, minus, plus and back to OK; down goes the other way. A focus on none of the
    // three lands on OK. Both lines start from f, so if both directions are set, down wins.
    if (rep & ds::kPadUp) to = f == kShopWidgetOk ? kShopWidgetMinus : f == kShopWidgetMinus ? kShopWidgetPlus : kShopWidgetOk;
    if (rep & ds::kPadDown) to = f == kShopWidgetOk ? kShopWidgetPlus : f == kShopWidgetPlus ? kShopWidgetMinus : kShopWidgetOk;
    if (to != f) {
        w->setCursor(kShopWidgetCursor, static_cast<u32>(to), 0, 0);
        sound(kSeCursor);
    }
    // Sends the id of the tab that is not active, which inputQuantity takes as a switch: it drops
    // the quantity window and rebuilds the page on the other tab.
    if (pad.getTrigger() & ds::kPadY) w->decidedId = page->tab() == MSSShop::kBuy ? kShopWidgetTabSell : kShopWidgetTabBuy;
}
}  // namespace

// Works out the values by trying the item on: the member's five worn ids are copied, one is
// replaced, and the derived values are computed from the copy, so the member's real equipment
// stays as it is. The order must belong to a present member, otherwise this panics;
// drawPartyPreview skips empty places first. When it returns false the lines are not filled in.
bool mssShopPreviewValue(u32 order, s32 item, ShopPreviewLine lines[2])
{
    pl::Player* p = mssPresentMember(order);
    if (!p) ORV_PANIC(kSrc, "\nMiss! Not Find Out.");
    const s32 category = ItemManager::instance().getCategory(static_cast<s16>(item));
    if (category != ItemManager::kCategoryWeapon && category != ItemManager::kCategoryProtection) return false;
    const EquipRecord* record = mssEquipRecord(item);
    if (!record || !p->canEquipItem(record)) return false;
    s32 now[kEquipPanelValues];
    mssEquipPanelValues(*p, -1, 0, now);
    // The derived values start at index 5 of the panel values. From there on, 0 and 3 feed the two
    // weapon lines, and 1 and 2 the two protection lines.
    const s32* derived = now + 5;
    s32 ids[5];
    for (u32 s = 0; s < 5; ++s) ids[s] = p->getEquipment().get(s);
    // Returns one derived value as it would be with the item in the given slot and the other four
    // slots unchanged.
    auto valueWith = [&](u32 slot, u32 which) {
        s32 with[5] = {ids[0], ids[1], ids[2], ids[3], ids[4]};
        with[slot] = item;
        s32 out[6];
        mssDerivedValues(*p, with, out);
        return out[which];
    };
    if (category == ItemManager::kCategoryWeapon) {
        const s32 character = -1;  // the record's own values
        lines[0].current = derived[0];
        // With arrows in the left hand, a bow is compared through the derived values like other
        // weapons. Without them, both sides use the bare attack of the weapon records: a
        // right-hand weapon of 12 against a bow of 20 shows 12 and 20, whatever else the member
        // wears. An empty right hand counts as 0.
        if (mssIsBow(item)) {
            if (mssIsArrows(ids[pl::Equipment::kLeftHand])) {
                lines[0].next = valueWith(pl::Equipment::kRightHand, 0);
            } else {
                const WeaponRecord* right = mssWeaponRecord(ids[pl::Equipment::kRightHand]);
                lines[0].current = right ? right->getAttack(character) : 0;
                lines[0].next = mssWeaponRecord(item)->getAttack(character);
            }
        } else if (mssIsArrows(item)) {
            // An empty left hand is looked up as kBareHand. Arrows get a new value only if the
            // record found there has one of the two accepted kinds; otherwise next stays 0, which
            // ShopPreviewLine::shown treats as nothing to show.
            const s32 leftId = ids[pl::Equipment::kLeftHand] < 0 ? kBareHand : ids[pl::Equipment::kLeftHand];
            const ItemRecord* left = recordOf(leftId);
            const bool fits = left && (left->kind == kKindByteArrows || left->kind == kKindByteTwo);
            lines[0].next = fits ? valueWith(pl::Equipment::kLeftHand, 0) : 0;
        } else {
            lines[0].next = valueWith(pl::Equipment::kRightHand, 0);
        }
        lines[1].current = derived[3];
        // Arrows are tried in the left hand and other weapons in the right, matching the slots
        // used for the first line.
        lines[1].next = valueWith(mssIsArrows(item) ? pl::Equipment::kLeftHand : pl::Equipment::kRightHand, 3);
        return true;
    }
    // The lowest set bit of the mask picks the slot to try: a mask of binary 01100 gives slot 2.
    // If none of the five bits is set, slot 0 is used.
    u32 slot = 0;
    for (u32 b = 0; b < 5; ++b) {
        if (record->slotMask & (1u << b)) {
            slot = b;
            break;
        }
    }
    lines[0] = {derived[1], valueWith(slot, 1)};
    lines[1] = {derived[2], valueWith(slot, 2)};
    return true;
}

MSSShop::MSSShop() = default;
MSSShop::~MSSShop() = default;

// Loads the shop's goods and the sell list and puts up empty frames; the contents are drawn by
// build on the first update, because the phase is left at kBuild. The shop number comes from the
// value of the "menu" node, or is 0 if there is no context or node.
void MSSShop::mssInitialize()
{
    WorldStateContext* context = getContext();
    auto* node = context ? static_cast<WSCMenu*>(context->wscFindNode("menu")) : nullptr;
    m_shopNumber = node ? node->value : 0;
    ShopTable table;
    table.load();
    m_record = table.record(m_shopNumber);
    mssReorderGoods(m_record.goods);
    // Needed on the buy tab too: drawBuyList and takeListDown read its count to know how many old
    // rows to delete.
    m_sellList = std::make_unique<SellList>();
    mssBuildSellList(bag(), m_sellList.get());
    mssTakeFieldCamera(getMenu(), 1);
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    plane.setup(getMenu()->statusLabelSprite(), getMenu()->conditionIconSprite());
    plane.reset();
    plane.close();
    widget(kShopWidgetTitle, 0, 0, 480, 24, 0, kFlagsTitle);
    widget(kShopWidgetHelp, 0, 24, 480, 20, 0, kFlagsFrame);
    widget(kShopWidgetHeld, 152, 44, 164, 20, 0, kFlagsFrame);
    widget(kShopWidgetWorn, 316, 44, 164, 20, 0, kFlagsFrame);
    widget(kShopWidgetMoney, 0, 44, 152, 20, 0, kFlagsFrame);
    widget(kShopWidgetParty, 0, 64, 152, 220, 0, kFlagsFrame);
    widget(kShopWidgetList, 152, 64, 328, 220, 0, kFlagsFrame);
    m_tab = kBuy;
    m_cursor = 0;
    m_listTop = 0;
    m_quantity = 1;
    m_item = 0;
    m_phase = kBuild;
}

void MSSShop::mssTerminate()
{
    m_sellList.reset();
    mssClearTextPlane(kPlaneBottom);
    mssClearTextPlane(kPlaneTop);
    widgets().clear();
    // The hook's argument points at this page, so the hook must not stay registered once the page
    // is gone.
    widgets().navigator = nullptr;
    mssShowSpritePool(false);
    if (MSSPartyStatusMainPlane::exists()) {
        MSSPartyStatusMainPlane::instance().close();
        MSSPartyStatusMainPlane::instance().releaseSprites();
        MSSPartyStatusMainPlane::release();
    }
    mssGiveBackFieldCamera(getMenu(), false);
}

s32 MSSShop::rowCount() const
{
    return m_tab == kBuy ? static_cast<s32>(mssCountGoods(m_record.goods)) : static_cast<s32>(m_sellList->count);
}

// Row numbers index the goods array directly on the buy tab, and on the sell tab they go through
// the sell list to a bag entry. Rows out of range give 0, which the drawing code takes as no item.
s32 MSSShop::itemAtRow(s32 row) const
{
    if (row < 0 || row >= rowCount()) return 0;
    if (m_tab == kBuy) return m_record.goods[row];
    return bag().getEntry(m_sellList->entries[row]).id;
}

s32 MSSShop::rowWidget(s32 row) const { return kShopWidgetRow + row; }

// Wipes both text planes, the widgets and the pooled sprites, so build must call it first and then
// draw the rest again.
void MSSShop::drawHeader()
{
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    widgets().clear();
    mssShowSpritePool(false);
    widget(kShopWidgetTitle, 0, 0, 480, 24, m_record.nameMessage, kFlagsTitle);
    widget(kShopWidgetHelp, 0, 24, 480, 20, 0, kFlagsFrame);
    widget(kShopWidgetHeld, 152, 44, 164, 20, 0, kFlagsFrame);
    widget(kShopWidgetWorn, 316, 44, 164, 20, 0, kFlagsFrame);
}

void MSSShop::drawMoney()
{
    widget(kShopWidgetMoney, 0, 44, 152, 20, 0, kFlagsFrame);
    // In the wide language the amount ends 44 further left (72 instead of 116), leaving more room
    // for the currency text after it. drawQuantity shifts its total by the same 44.
    const s32 x = OS_GetLanguage() == kWideLanguage ? 72 : 116;
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginRight);
    mssDrawShadowTextFormat(x, 54, "%d", static_cast<s32>(game().getMurnel()));
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginCentred);
    mssDrawShadowMessage(x + 4, 54, kShopMsgCurrency, 0, nullptr);
}

void MSSShop::drawTabs()
{
    widget(kShopWidgetTabs, 0, 284, 240, 36, 0, kFlagsFrame);
    widget(kShopWidgetTabBuy, 2, 286, 118, 32, static_cast<s32>(kShopCellBuy), m_tab == kBuy ? kFlagsActiveTab : kFlagsTab);
    widget(kShopWidgetTabSell, 120, 286, 118, 32, static_cast<s32>(kShopCellSell),
           m_tab == kSell ? kFlagsActiveTab : kFlagsTab);
}

void MSSShop::drawBuyList()
{
    CTouchWidgetMng& w = widgets();
    // The rows on screen may be those of the other tab, and a sell list can be longer than 16.
    // With 40 sellable items 40 ids are deleted, with 5 still 16.
    const s32 oldRows = std::max<s32>(kRowsToDelete, static_cast<s32>(m_sellList->count));
    w.deleteWidget(kShopWidgetRow, oldRows);
    widget(kShopWidgetList, 152, 64, 328, 220, 0, kFlagsFrame);
    mssClearTextPlane(kPlaneBottom);
    s32 n = 0;
    // The widget id is built from the goods index s, since itemAtRow looks up goods by that
    // number, while the height on screen uses n, which counts only the rows drawn. The two agree
    // as long as the goods are packed at the front; with a gap, ids would no longer match
    // rowCount.
    for (u32 s = 0; s < kShopGoods; ++s) {
        const s32 id = m_record.goods[s];
        if (!mssIsShopItem(id)) continue;
        widget(kShopWidgetRow + static_cast<s32>(s), 154, kListTop + kRowHeight * n, 304, kRowHeight, 0, kFlagsRow);
        if (const ItemRecord* r = recordOf(id)) {
            mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginRow);
            mssDrawShadowMessage(178, 82 + kRowHeight * n, static_cast<u16>(r->param4), 0, nullptr);
            mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginRowRight);
            mssDrawShadowTextFormat(434, 82 + kRowHeight * n, "%d", static_cast<s32>(r->param28));
        }
        ++n;
    }
    w.setItemCount(0, n);
    w.setList(kListTop, kListVisible, kRowHeight * n);
    widget(kShopWidgetScroll, 458, kListTop, 20, kListVisible, 0, kFlagsScroll);
}

void MSSShop::drawSellList()
{
    CTouchWidgetMng& w = widgets();
    const s32 oldRows = std::max<s32>(kRowsToDelete, static_cast<s32>(m_sellList->count));
    w.deleteWidget(kShopWidgetRow, oldRows);
    widget(kShopWidgetList, 152, 64, 328, 220, 0, kFlagsFrame);
    mssClearTextPlane(kPlaneBottom);
    const s32 n = static_cast<s32>(m_sellList->count);
    // Here the row number is both the id and the position. Row 2, for example, has its widget at
    // 66 + 64 = 130 and its text at 82 + 64 = 146, 16 below the row's top.
    for (s32 i = 0; i < n; ++i) {
        const s32 id = bag().getEntry(m_sellList->entries[i]).id;
        widget(rowWidget(i), 154, kListTop + kRowHeight * i, 304, kRowHeight, 0, kFlagsRow);
        if (const ItemRecord* r = recordOf(id)) {
            mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginRow);
            mssDrawShadowMessage(178, 82 + kRowHeight * i, static_cast<u16>(r->param4), 0, nullptr);
            mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginRowRight);
            mssDrawShadowTextFormat(434, 82 + kRowHeight * i, "%d", static_cast<s32>(mssSellPrice(id)));
        }
    }
    w.setItemCount(0, n);
    w.setList(kListTop, kListVisible, kRowHeight * n);
    widget(kShopWidgetScroll, 458, kListTop, 20, kListVisible, 0, kFlagsScroll);
}

// Clears the help line and the two count boxes before looking up the item, so calling it with 0
// simply empties them; inputList does this when going back to the tabs.
void MSSShop::drawItemInfo(s32 item)
{
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    mssClearTextArea(0, 24, 480, 20);
    mssClearTextArea(152, 44, 328, 20);
    widget(kShopWidgetHelp, 0, 24, 480, 20, 0, kFlagsFrame);
    widget(kShopWidgetHeld, 152, 44, 164, 20, 0, kFlagsFrame);
    widget(kShopWidgetWorn, 316, 44, 164, 20, 0, kFlagsFrame);
    const ItemRecord* r = recordOf(item);
    if (!r) return;
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    if (r->param6) mssDrawShadowMessage(24, 34, static_cast<u16>(r->param6), 0, nullptr);
    mssDrawShadowMessage(176, 54, kShopMsgHeld, 0, nullptr);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginRight);
    mssDrawShadowTextFormat(292, 54, "%d", mssBagCount(bag(), item));
    // The worn count makes sense only for equipment, so for other items that box stays blank. It
    // counts slots over the present members, so a member wearing the item in two slots adds 2.
    if (!mssEquipRecord(item)) return;
    s32 worn = 0;
    for (u32 o = 0; o < kPartyOrders; ++o)
        if (pl::Player* p = mssPresentMember(o))
            for (u32 s = 0; s < pl::Equipment::kSlotCount; ++s) worn += p->getEquipment().get(s) == item ? 1 : 0;
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    mssDrawShadowMessage(340, 54, kShopMsgWorn, 0, nullptr);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginRight);
    mssDrawShadowTextFormat(456, 54, "%d", worn);
}

// Draws one block of 42 for each place in the party; an absent member leaves a gap and the others
// do not move up. The third place starts at 70 + 84 = 154, with its lines at 160 and 176. With
// item 0 only the sprites are drawn.
void MSSShop::drawPartyPreview(s32 item)
{
    widget(kShopWidgetParty, 0, 64, 152, 220, 0, kFlagsFrame);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    mssClearTextArea(0, 64, 152, 220);
    const bool weapon = ItemManager::instance().getCategory(static_cast<s16>(item)) == ItemManager::kCategoryWeapon;
    for (u32 i = 0; i < kPartyOrders; ++i) {
        pl::Player* p = mssPresentMember(i);
        if (!p) continue;
        const s32 y = 70 + 42 * static_cast<s32>(i);
        const s32 character = p->getCharacterId();
        // The character id doubles as the index into the sprite pool, so ids outside the pool are
        // skipped.
        if (character >= 0 && character < static_cast<s32>(kMssPoolSprites)) mssShowPoolSprite(4, y, static_cast<u32>(character));
        ShopPreviewLine lines[2];
        if (item == 0 || !mssShopPreviewValue(i, item, lines)) continue;
        const u32 labels[2] = {weapon ? kShopMsgAttack : kShopMsgProtectionA, weapon ? kShopMsgSecondWeapon : kShopMsgProtectionB};
        for (u32 k = 0; k < 2; ++k) {
            const s32 ly = y + (k == 0 ? 6 : 22);
            mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
            mssDrawShadowMessage(56, ly, labels[k], 0, nullptr);
            mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginRight);
            mssDrawShadowTextFormat(104, ly, "%d", lines[k].current);
            if (!lines[k].shown()) continue;
            mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginCentred);
            mssDrawShadowMessage(112, ly, kShopMsgMarker, 0, nullptr);
            // Equal values were skipped by shown() above, so this is a choice between a rise
            // (colour 4) and a fall.
            mssSelectTextPlane(kPlaneTop, lines[k].next > lines[k].current ? 4u : kTextColourDown, kOriginLeft);
            mssDrawShadowTextFormat(120, ly, "%d", lines[k].next);
        }
    }
}

// The buttons are created only when the window opens. Later changes of the quantity redraw just
// the text on the bottom plane, so the widgets and the cursor on them are left alone.
void MSSShop::drawQuantity(bool first)
{
    if (first) {
        widget(kShopWidgetList, 152, 64, 328, 220, 0, kFlagsFrame);
        widget(kShopWidgetPlus, 392, 96, 64, 40, static_cast<s32>(kShopCellPlus), kFlagsButton);
        widget(kShopWidgetMinus, 392, 152, 64, 40, static_cast<s32>(kShopCellMinus), kFlagsButton);
        widget(kShopWidgetOk, 176, 228, 280, 40, static_cast<s32>(kShopCellOk), kFlagsButton);
    }
    mssClearTextPlane(kPlaneBottom);
    mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginLeft);
    mssDrawShadowMessage(176, 144, static_cast<u32>(m_item), 0, nullptr);
    mssDrawShadowMessage(336, 144, kShopMsgQuantity, 0, nullptr);
    mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginRight);
    mssDrawShadowTextFormat(376, 144, "%d", m_quantity);
    // Multiplied in 64 bits so that a high price times a large quantity cannot overflow. Only
    // buying goes through the bulk price. confirm computes the amount again in the same way, so
    // the two must be changed together or the player pays something other than what was shown.
    const s64 total = m_tab == kBuy ? mssBulkPrice(static_cast<s64>(mssBuyPrice(m_item)) * m_quantity, m_quantity)
                                    : static_cast<s64>(mssSellPrice(m_item)) * m_quantity;
    const s32 x = 480 - (OS_GetLanguage() == kWideLanguage ? 172 : 128);
    mssDrawShadowTextFormat(x, 176, "%lld", static_cast<long long>(total));
    mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginLeft);
    mssDrawShadowMessage(x + 4, 176, kShopMsgCurrency, 0, nullptr);
}

// Must run before drawQuantity(true), which puts a new list frame in the same place under the same
// id; in the other order that frame and the new text would be wiped.
void MSSShop::takeListDown()
{
    CTouchWidgetMng& w = widgets();
    mssClearTextPlane(kPlaneBottom);
    w.deleteWidget(kShopWidgetList, 1);
    w.deleteWidget(kShopWidgetScroll, 1);
    w.deleteWidget(kShopWidgetRow, std::max<s32>(kRowsToDelete, static_cast<s32>(m_sellList->count)));
    w.setList(0, 0, 0);
}

void MSSShop::build()
{
    CTouchWidgetMng& w = widgets();
    drawHeader();
    drawMoney();
    drawTabs();
    if (m_tab == kBuy) {
        m_item = itemAtRow(m_cursor);
        drawBuyList();
    } else {
        // Selling the whole stock of the last row can leave the cursor past the end: cursor 4 in a
        // list that shrinks from five rows to four becomes 3. An empty list gives 0, and itemAtRow
        // then returns no item.
        if (m_cursor >= rowCount()) m_cursor = static_cast<s16>(std::max(0, rowCount() - 1));
        m_item = itemAtRow(m_cursor);
        drawSellList();
    }
    drawItemInfo(m_item);
    drawPartyPreview(m_item);
    w.setCursor(kShopWidgetTabMarker, static_cast<u32>(m_tab == kBuy ? kShopWidgetTabBuy : kShopWidgetTabSell), 0,
                kFlagsMarker);
    // With no rows there is nothing to point at, so the cursor goes to the active tab, although
    // the phase still becomes kList.
    if (rowCount() > 0) {
        w.setCursor(kShopWidgetCursor, static_cast<u32>(rowWidget(m_cursor)), 0, 0);
        w.highlightInRange(kShopWidgetRow, 0x10000, static_cast<u32>(rowWidget(m_cursor)));
    } else {
        w.setCursor(kShopWidgetCursor, static_cast<u32>(m_tab == kBuy ? kShopWidgetTabBuy : kShopWidgetTabSell), 0, 0);
    }
    // Has to come after the list was drawn, since the drawing sets up the list's size. This brings
    // back the scroll position from before the quantity window or a purchase.
    w.setListTop(m_listTop);
    m_phase = kList;
}

void MSSShop::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    w.navigator = nullptr;
    w.navigatorArg = this;
    switch (m_phase) {
    case kBuild: build(); break;
    case kTabs:
        // On the tabs the decide button presses the focused tab again (a page before may have
        // turned that off).
        w.keyPressEnabled = 1;
        if (w.decidedId != 0) onActivated(w.decidedId);
        break;
    case kList:
        // Saved before the input is handled, because opening the quantity window resets the list
        // and its offset with it.
        m_listTop = w.listOffset;
        if (w.decidedId != 0) onActivated(w.decidedId);
        break;
    case kQuantity: {
        // Plus and minus act when pressed and again while held (not when let go).
        if (w.repeatId == kShopWidgetPlus || w.repeatId == kShopWidgetMinus) onActivated(w.repeatId);
        const s32 id = w.decidedId;
        if (id != 0 && id != kShopWidgetPlus && id != kShopWidgetMinus) onActivated(id);
        break;
    }
    default: break;
    }
    // The pad's hook for the phase the page is in now (the widget manager runs it first thing
    // next frame).
    switch (m_phase) {
    case kTabs: w.navigator = &navigateTabs; break;
    case kList: w.navigator = &navigateList; break;
    case kQuantity: w.navigator = &navigateQuantity; break;
    default: break;
    }
}

// The same id means different things in different phases, so the phase decides who gets it. In
// kBuild an id is ignored, as the page is about to be redrawn.
void MSSShop::onActivated(s32 id)
{
    switch (m_phase) {
    case kTabs: inputTabs(id); break;
    case kList: inputList(id); break;
    case kQuantity: inputQuantity(id); break;
    default: break;
    }
}

// Rows of one tab mean nothing in the other, so the cursor and the scroll position start again
// from the top. Drawing is left to the caller.
void MSSShop::switchTab(u32 tab)
{
    m_tab = tab;
    m_cursor = 0;
    m_listTop = 0;
}

void MSSShop::inputTabs(s32 id)
{
    CTouchWidgetMng& w = widgets();
    if (id == kShopWidgetCancel) {
        getMenu()->bridgeToRoot(this, 1, 0);
        sound(kSeCancel);
        return;
    }
    const s32 active = m_tab == kBuy ? kShopWidgetTabBuy : kShopWidgetTabSell;
    // Pressing the tab that is already active moves on into its list, at the row chosen before.
    if (id == active) {
        m_phase = kList;
        if (rowCount() > 0) w.setCursor(kShopWidgetCursor, static_cast<u32>(rowWidget(m_cursor)), 0, 0);
        sound(kSeCursor);
        return;
    }
    if (id != kShopWidgetTabBuy && id != kShopWidgetTabSell) return;
    // The new tab is drawn in place instead of through kBuild, because build always ends in the
    // list phase and the player should stay on the tabs here.
    mssClearTextPlane(kPlaneBottom);
    switchTab(id == kShopWidgetTabBuy ? kBuy : kSell);
    m_item = itemAtRow(0);
    drawTabs();
    if (m_tab == kBuy)
        drawBuyList();
    else
        drawSellList();
    w.setCursor(kShopWidgetTabMarker, static_cast<u32>(id), 0, kFlagsMarker);
    w.setCursor(kShopWidgetCursor, static_cast<u32>(id), 0, 0);
    sound(kSeCursor);
}

void MSSShop::inputList(s32 id)
{
    CTouchWidgetMng& w = widgets();
    if (id == kShopWidgetCancel) {
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
        drawItemInfo(0);
        w.deleteWidget(kShopWidgetTabMarker, 1);
        w.setCursor(kShopWidgetCursor, static_cast<u32>(m_tab == kBuy ? kShopWidgetTabBuy : kShopWidgetTabSell), 0, 0);
        w.highlightInRange(kShopWidgetRow, 0x10000, 0);
        m_phase = kTabs;
        sound(kSeCancel);
        return;
    }
    if (id == kShopWidgetTabBuy || id == kShopWidgetTabSell) {
        const s32 active = m_tab == kBuy ? kShopWidgetTabBuy : kShopWidgetTabSell;
        // The active tab is ignored here; the other one goes through a full rebuild, which leaves
        // the player in the new tab's list.
        if (id != active) {
            switchTab(id == kShopWidgetTabBuy ? kBuy : kSell);
            m_phase = kBuild;
            sound(kSeCursor);
        }
        return;
    }
    // Ids that are not rows, such as the scroll bar's, fall outside the range and are dropped.
    const s32 row = id - kShopWidgetRow;
    if (row < 0 || row >= rowCount()) return;
    // Choosing takes two steps: with the cursor on row 0, deciding row 3 only selects it and shows
    // its details, and deciding row 3 again opens the quantity window.
    if (row != m_cursor) {
        m_cursor = static_cast<s16>(row);
        m_item = itemAtRow(row);
        w.setCursor(kShopWidgetCursor, static_cast<u32>(id), 0, 0);
        w.highlightInRange(kShopWidgetRow, 0x10000, static_cast<u32>(id));
        drawItemInfo(m_item);
        drawPartyPreview(m_item);
        sound(kSeCursor);
        return;
    }
    m_quantity = 1;
    // Buying is refused at once if not even one piece can be bought. Selling needs no such test,
    // as its rows come from the bag.
    if (m_tab == kBuy && !mssCanBuy(m_item, 1)) {
        sound(kSeRefuse);
        return;
    }
    takeListDown();
    drawQuantity(true);
    m_phase = kQuantity;
    sound(kSeConfirm);
    w.setCursor(kShopWidgetCursor, kShopWidgetPlus, 0, 0);
}

void MSSShop::inputQuantity(s32 id)
{
    CTouchWidgetMng& w = widgets();
    if (id == kShopWidgetCancel) {
        m_phase = kBuild;
        sound(kSeCancel);
        return;
    }
    if (id == kShopWidgetTabBuy || id == kShopWidgetTabSell) {
        const s32 active = m_tab == kBuy ? kShopWidgetTabBuy : kShopWidgetTabSell;
        if (id != active) {
            switchTab(id == kShopWidgetTabBuy ? kBuy : kSell);
            m_phase = kBuild;
            sound(kSeCursor);
        }
        return;
    }
    if (id == kShopWidgetPlus) {
        w.setCursor(kShopWidgetCursor, kShopWidgetPlus, 0, 0);
        // Asks whether one more is possible before counting up. With 3 held, selling stops at 3
        // because 4 <= 3 fails; the button still takes the cursor, but nothing is redrawn and no
        // sound plays.
        const bool more = m_tab == kBuy ? mssCanBuy(m_item, m_quantity + 1)
                                        : m_quantity + 1 <= mssBagCount(bag(), m_item);
        if (more) {
            ++m_quantity;
            drawQuantity(false);
            sound(kSeCursor);
        }
        return;
    }
    if (id == kShopWidgetMinus) {
        w.setCursor(kShopWidgetCursor, kShopWidgetMinus, 0, 0);
        // The quantity never drops below 1, so confirm cannot run with 0.
        if (m_quantity > 1) {
            --m_quantity;
            drawQuantity(false);
            sound(kSeCursor);
        }
        return;
    }
    if (id == kShopWidgetOk) confirm();
}

// Carries out the trade without testing the limits again: it relies on inputList having allowed
// the first piece and inputQuantity each further one. The money is changed in a local copy and
// written back once, after the bag.
void MSSShop::confirm()
{
    u32 money = game().getMurnel();
    if (m_tab == kBuy) {
        const s64 price = mssBulkPrice(static_cast<s64>(mssBuyPrice(m_item)) * m_quantity, m_quantity);
        sound(kShopSeBuy);
        // The price is capped at kMurnelMax before the cast, so a 64-bit amount cannot be cut down
        // to a wrong 32-bit one.
        subMurnelClamped(&money, static_cast<s32>(std::min<s64>(price, kMurnelMax)));
        bag().add(m_item, m_quantity);
    } else {
        const s64 price = static_cast<s64>(mssSellPrice(m_item)) * m_quantity;
        sound(kShopSeSell);
        addMurnelClamped(&money, static_cast<s32>(std::min<s64>(price, kMurnelMax)));
        bag().remove(m_item, m_quantity);
        if (AchievementManager* a = achGetManager()) a->requestCheck(kShopAchievementCheck);
    }
    game().setMurnel(money);
    // The trade may have added, removed or moved bag entries, so the stored positions are renewed
    // before build reads them on the next frame.
    mssBuildSellList(bag(), m_sellList.get());
    m_phase = kBuild;
    widgets().setCursor(kShopWidgetCursor, kShopWidgetOk, 0, 0);
}

}  // namespace world
