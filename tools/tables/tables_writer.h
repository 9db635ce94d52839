// Writers of the master tables: "ability.bbd", "magic_parameter.bbd",
// "condition_parameter.bbd", "efficacy.beld.lz" and "item_parameter.pak.lz". Records are
// laid out field by field, little-endian, from their descriptions; bytes the game does not
// read are written as the given filler.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/common/byte_writer.h"

namespace orvtool {

using Bytes = std::vector<u8>;

// Little-endian stores into a buffer (grown as needed).
using le::PutU8;
using le::PutU16;
using le::PutU32;

struct AbilityDesc {
    u32 id = 0;
    u32 nameMessageId = 0;
    u32 helpMessageId = 0;
    u32 repeat = 0;
    u32 actionWait = 0;
    u64 allowed = 0;  // allowed-condition set
    u16 flags = 0;
    u8 variantA = 0, variantB = 0, variantC = 0;
    u8 filler = 0;  // the battle's bytes
    // The battle's target flags (u16 at +38) and manual target type (byte at +40); -1 leaves
    // the filler there.
    s32 targetFlags = -1;
    s32 targetType = -1;
};
Bytes WriteAbilityRecord(const AbilityDesc& d);  // 44 bytes
Bytes WriteAbilityTable(const std::vector<AbilityDesc>& records);

struct MagicDesc {
    s16 id = 0;
    s16 power = 0;
    u8 school = 0;
    u8 mpCost = 0;
    u16 fieldBits = 0;
    u64 conditions = 0;
    u8 flags = 0;
    u8 filler = 0;
    // The battle's kind of spell (byte 20: 0 damage, 1 recovery, 2 conditions only); -1
    // leaves the filler there.
    s32 kind = -1;
    // A field cast's effect sub-index (byte 33) and sound archive and index (bytes 34, 35); -1
    // leaves the filler there.
    s32 fieldEffect = -1;
    s32 soundArchive = -1;
    s32 soundIndex = -1;
};
Bytes WriteMagicRecord(const MagicDesc& d);  // 36 bytes
Bytes WriteMagicTable(const std::vector<MagicDesc>& records);

struct ConditionDesc {
    s16 number = 0;
    u16 flags = 0;
    u64 blocking = 0;
    u8 filler = 0;
    // The battle's fields: duration in whole time units (i16 at +2) and the conditions it
    // removes (u64 at +8); 0 leaves the filler there.
    s16 duration = 0;
    u64 removal = 0;
};
Bytes WriteConditionTable(const std::vector<ConditionDesc>& records);  // 24 bytes each
// One record for each condition 0-38, flags from flagsOf(n) (null: 0), blocking 0.
Bytes WriteFullConditionTable(u16 (*flagsOf)(s16 n) = nullptr);

// An effect record: id at +0, HP value at +4, MP value at +8, ability id at +12, the decant
// presenter's texture number at +16; fields that do not fit the type's record size are left
// out.
struct EfficacyDesc {
    s32 id = 0;
    u16 hp = 0;
    u16 mp = 0;
    u32 abilityId = 0;
    u32 presenterTexture = 0;
};
struct EfficacyTypeDesc {
    u32 recordSize = 16;
    std::vector<EfficacyDesc> records;
};
// The expanded file: "BELD", T, the counts, the offsets (each type's first record) and the
// records of each type in order.
Bytes WriteBeld(const std::vector<EfficacyTypeDesc>& types);
// The file as stored: WriteBeld compressed with LZ77.
Bytes WriteEfficacyFile(const std::vector<EfficacyTypeDesc>& types);

// One item of any category; fields outside the category's record are ignored.
struct ItemDesc {
    u8 kind = 0;
    s16 id = 0;
    u16 flags = 0;
    // the menus' fields
    u16 nameMessage = 0, helpMessage = 0;
    s16 sortKey = 0;
    s16 modelNumber = 0;  // the hand item model "w%03d" (0 leaves the filler's bytes)
    s16 effectNumber = 0;
    u16 useSoundArchive = 0, useSoundIndex = 0;
    u8 decant = 0;  // important items
    s16 spellId = 0;
    u16 efficacyId = 0;
    // shops (a price of 0 leaves the filler's bytes)
    u32 buyPrice = 0;
    u32 sellPrice = 0;  // consumable and equipment records
    // consumable
    u64 conditions = 0;  // cured or toggled (consumable); resisted or added (equipment)
    u32 consumableFlags = 0;
    // equipment
    u32 characterMask = 0;
    u16 slotMask = 0;
    s16 attack = 0, hitRate = 0, defence = 0, evasion = 0, magicDefence = 0, magicEvasion = 0;
    s16 str = 0, vit = 0, agi = 0, intel = 0, mnd = 0;
    u16 parameterBits = 0;
    u16 elementBits = 0;
    // weapon
    u8 weaponFlags = 0;
    u16 handValue = 0;
    u8 filler = 0;
};
inline constexpr u32 kItemRecordSizes[4] = {48, 88, 84, 32};
Bytes WriteItemRecord(u32 category, const ItemDesc& d);
// The expanded pack: entry c holds the records of category c (0 consumable, 1 weapon,
// 2 protection, 3 important). extraEntries adds entries after the four (empty ones).
Bytes WriteItemPack(const std::vector<ItemDesc> (&categories)[4], u32 extraEntries = 0);
// The pack of raw entry bytes (for damaged tables).
Bytes WriteItemPackRaw(const std::vector<Bytes>& entries);
// The file as stored: the pack compressed with LZ77.
Bytes WriteItemFile(const std::vector<ItemDesc> (&categories)[4]);

}  // namespace orvtool
