/*
 * Expands the item pack, checks its layout and copies the four record runs back to back into one
 * application-heap block that the lookups scan linearly. Lookups return pointers into that block,
 * and load() begins with unload(), so a reload or unload invalidates record pointers handed out
 * earlier. Before the first load the category pointers are null, and a search finds nothing.
 */
#include "user/item/data/item_manager.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/heap/ds_heap.h"
#include "user/item/data/item_pack_format.h"

namespace {
constexpr const char* kSrc = "user/item/item_manager";

// The label is itself the printf format, so it must hold one integer conversion for the index.
// Only the shared 32-byte head is read, which lets records of all four categories be printed here.
void dumpRecord(const char* label, s32 index, const ItemRecord& r)
{
    std::printf(label, index);
    const s32 values[] = {r.kind, r.id, r.param4, r.param6, r.param10, r.flags, r.spellId, r.efficacyId,
                          r.param24, r.param26, static_cast<s32>(r.param28)};
    for (s32 v : values) std::printf("%d/", v);
    std::printf(" \n");
}
}  // namespace

ItemManager& ItemManager::instance()
{
    static ItemManager manager;
    return manager;
}

// Clears the category pointers and counts together with the block, so later lookups find nothing
// instead of reading freed memory. A second call does nothing more, since m_records is null by
// then.
void ItemManager::unload()
{
    if (m_records) ds::CHeap::free_app(m_records);
    m_records = nullptr;
    for (const u8*& first : m_first) first = nullptr;
    m_ConsumptionItemMax = m_WeaponItemMax = m_ProtectionItemMax = m_ImportantItemMax = 0;
}

void ItemManager::load()
{
    unload();

    ds::Archiver archiver;
    ds::CompressInfo info = {};
    // A size of 0 counts as failure too, so nothing below works on an empty pack.
    if (archiver.prepare(&info, kFileName) != ds::ARCHIVER_OK || info.size == 0)
        OS_PanicHalt(kSrc, 955, "\nMiss! Can't Uncompress.!!\n[ %s ]", kFileName);
    u8* pack = static_cast<u8*>(ds::CHeap::alloc_app(info.size));
    if (archiver.extract(pack, info.size) != ds::ARCHIVER_FINISHED) {
        ds::CHeap::free_app(pack);
        OS_PanicHalt(kSrc, 955, "\nMiss! Can't Uncompress.!!\n[ %s ]", kFileName);
    }
    archiver.close();

    ItemPackLayout layout;
    // The runs in the layout point into the pack, so the pack must stay allocated until they have
    // been copied.
    const ItemPackError error = ParseItemPack(ByteSpan(pack, info.size), layout);
    if (error != ItemPackError::None) ds::CHeap::free_app(pack);
    // The failing cases have no break and rely on OS_PanicHalt not returning.
    switch (error) {
    case ItemPackError::None: break;
    case ItemPackError::TooFewEntries: OS_PanicHalt(kSrc, 966, "not category num [ %s ]", kFileName);
    case ItemPackError::EntryOutside: OS_PanicHalt(kSrc, __LINE__, "broken file [ %s ]", kFileName);
    case ItemPackError::TooManyItems: OS_PanicHalt(kSrc, 1014, "\nMiss! Item Num Over.\n[ %s ]", kFileName);
    case ItemPackError::TooManyImportant: OS_PanicHalt(kSrc, 1017, "\nMiss! Item Num Over.\n[ %s ]", kFileName);
    }
    const s32* counts = layout.counts;

    // The runs are copied into whole records: a partial last record reads as zeros and no
    // record lies at an unaligned offset of the pack.
    u32 padded = 0;
    for (s32 c = 0; c < kCategoryCount; ++c) padded += static_cast<u32>(counts[c]) * kRecordSizes[c];
    if (padded > 0) {
        m_records = static_cast<u8*>(ds::CHeap::alloc_app(padded));
        u8* at = m_records;
        // Copies the bytes a run really has but advances by whole records. A weapon run of 100
        // bytes counts as 2 records, so 100 bytes are copied and the next category starts 2 * 88 =
        // 176 bytes further on.
        for (s32 c = 0; c < kCategoryCount; ++c) {
            if (layout.runs[c].size) std::memcpy(at, layout.runs[c].data, layout.runs[c].size);
            // An empty category gets null, which find() tests before it scans.
            m_first[c] = counts[c] ? at : nullptr;
            at += static_cast<u32>(counts[c]) * kRecordSizes[c];
        }
    }
    ds::CHeap::free_app(pack);
    m_ConsumptionItemMax = counts[kCategoryConsumable];
    m_WeaponItemMax = counts[kCategoryWeapon];
    m_ProtectionItemMax = counts[kCategoryProtection];
    m_ImportantItemMax = counts[kCategoryImportant];
    dump();
}

void ItemManager::dump() const
{
    std::printf("C MAX : %d\n", m_ConsumptionItemMax);
    std::printf("W MAX : %d\n", m_WeaponItemMax);
    std::printf("P MAX : %d\n", m_ProtectionItemMax);
    std::printf("I MAX : %d\n", m_ImportantItemMax);
    std::printf("ITEM MAX : %d\n", m_ConsumptionItemMax + m_WeaponItemMax + m_ProtectionItemMax + m_ImportantItemMax);
    std::printf("IBP : %d \n", 28);
    std::printf("NIP : %d \n", 44);
    std::printf("EP : %d \n", 80);
    std::printf("REP : %d \n", 82);
    std::printf("PP : %d \n", 84);
    std::printf("CONSUMPTION SIZE : %d \n", 48);
    std::printf("WEAPON      SIZE : %d \n", 88);
    std::printf("PROTECTION  SIZE : %d \n", 84);
    std::printf("IMPORTANT   SIZE : %d \n", 32);
    std::printf("m_ConsumptionItemMax : %d \n", m_ConsumptionItemMax);
    std::printf("m_WeaponItemMax : %d \n", m_WeaponItemMax);
    std::printf("m_ProtectionItemMax : %d \n", m_ProtectionItemMax);
    std::printf("m_ImportantItemMax : %d \n", m_ImportantItemMax);
    const char* labels[kCategoryCount] = {"consumptionItem_[%03d] : ", "weaponItem_[%03d] : ",
                                          "protectionItem_[%03d] : ", "ImportantItem_[%03d] : "};
    for (s32 c = 0; c < kCategoryCount; ++c) {
        for (s32 i = 0; i < countOf(c); ++i) {
            // The step is the category's own record size, because indexing an ItemRecord array
            // would advance only 32 bytes. Weapon 2 lies at 2 * 88 = 176.
            dumpRecord(labels[c], i, *reinterpret_cast<const ItemRecord*>(m_first[c] + i * kRecordSizes[c]));
        }
    }
}

// A category outside 0-3 counts as empty.
s32 ItemManager::countOf(s32 category) const
{
    switch (category) {
    case kCategoryConsumable: return m_ConsumptionItemMax;
    case kCategoryWeapon: return m_WeaponItemMax;
    case kCategoryProtection: return m_ProtectionItemMax;
    case kCategoryImportant: return m_ImportantItemMax;
    default: return 0;
    }
}

// The category must be 0-3, since it indexes m_first before anything checks it. If an id occurs
// twice in a category, the earlier record wins.
const ItemRecord* ItemManager::find(s32 category, s16 id) const
{
    if (id < 0 || !m_first[category]) return nullptr;
    const s32 count = countOf(category);
    for (s32 i = 0; i < count; ++i) {
        const auto* record = reinterpret_cast<const ItemRecord*>(m_first[category] + i * kRecordSizes[category]);
        if (record->id == id) return record;
    }
    return nullptr;
}

const ConsumableRecord* ItemManager::findConsumable(s16 id) const
{
    // The downcast holds because this run is laid out in steps of 48 bytes, the size of
    // ConsumableRecord; the weapon and protection lookups rest on the same match.
    return static_cast<const ConsumableRecord*>(find(kCategoryConsumable, id));
}

const WeaponRecord* ItemManager::findWeapon(s16 id) const
{
    return static_cast<const WeaponRecord*>(find(kCategoryWeapon, id));
}

const EquipRecord* ItemManager::findProtection(s16 id) const
{
    return static_cast<const EquipRecord*>(find(kCategoryProtection, id));
}

const ImportantRecord* ItemManager::findImportant(s16 id) const { return find(kCategoryImportant, id); }

const EquipRecord* ItemManager::findEquipment(s16 id) const
{
    // An id present in both categories gives the weapon, and the protection run is searched only
    // after the weapon run fails.
    if (const WeaponRecord* weapon = findWeapon(id)) return weapon;
    return findProtection(id);
}

const ItemRecord* ItemManager::findItem(s16 id) const
{
    for (s32 c = 0; c < kCategoryCount; ++c) {
        if (const ItemRecord* record = find(c, id)) return record;
    }
    return nullptr;
}

// Searches in the same order as findItem(), so the category returned is that of the record
// findItem() gives for the same id.
s32 ItemManager::getCategory(s16 id) const
{
    for (s32 c = 0; c < kCategoryCount; ++c) {
        if (find(c, id)) return c;
    }
    return -1;
}
