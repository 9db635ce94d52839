// The item bag as read from a save (made whole as the load does), over arbitrary bytes: every
// operation that is not a fatal check by design stays inside the bag, and counts stay within
// 0-99. The seed duplicate_entry_add holds one item twice (counts 0 and 253), which broke the
// add's hold to 99 before the load made the bag whole.
#include <cstring>

#include "tests/support/scratch_data_tree.h"
#include "tools/tables/tables_writer.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"

namespace {
void LoadTable()
{
    static bool loaded = false;
    if (loaded) return;
    std::vector<orvtool::ItemDesc> c[4];
    for (s16 id : {1, 2, 3}) c[0].push_back({0, id});
    for (s16 id : {6020, 1001}) c[1].push_back({7, id});
    for (s16 id : {8013, 8321}) c[2].push_back({23, id});
    for (s16 id : {9001, 9005}) c[3].push_back({28, id});
    orvtest::ProcessDataTree().put("item_parameter.pak.lz", orvtool::WriteItemFile(c));
    ItemManager::instance().load();
    loaded = true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    orvtest::ProcessDataTree();
    LoadTable();
    static ItemBag bag;
    std::memset(&bag, 0, sizeof bag);
    std::memcpy(&bag, data, std::min(size, sizeof bag));
    bag.makeWhole();  // as the load of a save does
    const u8* ops = size > sizeof bag ? data + sizeof bag : nullptr;
    const std::size_t opCount = ops ? size - sizeof bag : 0;
    const u16 ids[] = {0, 1, 2, 3, 4, 6020, 1001, 8013, 8321, 9001, 9005};
    for (std::size_t i = 0; i < opCount; ++i) {
        const u16 id = ids[ops[i] % 11];
        const s32 n = static_cast<s8>(ops[i]) / 2;
        const s32 op = (ops[i] >> 4) % 6;
        switch (op) {
        case 0:
            if (bag.getCount() < ItemBag::kCapacity) bag.add(id, n);
            break;
        case 1:
            if (bag.getImportantCount() < ItemBag::kImportantCapacity) bag.addImportant(id, n);
            break;
        case 2: bag.remove(id, n); break;
        case 3: bag.compact(); break;
        case 4: bag.compactImportant(); break;
        default: bag.releaseAllReserved(); break;
        }
        if (ItemBagEntry* e = bag.find(id)) {
            // An add holds the count to 99 whatever the save held.
            if (op == 0 && ItemManager::instance().findItem(static_cast<s16>(id)) && e->count > 99 &&
                bag.getCount() < ItemBag::kCapacity)
                __builtin_trap();
            if (e->count >= 1 && e->reserved < 255) {
                e->reserve(1);
                e->cancelReserve(1);
            }
        }
    }
    for (s32 i = 0; i < bag.getCount(); ++i) (void)bag.getEntry(i);
    for (s32 i = 0; i < bag.getImportantCount(); ++i) (void)bag.getImportantEntry(i);
    return 0;
}
