/*
 * Maintains the bag's two item lists in place. The public methods choose a list and hand it to
 * templates that serve both capacities, and item ids are checked against the item manager. Entries
 * lie without gaps, so erasing or compacting moves later ones: a pointer or index from a lookup
 * holds only until then.
 */
#include "user/item/data/item_bag.h"

#include <algorithm>
#include <cstring>

#include "platform/base/panic.h"
#include "user/item/data/item_manager.h"

namespace {
constexpr const char* kSrc = "user/item/item_manager";
constexpr const char* kVectorSrc = "system/ds/utility/ds_util";

// Clamping comes before the narrowing: 300 gives 99, where a bare cast to u8 would give 44.
u8 clampCount(s32 n) { return static_cast<u8>(std::clamp(n, 0, ItemBagEntry::kMaxCount)); }

bool namesItem(s32 id) { return ItemManager::instance().findItem(static_cast<s16>(id)) != nullptr; }

// A count read from a saved block is held to the list's capacity before any walk.
template <s32 N>
s32 countOf(const ItemBagList<N>& list)
{
    // std::clamp takes references, so the packed field is copied to a local first. In the normal
    // list a saved count of 500 becomes 384 and -3 becomes 0.
    const s32 count = list.count;
    return std::clamp(count, 0, N);
}

template <s32 N>
ItemBagEntry& entryAt(ItemBagList<N>& list, s32 i)
{
    if (i < 0 || i >= countOf(list)) OS_PanicHalt(kVectorSrc, __LINE__, "vector invalid reference position.");
    return list.entries[i];
}

// Returns the first match, including an entry whose count is 0 but which still has reservations;
// null when the id is absent.
template <s32 N>
ItemBagEntry* findIn(ItemBagList<N>& list, u16 id)
{
    const s32 count = countOf(list);
    for (s32 i = 0; i < count; ++i) {
        if (list.entries[i].id == id) return &list.entries[i];
    }
    return nullptr;
}

template <s32 N>
void eraseAt(ItemBagList<N>& list, s32 i)
{
    const s32 count = countOf(list);
    // With 5 entries and i = 1, entries 2 to 4 move down one place. For the last entry the length
    // is 0 and only the count changes.
    std::memmove(&list.entries[i], &list.entries[i + 1], sizeof(ItemBagEntry) * static_cast<std::size_t>(count - i - 1));
    list.count = count - 1;
}

template <s32 N>
void append(ItemBagList<N>& list, const ItemBagEntry& entry)
{
    const s32 count = countOf(list);
    ORV_ASSERT_VECTOR(kVectorSrc, count < N);
    list.entries[count] = entry;
    list.count = count + 1;
}

// Lowers an entry's count; at 0 it is erased unless items of it are reserved: erasing would
// lose the reservation and shift the entries that pending actions hold.
template <s32 N>
void removeFrom(ItemBagList<N>& list, u16 id, s32 n)
{
    ItemBagEntry* entry = findIn(list, id);
    if (!entry) return;
    // Asking for more than is there is not an error: 3 minus 5 gives 0. Reserved items are not
    // touched.
    entry->count = clampCount(entry->count - n);
    if (entry->count == 0 && entry->reserved == 0) eraseAt(list, static_cast<s32>(entry - list.entries));
}

template <s32 N>
void addTo(ItemBag& bag, ItemBagList<N>& list, s32 id, s32 n)
{
    if (id < 1 || !namesItem(id)) return;
    if (ItemBagEntry* entry = findIn(list, static_cast<u16>(id))) {
        // n may be negative, which lowers the count.
        entry->count = clampCount(entry->count + n);
        if (entry->count == 0) bag.remove(id, ItemBagEntry::kMaxCount);
        return;
    }
    append(list, ItemBagEntry{static_cast<u16>(id), clampCount(n), 0});
}

// Filters in place: kept never passes i, so no entry is overwritten before it has been read.
template <s32 N>
void compactList(ItemBagList<N>& list)
{
    s32 kept = 0;
    const s32 count = countOf(list);
    for (s32 i = 0; i < count; ++i) {
        const ItemBagEntry& e = list.entries[i];
        // An entry with id 0 is not called empty here; whether it stays depends on the item lookup
        // below.
        const bool empty = e.count == 0 && e.reserved == 0 && e.id > 0;
        if (empty || !namesItem(e.id)) continue;
        list.entries[kept++] = e;
    }
    list.count = kept;
}

// Merging comes before dropping so that an empty first entry still fixes the position. Entries
// written as id, count, reserved: {5,0,0}, {7,3,0}, {5,2,0} become {5,2,0}, {7,3,0}; dropping
// first would put 7 ahead of 5.
template <s32 N>
void makeListWhole(ItemBagList<N>& list)
{
    const s32 count = countOf(list);
    s32 kept = 0;
    for (s32 i = 0; i < count; ++i) {
        const ItemBagEntry e = list.entries[i];
        ItemBagEntry* first = nullptr;
        for (s32 k = 0; k < kept; ++k) {
            if (list.entries[k].id == e.id) {
                first = &list.entries[k];
                break;
            }
        }
        if (first) {
            first->count = clampCount(first->count + e.count);
            // The sum is formed as an int and capped before the cast: 200 + 100 gives 255 instead
            // of wrapping to 44.
            first->reserved = static_cast<u8>(std::min(first->reserved + e.reserved, 255));
        } else {
            list.entries[kept] = e;
            list.entries[kept].count = clampCount(e.count);
            ++kept;
        }
    }
    s32 whole = 0;
    for (s32 i = 0; i < kept; ++i) {
        const ItemBagEntry& e = list.entries[i];
        // Ids are not looked up here, so an entry naming no item stays until the list is
        // compacted.
        if (e.count == 0 && e.reserved == 0) continue;
        list.entries[whole++] = e;
    }
    list.count = whole;
}

}  // namespace

// Moves items from count to reserved without changing their total: count 5, reserved 2 and n = 3
// give count 2, reserved 5.
void ItemBagEntry::reserve(s32 n)
{
    if (count < n) OS_PanicHalt(kSrc, 51, "item reserve failed.");
    reserved = static_cast<u8>(reserved + n);
    count = clampCount(count - n);
}

// The cap can lose items: count 98 with 3 cancelled gives 99, not 101.
void ItemBagEntry::cancelReserve(s32 n)
{
    if (reserved < n) OS_PanicHalt(kSrc, 63, "item reserve cancel failed.");
    reserved = static_cast<u8>(reserved - n);
    count = clampCount(count + n);
}

// count was already lowered by reserve, so only the reservation falls. An entry left with both at
// 0 stays in the list until a later removal or compaction.
void ItemBagEntry::useReserved(s32 n)
{
    if (reserved < n) OS_PanicHalt(kSrc, 85, "item use failed.");
    reserved = static_cast<u8>(reserved - n);
}

s16 ItemBag::getCount() const { return static_cast<s16>(countOf(m_normal)); }
s16 ItemBag::getImportantCount() const { return static_cast<s16>(countOf(m_important)); }

ItemBagEntry& ItemBag::getEntry(s32 i) { return entryAt(m_normal, i); }
ItemBagEntry* ItemBag::find(u16 id) { return findIn(m_normal, id); }
ItemBagEntry& ItemBag::getImportantEntry(s32 i) { return entryAt(m_important, i); }
ItemBagEntry* ItemBag::findImportant(u16 id) { return findIn(m_important, id); }

void ItemBag::add(s32 id, s32 n) { addTo(*this, m_normal, id, n); }
void ItemBag::addImportant(s32 id, s32 n) { addTo(*this, m_important, id, n); }

void ItemBag::remove(s32 id, s32 n)
{
    // An id without a record (callers pass known ids) is looked for in the normal list.
    const ItemRecord* record = ItemManager::instance().findItem(static_cast<s16>(id));
    if (record && record->kind == ItemRecord::kKindImportant)
        removeFrom(m_important, static_cast<u16>(id), n);
    else
        removeFrom(m_normal, static_cast<u16>(id), n);
}

void ItemBag::compact() { compactList(m_normal); }
void ItemBag::compactImportant() { compactList(m_important); }

void ItemBag::makeWhole()
{
    makeListWhole(m_normal);
    makeListWhole(m_important);
}

// Works on the normal list only and erases nothing, so indexes stay valid.
void ItemBag::releaseAllReserved()
{
    const s32 count = countOf(m_normal);
    for (s32 i = 0; i < count; ++i) {
        ItemBagEntry& e = m_normal.entries[i];
        e.count = clampCount(e.count + e.reserved);
        e.reserved = 0;
    }
}
