/*
 * Computes shop prices, purchase checks and goods order from the item table and the party's bag.
 * The item form of mssCanBuy gathers unit price, money and held count, then defers to the
 * plain-number form, which prices the whole quantity through mssBulkPrice. Sell prices come from a
 * field chosen by item category, and the same lookup decides which bag entries enter the sell
 * list.
 */
#include "user/world/state/user/menu/page/shop/shop_rules.h"

#include "platform/base/panic.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/state/param/game_parameter.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_shop";
constexpr s32 kFewItems = 4, kManyItems = 10, kStepItems = 5;
constexpr float kSmallDiscount = 0.95f, kStepDiscount = 0.01f, kPercent = 100.0f, kLowestPercent = 80.0f;

// Sell prices sit after the 32-byte head of consumable and equipment records.
u32 sellPriceOf(const ItemRecord* r, s32 category)
{
    // The category decides which record type the cast may assume; any other category is priced 0,
    // which keeps it off the sell list.
    switch (category) {
    case ItemManager::kCategoryConsumable: return static_cast<const ConsumableRecord*>(r)->param32;
    case ItemManager::kCategoryWeapon:
    case ItemManager::kCategoryProtection: return static_cast<const EquipRecord*>(r)->param32;
    default: return 0;
    }
}
}  // namespace

s64 mssBulkPrice(s64 total, s32 quantity)
{
    if (total < 1) return 0;
    if (quantity < kFewItems) return total;
    if (quantity < kManyItems) return static_cast<s64>(static_cast<float>(total) * kSmallDiscount);
    // 10 items give 10 / 5 + 1 = 3 points off 95, about 92 percent; 65 items give about 81, and
    // from 70 on the floor of 80 holds.
    float percent = (kSmallDiscount - static_cast<float>(quantity / kStepItems + 1) * kStepDiscount) * kPercent;
    if (percent < kLowestPercent) percent = kLowestPercent;
    // The cast applies before the division, so fractions are dropped twice: 1010 at 92 percent is
    // about 92920, then 929.
    return static_cast<s64>(static_cast<float>(total) * percent) / 100;
}

bool mssCanBuy(u32 buyPrice, s32 quantity, u32 money, s32 heldCount)
{
    // The price is widened before multiplying, so a high price times the quantity does not wrap at
    // 32 bits.
    if (mssBulkPrice(static_cast<s64>(buyPrice) * quantity, quantity) > static_cast<s64>(money)) return false;
    return heldCount + quantity <= kShopMaxCount;
}

bool mssCanBuy(s32 item, s32 quantity)
{
    GameParameter* gp = gpGetGameParameter();
    return mssCanBuy(mssBuyPrice(item), quantity, gp->getMurnel(), mssBagCount(*gp->getItemBag(), item));
}

void mssReorderGoods(s32 goods[kShopGoods])
{
    // Slots {0, 6001, 0, 6002} become {6001, 0, 0, 6002} after the first pass and {6001, 6002, 0,
    // 0} after the second.
    for (u32 i = 0; i < kShopGoods; ++i) {
        if (mssIsShopItem(goods[i])) continue;
        for (u32 j = i + 1; j < kShopGoods; ++j) {
            if (!mssIsShopItem(goods[j])) continue;
            const s32 t = goods[i];
            goods[i] = goods[j];
            goods[j] = t;
            break;
        }
    }
}

u32 mssCountGoods(const s32 goods[kShopGoods])
{
    u32 n = 0;
    for (u32 i = 0; i < kShopGoods; ++i) n += mssIsShopItem(goods[i]) ? 1 : 0;
    return n;
}

void mssBuildSellList(ItemBag& bag, SellList* out)
{
    out->count = 0;
    const ItemManager& items = ItemManager::instance();
    for (s32 i = 0; i < bag.getCount(); ++i) {
        const s16 id = static_cast<s16>(bag.getEntry(i).id);
        const ItemRecord* r = items.findItem(id);
        if (!r) OS_PanicHalt(kSrc, 110, "\nMiss! Not Find Out. ID: %d\n", id);
        if (sellPriceOf(r, items.getCategory(id)) == 0) continue;
        if (out->count >= kSellListCapacity) ORV_PANIC(kSrc, "vector size over.");
        // Stores the bag index, not the item id, so the list matches the bag only until its
        // entries move.
        out->entries[out->count++] = i;
    }
}

u32 mssBuyPrice(s32 item)
{
    const ItemRecord* r = ItemManager::instance().findItem(static_cast<s16>(item));
    return r ? r->param28 : 0;
}

u32 mssSellPrice(s32 item)
{
    const ItemManager& items = ItemManager::instance();
    const ItemRecord* r = items.findItem(static_cast<s16>(item));
    return r ? sellPriceOf(r, items.getCategory(static_cast<s16>(item))) : 0;
}

s32 mssBagCount(ItemBag& bag, s32 item)
{
    const ItemBagEntry* e = bag.find(static_cast<u16>(item));
    return e ? e->count : 0;
}

}  // namespace world
