/*
 * Rebuilds the bag's two lists in sorted order. The entries are first copied into one group per
 * category, each group is sorted by itself, and the groups are then joined in the order the sort
 * mode picks. The bag is cleared and refilled only after that, so nothing is read from it while it
 * is being overwritten.
 */
#include "user/world/state/user/menu/page/item/item_arrange.h"

#include <algorithm>
#include <vector>

#include "platform/base/panic.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_item";
constexpr u16 kEmptyId = 0xFFFF;
constexpr u32 kGroupConsumable = 0, kGroupWeapon = 1, kGroupProtection = 2, kGroupImportant = 3, kGroupCount = 4;

constexpr u32 kGroupOrder[kSortModeCount][3] = {
    {kGroupConsumable, kGroupWeapon, kGroupProtection},
    {kGroupWeapon, kGroupProtection, kGroupConsumable},
    {kGroupProtection, kGroupConsumable, kGroupWeapon},
};

// The middle record is the pivot: moved to the front, every later smaller record gathered
// behind it, the pivot put after them; the left part recursively, the right part in this call.
void partitionSort(ArrangeRecord* r, s32 lo, s32 hi)
{
    // Keys 5, 2, 9, 3: the pivot 2 stays first, nothing is smaller, and the loop goes on with 5,
    // 9, 3. There 9 is the pivot and ends up last, leaving 3, 5 for the recursion.
    while (lo < hi) {
        std::swap(r[lo], r[lo + (hi - lo) / 2]);
        s32 last = lo;
        for (s32 i = lo + 1; i <= hi; ++i)
            if (r[i].sortKey < r[lo].sortKey) std::swap(r[++last], r[i]);
        std::swap(r[lo], r[last]);
        partitionSort(r, lo, last - 1);
        lo = last + 1;
    }
}

// Ids are positive 16-bit numbers; 0 and the empty mark 0xFFFF name nothing.
bool isItemId(u16 id) { return id > 0 && id < 0x8000; }

ArrangeRecord recordOf(const ItemBagEntry& e, const ItemRecord* item)
{
    // An entry without a record sorts with key 0.
    return {e.id, item ? item->sortKey : s16{0}, static_cast<u8>(std::min<s32>(e.count, ItemBagEntry::kMaxCount)),
            e.reserved};
}

template <s32 N>
void writeBack(ItemBagList<N>& list, const std::vector<ArrangeRecord>& records)
{
    s32 n = 0;
    for (const ArrangeRecord& r : records) {
        if (n >= N) break;
        list.entries[n++] = {r.id, r.count, r.reserved};
    }
    list.count = n;
}
}  // namespace

void mssSortArrangeRecords(ArrangeRecord* records, s32 count)
{
    if (count > 1) partitionSort(records, 0, count - 1);
}

bool mssBagIsEmpty(ItemBag& bag) { return bag.getCount() == 0 && bag.getImportantCount() == 0; }

void mssArrangeItems(ItemBag& bag, u32 sortMode)
{
    const ItemManager& items = ItemManager::instance();
    std::vector<ArrangeRecord> groups[kGroupCount];
    for (s32 i = 0; i < bag.getCount(); ++i) {
        const ItemBagEntry& e = bag.getEntry(i);
        if (!isItemId(e.id)) continue;
        const s32 category = items.getCategory(static_cast<s16>(e.id));
        if (category < 0) continue;  // names no item: the bag drops such entries anyway
        // The category is used directly as the index, so its numbers must agree with the kGroup
        // constants.
        groups[category].push_back(recordOf(e, items.findItem(static_cast<s16>(e.id))));
    }
    for (s32 i = 0; i < bag.getImportantCount(); ++i) {
        const ItemBagEntry& e = bag.getImportantEntry(i);
        if (!isItemId(e.id)) continue;
        if (items.getCategory(static_cast<s16>(e.id)) != ItemManager::kCategoryImportant)
            ORV_PANIC(kSrc, "\nMiss! Invalid Item Data : %d.\n", e.id);
        groups[kGroupImportant].push_back(recordOf(e, items.findImportant(static_cast<s16>(e.id))));
    }
    for (auto& g : groups) mssSortArrangeRecords(g.data(), static_cast<s32>(g.size()));

    std::vector<ArrangeRecord> normal;
    // The modulo keeps any mode inside the table: mode 4 sorts like mode 1.
    for (u32 g : kGroupOrder[sortMode % kSortModeCount]) normal.insert(normal.end(), groups[g].begin(), groups[g].end());
    std::vector<ArrangeRecord>& important = groups[kGroupImportant];
    // The group is already sorted, so the items that spill over are those with the highest keys.
    if (important.size() > static_cast<size_t>(ItemBag::kImportantCapacity)) {
        normal.insert(normal.end(), important.begin() + ItemBag::kImportantCapacity, important.end());
        important.resize(ItemBag::kImportantCapacity);
    }
    // Must run before writeBack changes the counts: the old counts cover the slots that a shorter
    // new list would leave filled.
    for (s32 i = 0; i < bag.getCount(); ++i) bag.getEntry(i) = {kEmptyId, 0, 0};
    for (s32 i = 0; i < bag.getImportantCount(); ++i) bag.getImportantEntry(i) = {kEmptyId, 0, 0};
    writeBack(bag.m_normal, normal);
    writeBack(bag.m_important, important);
}

void mssSwapItemEntries(ItemBagEntry& a, ItemBagEntry& b) { std::swap(a, b); }

}  // namespace world
