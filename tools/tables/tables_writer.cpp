/*
 * Turns record descriptions into the bytes of the master tables. A record starts as a buffer of
 * its fixed size, filled with the filler byte (zero for BELD records), and fields are then stored
 * over it at fixed offsets. The ability, magic and condition tables are plain runs of records
 * without a count, joined by Concat. The BELD and item files index their runs instead, and their
 * stored forms are compressed whole as the last step.
 */
#include "tools/tables/tables_writer.h"

#include <optional>

#include "tools/keychannel/keychannel_writer.h"
#include "tools/lz/lz_writer.h"

namespace orvtool {

namespace {

void PutSet(Bytes& b, std::size_t at, u64 set) { le::PutU64(b, at, set); }

// Joins records with nothing between them, so record i is found at i times the record size only
// while `write` returns the same length for every record.
template <typename Desc>
Bytes Concat(const std::vector<Desc>& records, Bytes (*write)(const Desc&))
{
    Bytes out;
    for (const Desc& d : records) {
        const Bytes r = write(d);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

Bytes WriteCondition(const ConditionDesc& d)
{
    Bytes b(24, d.filler);
    PutU16(b, 0, static_cast<u16>(d.number));
    PutU16(b, 4, d.flags);
    // Zero means "not given" here, so a duration or removal set of zero can only be written by
    // leaving the filler at zero.
    if (d.duration != 0) PutU16(b, 2, static_cast<u16>(d.duration));
    if (d.removal != 0) PutSet(b, 8, d.removal);
    PutSet(b, 16, d.blocking);
    return b;
}

}  // namespace

Bytes WriteAbilityRecord(const AbilityDesc& d)
{
    Bytes b(44, d.filler);
    PutU32(b, 0, d.id);
    PutU32(b, 8, d.nameMessageId);
    PutU32(b, 12, d.helpMessageId);
    PutU32(b, 20, d.repeat);
    PutU32(b, 24, d.actionWait);
    PutSet(b, 28, d.allowed);
    PutU16(b, 36, d.flags);
    // Zero is a valid value for these two fields, hence the signed 32-bit description with a
    // negative value for "keep the filler".
    if (d.targetFlags >= 0) PutU16(b, 38, static_cast<u16>(d.targetFlags));
    if (d.targetType >= 0) PutU8(b, 40, static_cast<u8>(d.targetType));
    PutU8(b, 41, d.variantA);
    PutU8(b, 42, d.variantB);
    PutU8(b, 43, d.variantC);
    return b;
}

Bytes WriteAbilityTable(const std::vector<AbilityDesc>& records) { return Concat(records, WriteAbilityRecord); }

Bytes WriteMagicRecord(const MagicDesc& d)
{
    Bytes b(36, d.filler);
    PutU16(b, 0, static_cast<u16>(d.id));
    PutU16(b, 2, static_cast<u16>(d.power));
    PutU8(b, 4, d.school);
    PutU8(b, 5, d.mpCost);
    if (d.kind >= 0) PutU8(b, 20, static_cast<u8>(d.kind));
    PutU16(b, 22, d.fieldBits);
    PutSet(b, 24, d.conditions);
    PutU8(b, 32, d.flags);
    if (d.fieldEffect >= 0) PutU8(b, 33, static_cast<u8>(d.fieldEffect));
    if (d.soundArchive >= 0) PutU8(b, 34, static_cast<u8>(d.soundArchive));
    if (d.soundIndex >= 0) PutU8(b, 35, static_cast<u8>(d.soundIndex));
    return b;
}

Bytes WriteMagicTable(const std::vector<MagicDesc>& records) { return Concat(records, WriteMagicRecord); }

Bytes WriteConditionTable(const std::vector<ConditionDesc>& records) { return Concat(records, WriteCondition); }

Bytes WriteFullConditionTable(u16 (*flagsOf)(s16 n))
{
    std::vector<ConditionDesc> records;
    // Records go in by number, so condition n sits at 24 * n and the table is 39 * 24 = 936 bytes
    // long.
    for (s16 n = 0; n <= 38; ++n) records.push_back({n, flagsOf ? flagsOf(n) : u16{0}, 0, 0});
    return WriteConditionTable(records);
}

// Lays out an 8-byte head, t count words, t offset words, then the records. For two types of
// 16-byte records, the first holding two, the records start at 8 + 8 * 2 = 24 and the second
// type's offset is 24 + 32 = 56.
Bytes WriteBeld(const std::vector<EfficacyTypeDesc>& types)
{
    const std::size_t t = types.size();
    Bytes b(8 + 8 * t, 0);
    PutU32(b, 0, 0x444C4542);
    PutU8(b, 4, static_cast<u8>(t));
    for (std::size_t i = 0; i < t; ++i) {
        PutU32(b, 8 + 4 * i, static_cast<u32>(types[i].records.size()));
        // Taken before this type's records are appended, so it points at the first of them; a type
        // without records gets the offset where the next type begins.
        PutU32(b, 8 + 4 * t + 4 * i, static_cast<u32>(b.size()));
        for (const EfficacyDesc& r : types[i].records) {
            Bytes rec(16, 0);
            PutU32(rec, 0, static_cast<u32>(r.id));
            PutU16(rec, 4, r.hp);
            PutU16(rec, 8, r.mp);
            PutU32(rec, 12, r.abilityId);
            PutU32(rec, 16, r.presenterTexture);
            // The store at +16 has grown the record to 20 bytes; this cuts or zero-pads it to the
            // type's size. A size of 16 drops the presenter texture, 20 keeps it.
            rec.resize(types[i].recordSize, 0);
            b.insert(b.end(), rec.begin(), rec.end());
        }
    }
    return b;
}

Bytes WriteEfficacyFile(const std::vector<EfficacyTypeDesc>& types) { return LzCompress(WriteBeld(types)); }

Bytes WriteItemRecord(u32 category, const ItemDesc& d)
{
    // The mask only keeps the size lookup inside the table; the branches below compare the full
    // value, so callers pass 0 to 3.
    Bytes b(kItemRecordSizes[category & 3], d.filler);
    PutU8(b, 0, d.kind);
    PutU8(b, 1, d.decant);
    PutU16(b, 2, static_cast<u16>(d.id));
    PutU16(b, 4, d.nameMessage);
    PutU16(b, 6, d.helpMessage);
    PutU16(b, 8, static_cast<u16>(d.sortKey));
    if (d.modelNumber != 0) PutU16(b, 10, static_cast<u16>(d.modelNumber));
    PutU16(b, 12, static_cast<u16>(d.effectNumber));
    PutU16(b, 14, d.useSoundArchive);
    PutU16(b, 16, d.useSoundIndex);
    PutU16(b, 18, d.flags);
    PutU16(b, 20, static_cast<u16>(d.spellId));
    PutU16(b, 22, d.efficacyId);
    // With a filler of 0xFF, a price of 0 therefore reads back as 0xFFFFFFFF, not as free.
    if (d.buyPrice != 0) PutU32(b, 28, d.buyPrice);
    // An important item's record ends at 32; a store here would lengthen it and shift the records
    // after it.
    if (d.sellPrice != 0 && category != 3) PutU32(b, 32, d.sellPrice);
    if (category == 0) {
        PutSet(b, 36, d.conditions);
        PutU32(b, 44, d.consumableFlags);
    } else if (category == 1 || category == 2) {
        PutSet(b, 36, d.conditions);
        PutU32(b, 44, d.characterMask);
        PutU16(b, 48, d.slotMask);
        const s16 values[] = {d.attack, d.hitRate, d.defence, d.evasion, d.magicDefence, d.magicEvasion};
        // The array order fixes the offsets: attack at 52 up to magicEvasion at 62, and below, str
        // at 68 up to mnd at 76.
        for (std::size_t i = 0; i < 6; ++i) PutU16(b, 52 + 2 * i, static_cast<u16>(values[i]));
        const s16 bonuses[] = {d.str, d.vit, d.agi, d.intel, d.mnd};
        for (std::size_t i = 0; i < 5; ++i) PutU16(b, 68 + 2 * i, static_cast<u16>(bonuses[i]));
        PutU16(b, 78, d.parameterBits);
        PutU16(b, 82, d.elementBits);
        // A protection record ends at 84, right after the element bits; only the 88-byte weapon
        // record has room for these.
        if (category == 1) {
            PutU8(b, 84, d.weaponFlags);
            PutU16(b, 86, d.handValue);
        }
    }
    return b;
}

Bytes WriteItemPackRaw(const std::vector<Bytes>& entries)
{
    std::vector<std::optional<Bytes>> pack;
    // Every entry is passed as present, even one without bytes.
    for (const Bytes& e : entries) pack.emplace_back(e);
    return WritePackFile(pack);
}

Bytes WriteItemPack(const std::vector<ItemDesc> (&categories)[4], u32 extraEntries)
{
    std::vector<Bytes> entries;
    for (u32 c = 0; c < 4; ++c) {
        Bytes run;
        for (const ItemDesc& d : categories[c]) {
            const Bytes r = WriteItemRecord(c, d);
            run.insert(run.end(), r.begin(), r.end());
        }
        // Pushed even when the category has no items, so that the entry index stays equal to the
        // category number.
        entries.push_back(run);
    }
    // Each extra entry holds four zero bytes; two of them make a pack of six entries.
    for (u32 i = 0; i < extraEntries; ++i) entries.push_back(Bytes(4, 0));
    return WriteItemPackRaw(entries);
}

Bytes WriteItemFile(const std::vector<ItemDesc> (&categories)[4]) { return LzCompress(WriteItemPack(categories)); }

}  // namespace orvtool
