// Any shop table is read within its records.
#include <cstddef>
#include <cstdint>

#include "user/world/state/user/menu/page/shop/shop_rules.h"
#include "user/world/state/user/menu/page/shop/shop_table.h"

// Loads arbitrary bytes as a shop table and runs the goods reorder, goods count and bulk price
// over each record it counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    world::ShopTable table;
    table.setBytes(data, static_cast<u32>(size));
    for (u32 i = 0; i < table.count(); ++i) {
        world::ShopRecord r = table.record(i);
        world::mssReorderGoods(r.goods);
        if (world::mssCountGoods(r.goods) > world::kShopGoods) __builtin_trap();
        // Widening before the multiplication matters: an s32 goods value above 21691754 times 99
        // would overflow.
        for (u32 g = 0; g < world::kShopGoods; ++g) world::mssBulkPrice(static_cast<s64>(r.goods[g]) * 99, 99);
    }
    return 0;
}
