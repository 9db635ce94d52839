// Records of the item table: a 32-byte head shared by every category, then the
// consumable (48 bytes), equipment (protection 84, weapon 88) and important (32) records.
// Little-endian packed records read in place.
#pragma once

#include <bit>

#include "platform/base/types.h"
#include "user/common/condition/condition_set.h"

static_assert(std::endian::native == std::endian::little, "item records are little-endian");

#pragma pack(push, 1)
struct ItemRecord {
    enum : u8 {
        kKindShield = 23,
        kKindHelmet = 24,
        kKindBodyArmour = 25,
        kKindGauntlets = 26,
        kKindOtherProtection = 27,
        kKindImportant = 28,
    };
    enum : u16 {
        kFlagWearerCondition33 = 1u << 0,
        kFlagUsable = 1u << 1,
    };

    enum : u16 {
        kFlagWholeParty = 1u << 5,
    };
    u8 kind;
    u8 decant;  // important items: non-zero when the item teaches an ability
    s16 id;
    s16 param4;  // name message
    s16 param6;  // help message
    s16 sortKey;  // the menu's arrangement order within a category
    s16 param10;
    s16 effectNumber;  // the menu's use effect (a sub-effect of the menu's package)
    u16 useSoundArchive;
    u16 useSoundIndex;
    u16 flags;
    s16 spellId;     // cast when the item is used
    u16 efficacyId;  // common::EfficacyData
    s16 param24;
    s16 param26;
    u32 param28;

    // HP and MP values of the item's efficacy record; 0 without one.
    u16 getHpRecovery() const;
    u16 getMpRecovery() const;
    // Kind 2-22 give 0-20, 29 gives 21, 30 gives 22, any other kind 24.
    u32 getKindIndex() const;
};

struct ConsumableRecord : ItemRecord {
    enum : u32 { kFlagRecovery = 1u << 0 };

    u32 param32;
    u32 conditionLo;  // conditions cured or toggled (bit 9: death)
    u32 conditionHi;
    u32 consumableFlags;

    common::ConditionSet conditions() const { return common::ConditionSet(conditionLo, conditionHi); }
};

struct EquipRecord : ItemRecord {
    u32 param32;
    u32 conditionLo;  // resisted, or added by a weapon
    u32 conditionHi;
    u32 characterMask;
    u16 slotMask;
    u8 unused50[2];
    s16 attack;
    s16 hitRate;
    s16 defence;
    s16 evasion;
    s16 magicDefence;
    s16 magicEvasion;
    u8 unused64[4];
    s16 strBonus;
    s16 vitBonus;
    s16 agiBonus;
    s16 intBonus;
    s16 mndBonus;
    u16 parameterBits;
    u8 unused80[2];
    u16 elementBits;

    // Values for the wearer: five items compute them from the holder's level instead
    // (0 without a holder, character id -1).
    s16 getDefence(s32 characterId) const;
    s16 getEvasion(s32 characterId) const;
    s16 getMagicDefence(s32 characterId) const;
    s16 getMagicEvasion(s32 characterId) const;
    s16 getStrBonus(s32 characterId) const;
    s16 getVitBonus(s32 characterId) const;
    s16 getAgiBonus(s32 characterId) const;
    s16 getIntBonus(s32 characterId) const;
    s16 getMndBonus(s32 characterId) const;
    bool canBeEquippedBy(s32 characterId) const;
    bool fitsSlot(s32 slot) const;
    common::ConditionSet conditions() const { return common::ConditionSet(conditionLo, conditionHi); }
};

struct WeaponRecord : EquipRecord {
    u8 weaponFlags;
    u8 unused85;
    u16 handValue;  // carried into the attack's hand entry

    s16 getAttack(s32 characterId) const;
    s16 getHitRate(s32 characterId) const;
};

using ProtectionRecord = EquipRecord;
using ImportantRecord = ItemRecord;
#pragma pack(pop)

static_assert(sizeof(ItemRecord) == 32);
static_assert(sizeof(ConsumableRecord) == 48);
static_assert(sizeof(EquipRecord) == 84);
static_assert(sizeof(WeaponRecord) == 88);
