// The shop's rules: the bulk price (many items at once are cheaper), whether the party can
// buy a quantity, the goods ordered real items first, and the list of bag items that sell.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/page/shop/shop_table.h"

class ItemBag;

namespace world {

inline constexpr s32 kShopMaxCount = 99;
inline constexpr u32 kSellListCapacity = 384;

// The price of a purchase whose plain total is total: below 1 gives 0, fewer than 4 items
// the total, 4..9 items 95 %, from 10 items 92 % falling by one point per five items down to
// 80 %; taken in single precision as the shop always has (the float product is truncated,
// then divided by 100).
s64 mssBulkPrice(s64 total, s32 quantity);
// The bulk price of buyPrice × quantity is within money and the bag's count of the item plus
// quantity stays within 99.
bool mssCanBuy(u32 buyPrice, s32 quantity, u32 money, s32 heldCount);
// The same for an item of the item table against the party's money and bag.
bool mssCanBuy(s32 item, s32 quantity);

// Real items first, in their order: each empty slot takes the next real item after it.
void mssReorderGoods(s32 goods[kShopGoods]);
// How many slots hold a real item.
u32 mssCountGoods(const s32 goods[kShopGoods]);
inline bool mssIsShopItem(s32 id) { return id > kShopEmptyGoodsLimit; }

// The bag entries that sell (sell price above 0), in bag order, as bag indexes. A bag entry
// whose item is unknown is fatal ("\nMiss! Not Find Out. ID: %d\n"), more than 384 entries
// "vector size over.".
struct SellList {
    s32 entries[kSellListCapacity] = {};
    u32 count = 0;
};
void mssBuildSellList(ItemBag& bag, SellList* out);

// The item table's prices (0 for an unknown item).
u32 mssBuyPrice(s32 item);
u32 mssSellPrice(s32 item);
// The bag's count of an item (0 when absent).
s32 mssBagCount(ItemBag& bag, s32 item);

}  // namespace world
