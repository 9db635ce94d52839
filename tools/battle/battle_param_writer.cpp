/*
 * Turns a battle parameter description into 29 byte tables, then a pack, then the compressed file.
 * Each fixed-size record is built in a zeroed buffer and appended to its table, so bytes that no
 * field covers stay zero. A table's array index is also its entry in the pack. The record helpers
 * lower down produce values for the caller to put into the description; the table writers do not
 * call them.
 */
#include "tools/battle/battle_param_writer.h"

#include <iterator>
#include <optional>

#include "tools/common/byte_writer.h"
#include "tools/keychannel/keychannel_writer.h"
#include "tools/lz/lz_writer.h"

namespace orvtool {

namespace {
using le::PutU16;
using le::PutU32;
using le::PutU8;

// Keeps the low 16 bits, so a key may be given signed or unsigned: -1 and 65535 both store FF FF.
void putS16(Bytes& b, std::size_t at, s32 v) { PutU16(b, at, static_cast<u16>(v)); }
void putS32(Bytes& b, std::size_t at, s32 v) { PutU32(b, at, static_cast<u32>(v)); }

// Copies `rest` to `at`, at most up to the record's end.
void putRest(Bytes& b, std::size_t at, std::size_t end, const Bytes& rest)
{
    // Bytes beyond `end` are dropped silently and a short `rest` leaves the zeros already there,
    // so the record size does not depend on the input.
    for (std::size_t i = 0; i < rest.size() && at + i < end; ++i) b[at + i] = rest[i];
}

Bytes record(std::size_t size) { return Bytes(size, 0); }

void append(Bytes& table, const Bytes& r) { table.insert(table.end(), r.begin(), r.end()); }

Bytes keyed(const std::vector<KeyedDesc>& records, std::size_t size)
{
    Bytes table;
    for (const KeyedDesc& k : records) {
        Bytes r = record(size);
        // The key takes bytes 0-1, so index 0 of `rest` is byte 2 of the record; the record
        // helpers below subtract that 2 from their offsets.
        putS16(r, 0, k.id);
        putRest(r, 2, size, k.rest);
        append(table, r);
    }
    return table;
}

Bytes raw(const std::vector<Bytes>& records, std::size_t size)
{
    Bytes table;
    for (const Bytes& k : records) {
        Bytes r = record(size);
        putRest(r, 0, size, k);
        append(table, r);
    }
    return table;
}
}  // namespace

std::array<Bytes, 29> WriteBattleParamTables(const BattleParamDesc& d)
{
    std::array<Bytes, 29> t;
    for (const LayoutDesc& l : d.layouts) {
        Bytes r = record(164);
        PutU16(r, 0, l.id);
        for (u32 row = 0; row < 2; ++row) {
            for (u32 slot = 0; slot < 5; ++slot) {
                const HomeDesc& h = l.home[row][slot];
                // Two rows of five 16-byte homes follow a 4-byte head: row 1, slot 2 starts at 4 +
                // 80 + 32 = 116, and the last home ends at 164.
                const std::size_t at = 4 + row * 80 + slot * 16;
                putS32(r, at, h.x);
                putS32(r, at + 4, h.y);
                putS32(r, at + 8, h.z);
                putS32(r, at + 12, h.direction);
            }
        }
        append(t[0], r);
    }
    t[1] = keyed(d.abilityStaging, 44);
    t[2] = raw(d.characterRows, 24);
    t[3] = raw(d.managerRecords, 4);
    for (const BossOpeningDesc& o : d.bossOpenings) {
        Bytes r = record(32);
        PutU16(r, 0, o.monsterId);
        for (u32 i = 0; i < 3; ++i) {
            // The camera takes bytes 4-15 and the target 16-27, which puts the frame count at 28.
            putS32(r, 4 + 4 * i, o.camera[i]);
            putS32(r, 16 + 4 * i, o.target[i]);
        }
        PutU16(r, 28, o.moveFrames);
        append(t[4], r);
    }
    for (const EffectPairDesc& e : d.effectPairs) {
        Bytes r = record(44);
        for (u32 i = 0; i < 11; ++i) {
            putS16(r, 4 * i, e.pairs[i][0]);
            putS16(r, 4 * i + 2, e.pairs[i][1]);
        }
        append(t[5], r);
    }
    t[6] = keyed(d.summonRecords, 4);
    t[7] = keyed(d.enemyPlayers, 8);
    // List c goes to table 8 + c, so the fifteen lists fill tables 8 to 22 and the kicks follow at
    // 23.
    for (u32 c = 0; c < 15; ++c) {
        for (const WeaponRowDesc& w : d.weapons[c]) {
            Bytes r = record(16);
            putS16(r, 0, w.motion);
            putS16(r, 2, w.word);
            putRest(r, 4, 16, w.rest);
            append(t[8 + c], r);
        }
    }
    for (const KickDesc& k : d.kicks) {
        Bytes r = record(100);
        putS16(r, 0, k.id);
        // Each entry is cut at its own 16-byte end, not at the record's, so an overlong one cannot
        // spill into the next: entry 1 is held to bytes 20-35.
        for (u32 e = 0; e < 6; ++e) putRest(r, 4 + 16 * e, 4 + 16 * (e + 1), k.entries[e]);
        append(t[23], r);
    }
    t[24] = keyed(d.summons, 24);
    // Bare 16-bit values without padding, two bytes per id.
    for (u16 id : d.ids) le::AppendU16(t[25], id);
    for (const PairDesc& p : d.pairs) {
        Bytes r = record(14);
        PutU8(r, 0, p.a);
        PutU8(r, 1, p.b);
        putRest(r, 2, 14, p.rest);
        append(t[26], r);
    }
    t[27] = keyed(d.hudRecords, 16);
    for (const HudValueDesc& h : d.hudValues) {
        Bytes r = record(8);
        putS32(r, 0, h.id);
        putS32(r, 4, h.value);
        append(t[28], r);
    }
    return t;
}

KeyedDesc CommandPresentationRecord(const CommandPresentationDesc& d)
{
    KeyedDesc k;
    k.id = d.command;
    k.rest = Bytes(42, 0);  // bytes 2-43
    // Fifteen motions fill bytes 0-29 of `rest`, which are record bytes 2-31.
    for (std::size_t n = 0; n < d.preparation.size(); ++n) putS16(k.rest, 2 * n, d.preparation[n]);
    const s16 tail[] = {d.followUp, d.package, d.effect, d.anchor, d.seGroup, d.seId};  // from byte 32
    // The order of `tail` is the order in the record; the six values end at record byte 43, the
    // last one.
    for (std::size_t i = 0; i < std::size(tail); ++i) putS16(k.rest, 30 + 2 * i, tail[i]);
    return k;
}

KeyedDesc AbilityHelpRecord(s16 abilityId, s32 effect0, s32 effect1)
{
    KeyedDesc k;
    k.id = abilityId;
    k.rest = Bytes(14, 0);  // bytes 2-15
    // Record offsets 4 and 8, less the 2-byte key. An effect of -1 is stored as FFFFFFFF.
    PutU32(k.rest, 2, static_cast<u32>(effect0));
    PutU32(k.rest, 6, static_cast<u32>(effect1));
    return k;
}

KeyedDesc SummonRecordDesc(const SummonDesc& d)
{
    KeyedDesc k;
    k.id = d.monsterId;
    k.rest = Bytes(22, 0);  // bytes 2-23
    for (u32 i = 0; i < 5; ++i) PutU16(k.rest, 2 * i, static_cast<u16>(d.candidates[i]));
    PutU16(k.rest, 10, static_cast<u16>(d.package));
    PutU16(k.rest, 12, static_cast<u16>(d.number));
    // Indices 14-15 are skipped and stay zero, so the sound group lands at record byte 18 and the
    // placement at 22.
    PutU16(k.rest, 16, static_cast<u16>(d.soundGroup));
    PutU16(k.rest, 18, static_cast<u16>(d.soundNumber));
    k.rest[20] = d.placement;
    return k;
}

HudValueDesc EffectHelpValue(s32 effectId, s8 k0, s8 k1, s8 k2, s8 k3)
{
    HudValueDesc h;
    h.id = effectId;
    // Each value passes through u8 first, as a sign-extended -1 would set the bits of every higher
    // byte. With k0 = 5 and the others -1 the result is FFFFFF05, k0 being the lowest byte.
    h.value = static_cast<s32>(static_cast<u32>(static_cast<u8>(k0)) | static_cast<u32>(static_cast<u8>(k1)) << 8 |
                               static_cast<u32>(static_cast<u8>(k2)) << 16 | static_cast<u32>(static_cast<u8>(k3)) << 24);
    return h;
}

Bytes WriteBattleParamPackRaw(const std::vector<Bytes>& tables)
{
    std::vector<std::optional<Bytes>> entries;
    // Each table becomes a present entry, even an empty one, so later indices do not shift.
    for (const Bytes& t : tables) entries.emplace_back(t);
    return WritePackFile(entries);
}

Bytes WriteBattleParamPack(const BattleParamDesc& d)
{
    const std::array<Bytes, 29> t = WriteBattleParamTables(d);
    return WriteBattleParamPackRaw(std::vector<Bytes>(t.begin(), t.end()));
}

Bytes WriteBattleParamFile(const BattleParamDesc& d) { return LzCompress(WriteBattleParamPack(d)); }

}  // namespace orvtool
