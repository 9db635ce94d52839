/*
 * Serialises player and monster descriptions into fixed-size records, gathers the tables into a
 * pack and compresses it. Tables are found by their index in the pack, so one without data still
 * holds its place. Bytes between fields stay zero because the records are cut from zero-filled
 * buffers. The smaller monster and attack writers stand apart from the packs and return bare
 * tables for the caller to place.
 */
#include "tools/chaindata/chaindata_writer.h"

#include <optional>

#include "tools/keychannel/keychannel_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/tables/tables_writer.h"

namespace orvtool {

namespace {
void putS32(Bytes& b, std::size_t at, s32 v) { PutU32(b, at, static_cast<u32>(v)); }
void putS16(Bytes& b, std::size_t at, s16 v) { PutU16(b, at, static_cast<u16>(v)); }

Bytes pack(const std::vector<Bytes>& entries)
{
    std::vector<std::optional<Bytes>> p;
    for (const Bytes& e : entries) p.emplace_back(e);
    return WritePackFile(p);
}
}  // namespace

PlayerChainDesc StandardPlayerChain()
{
    PlayerChainDesc d;
    // Gives 0 for level 1, 30 for level 2 and 98000 for level 99; level l sits at index l - 1.
    for (s32 l = 1; l <= 99; ++l) d.exp[l - 1] = l * l * 10 - 10;
    for (auto& table : d.levels) {
        for (s32 l = 1; l <= 99; ++l) {
            LevelDesc r;
            r.hpMin = r.hpMax = 10;
            r.baseMp = static_cast<s16>(10 * l);
            // The five stats run from 5 at level 1 to 103 at level 99, which fits the single byte
            // each takes in the record.
            const u8 s = static_cast<u8>(4 + l);
            r.str = r.agi = r.vit = r.intel = r.mnd = s;
            table.push_back(r);
        }
    }
    return d;
}

Bytes WritePlayerPack(const PlayerChainDesc& d)
{
    std::vector<Bytes> entries(37);
    // The entry starts empty and is not sized here, so this write, like those to entries 2-31, 35
    // and 36, relies on the Put helpers to extend the vector.
    for (u32 i = 0; i < 99; ++i) putS32(entries[0], 4 * i, d.exp[i]);
    for (std::size_t i = 0; i < d.presentationIds.size(); ++i) {
        // Only the id is set; the other 18 bytes of the row stay zero.
        entries[1].resize((i + 1) * 20, 0);
        putS16(entries[1], 20 * i, d.presentationIds[i]);
    }
    for (const HitTimingDesc& t : d.hitTimings) {
        // Timing rows share entry 1 and follow the id-only rows: after three ids the first timing
        // starts at byte 60. Its seven words use 14 bytes and the last 6 stay zero.
        const std::size_t at = entries[1].size();
        entries[1].resize(at + 20, 0);
        const s16 words[7] = {t.motion, t.hand[0], t.hand[1], t.frame[0], t.frame[1], t.soundFrame[0], t.soundFrame[1]};
        for (std::size_t w = 0; w < 7; ++w) putS16(entries[1], at + 2 * w, words[w]);
    }
    for (u32 c = 0; c < 15; ++c) {
        // Index c feeds two entries, levels at 2 + c and the learn list at 17 + c, so the fifteen
        // pairs fill entries 2-16 and 17-31.
        Bytes& t = entries[2 + c];
        for (std::size_t i = 0; i < d.levels[c].size(); ++i) {
            const LevelDesc& r = d.levels[c][i];
            const std::size_t at = 12 * i;
            PutU16(t, at, r.hpMin);
            PutU16(t, at + 2, r.hpMax);
            putS16(t, at + 4, r.baseMp);
            PutU8(t, at + 6, r.str);
            PutU8(t, at + 7, r.agi);
            PutU8(t, at + 8, r.vit);
            PutU8(t, at + 9, r.intel);
            PutU8(t, at + 10, r.mnd);
            // Writes the last byte explicitly so the table ends on a whole 12-byte record.
            PutU8(t, at + 11, 0);
        }
        Bytes& l = entries[17 + c];
        for (std::size_t i = 0; i < d.learn[c].size(); ++i) {
            putS16(l, 4 * i, d.learn[c][i].level);
            putS16(l, 4 * i + 2, d.learn[c][i].id);
        }
    }
    for (std::size_t i = 0; i < d.defaultIds.size(); ++i) {
        entries[32].resize((i + 1) * 32, 0);
        putS16(entries[32], 32 * i, d.defaultIds[i]);
        // The frame list may be shorter than the id list; rows without a frame keep 0 at byte 30.
        if (i < d.defaultShakeFrames.size()) putS16(entries[32], 32 * i + 30, d.defaultShakeFrames[i]);
    }
    for (const Bytes& r : d.defaultRecords) {
        // Raw records come after the id rows, each cut or zero-filled to 32 bytes. The resize
        // works on a copy, as the description is const.
        Bytes whole = r;
        whole.resize(32, 0);
        entries[32].insert(entries[32].end(), whole.begin(), whole.end());
    }
    // This entry is a fixed four zero bytes; nothing in the description feeds it.
    entries[33] = Bytes(4, 0);
    for (std::size_t i = 0; i < d.placements.size(); ++i) {
        const PlacementDesc& p = d.placements[i];
        // A record is 28 bytes of id, camera and target plus five members of 16 bytes: member 4
        // starts at 28 + 64 = 92 and ends at 108.
        const std::size_t at = 108 * i;
        entries[34].resize(at + 108, 0);
        putS16(entries[34], at, p.id);
        for (u32 k = 0; k < 3; ++k) {
            putS32(entries[34], at + 4 + 4 * k, p.camera[k]);
            putS32(entries[34], at + 16 + 4 * k, p.target[k]);
        }
        for (u32 m = 0; m < 5; ++m) {
            for (u32 k = 0; k < 4; ++k) putS32(entries[34], at + 28 + 16 * m + 4 * k, p.members[m][k]);
        }
    }
    for (std::size_t i = 0; i < d.weaponAttach.size(); ++i) {
        for (u32 k = 0; k < 12; ++k) putS32(entries[35], 48 * i + 4 * k, d.weaponAttach[i][k]);
    }
    for (std::size_t i = 0; i < d.bonuses.size(); ++i) {
        const BonusDesc& b = d.bonuses[i];
        const std::size_t at = 10 * i;
        putS16(entries[36], at, b.abilityId);
        // Here vit comes before agi, unlike the level records, which store agi first. The trailing
        // 0 fills the tenth byte of the record.
        const s8 v[] = {b.hp, b.mp, b.str, b.vit, b.agi, b.intel, b.mnd, 0};
        for (u32 k = 0; k < 8; ++k) PutU8(entries[36], at + 2 + k, static_cast<u8>(v[k]));
    }
    return pack(entries);
}

Bytes WritePlayerChainData(const PlayerChainDesc& d) { return LzCompress(WritePlayerPack(d)); }

Bytes WriteMonsterRecord(const MonsterDesc& d)
{
    // Offsets not written below, such as 11, 23 and 58-59, are gaps that stay zero. The fields do
    // not overlap, so the order of the writes has no effect.
    Bytes b(152, 0);
    PutU32(b, 0, d.nameMessageId);
    putS16(b, 4, d.modelNumber);
    putS16(b, 6, d.textureVariant);
    putS16(b, 8, d.id);
    PutU8(b, 10, d.level);
    putS32(b, 12, d.hp);
    PutU16(b, 16, d.mp);
    for (u32 i = 0; i < 5; ++i) PutU8(b, 18 + i, d.stats[i]);
    putS32(b, 24, d.gaugeRateMin);
    putS32(b, 28, d.gaugeRateMax);
    putS32(b, 32, d.attack);
    PutU16(b, 36, d.hitRate);
    PutU16(b, 38, d.elements);
    putS32(b, 40, d.backRowFactor);
    putS32(b, 44, d.targetBackRowFactor);
    for (u32 i = 0; i < 2; ++i) {
        // The 64-bit mask is split with its low word first, so bit 33 ends up as bit 1 of the
        // second word. Each group is 12 bytes long with its chance at byte 8.
        PutU32(b, 48 + 12 * i, static_cast<u32>(d.addedConditions[i]));
        PutU32(b, 52 + 12 * i, static_cast<u32>(d.addedConditions[i] >> 32));
        putS16(b, 56 + 12 * i, d.addedChances[i]);
    }
    PutU16(b, 72, d.races);
    putS32(b, 76, d.defence);
    putS32(b, 80, d.evade);
    PutU16(b, 84, d.absorbElements);
    PutU16(b, 86, d.resistElements);
    PutU32(b, 88, static_cast<u32>(d.immunities));
    PutU32(b, 92, static_cast<u32>(d.immunities >> 32));
    PutU16(b, 96, d.raceGuard);
    PutU16(b, 100, d.weakElements);
    putS16(b, 102, d.magicDefence);
    putS16(b, 104, d.magicEvade);
    // The pairs sit after the drops in the record although they are written first: drops fill
    // bytes 108-123, pairs 124-135.
    for (u32 i = 0; i < 3; ++i) {
        putS16(b, 124 + 4 * i, d.pairs[i][0]);
        putS16(b, 126 + 4 * i, d.pairs[i][1]);
    }
    for (u32 i = 0; i < 4; ++i) {
        putS16(b, 108 + 4 * i, d.dropItems[i]);
        PutU16(b, 110 + 4 * i, d.dropChances[i]);
    }
    putS32(b, 136, d.money);
    putS32(b, 140, d.value2);
    PutU8(b, 144, d.battleClass);
    PutU16(b, 146, d.flags);
    putS16(b, 148, d.castingMotion);
    return b;
}

Bytes IdRecord(u32 size, s16 id)
{
    Bytes b(size, 0);
    putS16(b, 0, id);
    return b;
}

Bytes VariantRecord(s16 id, u16 variant)
{
    // Starts from a zeroed 72-byte record, so everything except the id and the variant reads as
    // zero.
    Bytes b = IdRecord(72, id);
    PutU16(b, 68, variant);
    return b;
}

Bytes WriteMonsterPack(const MonsterChainDesc& d)
{
    std::vector<Bytes> entries(12);
    for (const MonsterDesc& m : d.monsters) {
        const Bytes r = WriteMonsterRecord(m);
        entries[0].insert(entries[0].end(), r.begin(), r.end());
    }
    // Starts at 1 because entry 0 is built from `monsters`; raw[0] is not used.
    for (u32 e = 1; e < 12; ++e) entries[e] = d.raw[e];
    return pack(entries);
}

Bytes WriteMonsterChainData(const MonsterChainDesc& d) { return LzCompress(WriteMonsterPack(d)); }

Bytes WriteMonsterPartyRecords(const std::vector<MonsterPartyDesc>& parties)
{
    Bytes b;
    for (std::size_t i = 0; i < parties.size(); ++i) {
        const MonsterPartyDesc& p = parties[i];
        const std::size_t at = 140 * i;
        b.resize(at + 140, 0);
        putS16(b, at, p.id);
        for (u32 s = 0; s < 6; ++s) {
            const MonsterSlotDesc& m = p.slots[s];
            // Six 20-byte slots follow a 4-byte head, so slot 2 starts at 44 and the last ends at
            // 124. Bytes 124-135 stay zero before the flags at 136. All six slots are written,
            // including ones the caller left at their defaults.
            const std::size_t slot = at + 4 + 20 * s;
            putS16(b, slot, m.monsterId);
            putS16(b, slot + 2, m.value);
            putS32(b, slot + 4, m.x);
            putS32(b, slot + 8, m.y);
            putS32(b, slot + 12, m.z);
            putS32(b, slot + 16, m.direction);
        }
        putS16(b, at + 136, p.flags);
        putS16(b, at + 138, p.music);
    }
    return b;
}

Bytes WriteMonsterAiRecords(const std::vector<MonsterAiDesc>& records)
{
    Bytes b;
    for (const MonsterAiDesc& r : records) {
        const std::size_t at = b.size();
        b.resize(at + 22, 0);
        putS16(b, at, r.monsterId);
        putS16(b, at + 2, r.defaultList);
        // Four turn conditions fill bytes 4-11 and five counter conditions 12-21, which completes
        // the 22-byte record.
        for (u32 i = 0; i < 4; ++i) putS16(b, at + 4 + 2 * i, r.turnConditions[i]);
        for (u32 i = 0; i < 5; ++i) putS16(b, at + 12 + 2 * i, r.counterConditions[i]);
    }
    return b;
}

Bytes WriteMonsterConditionRecords(const std::vector<MonsterConditionDesc>& records)
{
    Bytes b;
    for (const MonsterConditionDesc& r : records) {
        const std::size_t at = b.size();
        b.resize(at + 12, 0);
        putS16(b, at, r.id);
        PutU16(b, at + 2, r.listId);
        // Low word first, as with the masks in WriteMonsterRecord.
        PutU32(b, at + 4, static_cast<u32>(r.kinds));
        PutU32(b, at + 8, static_cast<u32>(r.kinds >> 32));
    }
    return b;
}

Bytes WriteMonsterActionLists(const std::vector<MonsterActionListDesc>& lists)
{
    Bytes b;
    for (const MonsterActionListDesc& l : lists) {
        const std::size_t at = b.size();
        b.resize(at + 44, 0);
        putS16(b, at, l.id);
        b[at + 2] = l.randomPick;
        for (u32 i = 0; i < 10; ++i) {
            // A record holds ten entries. A shorter list is completed with default ActionEntryDesc
            // values rather than left as zero bytes, and entries past the tenth are dropped.
            const ActionEntryDesc e = i < l.entries.size() ? l.entries[i] : ActionEntryDesc{};
            putS16(b, at + 4 + 4 * i, e.ability);
            putS16(b, at + 6 + 4 * i, e.targetType);
        }
    }
    return b;
}

Bytes WriteMonsterCounterLists(const std::vector<MonsterCounterListDesc>& lists)
{
    Bytes b;
    for (const MonsterCounterListDesc& l : lists) {
        const std::size_t at = b.size();
        b.resize(at + 14, 0);
        putS16(b, at, l.id);
        for (u32 i = 0; i < 2; ++i) {
            // Entries are 6 bytes long from byte 2, so entry 1 covers bytes 8-13 and ends the
            // record.
            putS16(b, at + 2 + 6 * i, l.entries[i].ability);
            putS16(b, at + 4 + 6 * i, l.entries[i].targetType);
            putS16(b, at + 6 + 6 * i, l.entries[i].chance);
        }
    }
    return b;
}

Bytes WriteAttackRecords(const std::vector<AttackRecordDesc>& records)
{
    Bytes b(records.size() * 28, 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const AttackRecordDesc& r = records[i];
        const std::size_t at = i * 28;
        putS32(b, at, r.hitFrame);
        // Bytes 4-5, 10-11, 16-17 and 22-23 are not written and keep the zeros of the presized
        // buffer.
        putS16(b, at + 6, r.hitPackage);
        putS16(b, at + 8, r.hitNumber);
        putS32(b, at + 12, r.soundFrame);
        putS16(b, at + 18, r.soundGroup);
        putS16(b, at + 20, r.soundNumber);
        putS16(b, at + 24, r.settleFrame);
        putS16(b, at + 26, r.resultFrame);
    }
    return b;
}

Bytes WriteMonsterPartyTable(const std::vector<MonsterPartyDesc>& parties)
{
    // Compresses the bare records directly, without the pack that wraps the player and monster
    // chains.
    return LzCompress(WriteMonsterPartyRecords(parties));
}

}  // namespace orvtool
