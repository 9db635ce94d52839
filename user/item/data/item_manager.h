// The item table "item_parameter.pak.lz": an LZ77-compressed pack whose first four entries
// are the consumable, weapon, protection and important records. Loaded once at start-up.
#pragma once

#include "platform/base/types.h"
#include "user/item/data/item_record.h"

class ItemManager {
public:
    static constexpr const char* kFileName = "item_parameter.pak.lz";
    enum : s32 {
        kCategoryConsumable = 0,
        kCategoryWeapon = 1,
        kCategoryProtection = 2,
        kCategoryImportant = 3,
        kCategoryCount = 4,
    };
    static constexpr u32 kRecordSizes[kCategoryCount] = {48, 88, 84, 32};
    // One fewer than the item bag's capacities.
    static constexpr s32 kMaxItems = 383;
    static constexpr s32 kMaxImportantItems = 127;

    static ItemManager& instance();

    // Frees a previous table, then expands and reads the file. Fatal when it cannot be
    // expanded, has fewer than four entries, or holds too many items. Counts are the entry
    // sizes over the record sizes rounded up; a partial last record reads as zeros.
    void load();
    void unload();

    // Linear search of one category by id; a negative id gives null.
    const ConsumableRecord* findConsumable(s16 id) const;
    const WeaponRecord* findWeapon(s16 id) const;
    const EquipRecord* findProtection(s16 id) const;
    const ImportantRecord* findImportant(s16 id) const;
    // Weapon, else protection.
    const EquipRecord* findEquipment(s16 id) const;
    // Consumable, weapon, protection, important, in that order.
    const ItemRecord* findItem(s16 id) const;
    // 0-3, or -1 for an id that names no item or is negative.
    s32 getCategory(s16 id) const;

    s32 m_ConsumptionItemMax = 0;
    s32 m_WeaponItemMax = 0;
    s32 m_ProtectionItemMax = 0;
    s32 m_ImportantItemMax = 0;

private:
    const ItemRecord* find(s32 category, s16 id) const;
    s32 countOf(s32 category) const;
    void dump() const;

    // The four record runs, each padded to whole records (application heap).
    u8* m_records = nullptr;
    const u8* m_first[kCategoryCount] = {};
};
