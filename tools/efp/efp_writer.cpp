/*
 * Builds effect package images in memory, little-endian. The body, block and table writers each
 * turn one description into bytes whose inner offsets count from the start of that piece, and
 * WritePackage lays records out in one file with their bodies and blocks. It copies those bytes as
 * they are, so they must be complete before the call. Puts past the end grow the buffer, and
 * several writers resize to a known length before they append.
 */
#include "tools/efp/efp_writer.h"

#include <cmath>
#include <cstring>

#include "tools/common/byte_writer.h"

namespace efptool {

using namespace orvtool::le;

namespace {
KeyBytes Guid(u32 a, u16 b, u16 c, std::array<u8, 8> d)
{
    KeyBytes k{};
    // The three integers are copied in host byte order, so a little-endian machine stores
    // 0xA36D0390 as 90 03 6D A3; the last eight bytes keep the order given.
    std::memcpy(k.data(), &a, 4);
    std::memcpy(k.data() + 4, &b, 2);
    std::memcpy(k.data() + 6, &c, 2);
    std::memcpy(k.data() + 8, d.data(), 8);
    return k;
}

void PutS32(Bytes& out, std::size_t at, s32 v) { PutU32(out, at, static_cast<u32>(v)); }
void PutS16(Bytes& out, std::size_t at, s16 v) { PutU16(out, at, static_cast<u16>(v)); }
u32 F32Bits(float f)
{
    u32 u;
    std::memcpy(&u, &f, 4);
    return u;
}
}  // namespace

KeyBytes ModelKey() { return Guid(0xA36D0390, 0xF0AB, 0x417A, {0xA1, 0x2F, 0xBC, 0xB9, 0xED, 0xF5, 0x1F, 0x3E}); }
KeyBytes ParticleKey() { return Guid(0x91917E57, 0x9AF8, 0x4DA3, {0x89, 0x98, 0x83, 0xBD, 0xB6, 0x27, 0xFA, 0x28}); }
KeyBytes GatherKey() { return Guid(0xCC29F917, 0x5900, 0x4E67, {0x96, 0x23, 0xD1, 0x0C, 0xBA, 0xD0, 0xCC, 0xB5}); }
KeyBytes LargeKey() { return Guid(0x605FD8B8, 0x992E, 0x41FF, {0x95, 0x6B, 0xF5, 0x85, 0xB0, 0x18, 0x39, 0xB0}); }
KeyBytes SequenceKey() { return Guid(0x63511AB8, 0x3F85, 0x4156, {0xBC, 0xC4, 0x8A, 0x91, 0x8E, 0x5A, 0x9D, 0xF3}); }

// Works in two passes: first the records, each a 32-byte header and its body, then their blocks.
// Offsets in the table and at +24 and +28 count from the package start. With one record and an
// empty body, the table ends at 20, the record runs from 20 to 52 and its block A starts at 52.
Bytes WritePackage(const std::vector<RecordDesc>& records)
{
    Bytes out;
    PutU32(out, 0, 0x20504645);  // "EFP " (not read)
    PutU16(out, 4, static_cast<u16>(records.size()));
    PutU16(out, 6, 0);
    out.resize(16 + 4 * records.size(), 0);
    std::vector<std::size_t> at(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        Align4(out);
        at[i] = out.size();
        PutU32(out, 16 + 4 * i, static_cast<u32>(at[i]));
        const RecordDesc& r = records[i];
        out.insert(out.end(), r.key.begin(), r.key.end());
        PutU32(out, at[i] + 16, r.id);
        // These three puts also grow the header to 32 bytes, so the body lands at +32; an absent
        // block leaves its offset zero.
        PutU32(out, at[i] + 20, 0);
        PutU32(out, at[i] + 24, 0);
        PutU32(out, at[i] + 28, 0);
        out.insert(out.end(), r.body.begin(), r.body.end());
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordDesc& r = records[i];
        auto place = [&](const Bytes& block) {
            Align4(out);
            const std::size_t pos = out.size();
            out.insert(out.end(), block.begin(), block.end());
            return pos;
        };
        if (!r.blockA.empty()) PutU32(out, at[i] + 24, static_cast<u32>(place(r.blockA)));
        if (!r.blockB.empty()) PutU32(out, at[i] + 28, static_cast<u32>(place(r.blockB)));
        if (r.selfRelativeAt >= 0) {
            // This offset counts from its own field, not from the package start. With a record at
            // 20, a 12-byte body, selfRelativeAt 8 and no other blocks, the field is at 60 and the
            // block at 64, so 4 is stored. The four bytes at selfRelativeAt must lie inside the
            // body, or the write lands on what follows it.
            const std::size_t field = at[i] + 32 + static_cast<std::size_t>(r.selfRelativeAt);
            const std::size_t pos = place(r.selfRelativeBlock);
            PutU32(out, field, static_cast<u32>(pos - field));
        }
    }
    Align4(out);
    return out;
}

Bytes WriteIdTable(const std::vector<std::vector<u32>>& entries)
{
    Bytes out;
    PutU32(out, 0, static_cast<u32>(entries.size()));
    out.resize(16 + 8 * entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The current size is where this entry's first id will go: entries {7, 8} and {9} start at
        // 32 and 40. An empty entry has count zero and shares its offset with whatever follows.
        PutU32(out, 16 + 8 * i, static_cast<u32>(out.size()));
        PutU32(out, 16 + 8 * i + 4, static_cast<u32>(entries[i].size()));
        for (u32 id : entries[i]) AppendU32(out, id);
    }
    return out;
}

// The 28-byte header holds the key counts at 0, 4 and 8 and the track offsets at 16, 20 and 24.
// With one key in each track, pattern starts at 28, size at 64 and colour at 96, for 144 bytes in
// all.
Bytes WriteGroupAnim(const GroupAnim& a)
{
    Bytes out;
    PutU32(out, 0, static_cast<u32>(a.pattern.size()));
    PutU32(out, 4, static_cast<u32>(a.size.size()));
    PutU32(out, 8, static_cast<u32>(a.colour.size()));
    PutU32(out, 12, 0);
    out.resize(28, 0);
    // Pattern track.
    PutU32(out, 16, static_cast<u32>(out.size()));
    std::size_t p = out.size();
    PutU16(out, p + 0, a.cellWidth);
    PutU16(out, p + 2, a.cellHeight);
    PutU16(out, p + 4, a.uOrigin);
    PutU16(out, p + 6, a.vOrigin);
    PutU16(out, p + 8, a.textureWidth);
    PutU16(out, p + 12, a.scrollLimit);
    PutU32(out, p + 16, a.patternFlags);
    // Keys are appended at the end, so the track header must first be filled out to 32 bytes;
    // without this they would begin at p + 20.
    out.resize(p + 32, 0);
    for (const PatternKey& k : a.pattern) {
        AppendU16(out, static_cast<u16>(k.frames));
        AppendU16(out, k.cell);
    }
    // Size track.
    PutU32(out, 20, static_cast<u32>(out.size()));
    p = out.size();
    PutU32(out, p, a.sizeFlags);
    out.resize(p + 16, 0);
    for (const SizeKey& k : a.size) {
        const std::size_t q = out.size();
        PutS16(out, q, k.frames);
        PutS32(out, q + 4, k.width);
        PutS32(out, q + 8, k.height);
        out.resize(q + 16, 0);
    }
    // Colour track.
    PutU32(out, 24, static_cast<u32>(out.size()));
    p = out.size();
    PutU32(out, p, a.colourFlags);
    out.resize(p + 16, 0);
    for (const ColourKey& k : a.colour) {
        const std::size_t q = out.size();
        PutS16(out, q, k.frames);
        for (int i = 0; i < 4; ++i) PutS32(out, q + 16 + 4 * i, k.v[i]);
        out.resize(q + 32, 0);
    }
    return out;
}

Bytes WriteParticleParams(const ParticleParams& p)
{
    Bytes out(128, 0);
    PutU32(out, 0, p.version);
    PutU32(out, 4, p.flags);
    for (int i = 0; i < 3; ++i) PutS32(out, 8 + 4 * i, p.spread[i]);
    PutS32(out, 20, p.sizeBase);
    PutU32(out, 24, p.sizeRange);
    PutU16(out, 28, p.duration);
    PutU16(out, 30, p.life);
    PutU16(out, 32, p.interval);
    PutU16(out, 34, p.heads);
    PutU16(out, 36, p.groups);
    for (int i = 0; i < 3; ++i) PutS32(out, 40 + 4 * i, p.direction[i]);
    PutS32(out, 52, p.speedBase);
    PutU32(out, 56, p.speedRange);
    for (int i = 0; i < 3; ++i) PutS32(out, 60 + 4 * i, p.accelDirection[i]);
    PutS32(out, 72, p.accelBase);
    PutU32(out, 76, p.accelRange);
    for (int i = 0; i < 3; ++i) PutS32(out, 80 + 4 * i, p.angleSpread[i]);
    PutU16(out, 92, p.trail);
    for (int i = 0; i < 4; ++i) PutS16(out, 94 + 2 * i, p.trailEnd[i]);
    PutU16(out, 102, p.rampStart);
    PutU16(out, 104, p.rampDuration);
    for (int i = 0; i < 4; ++i) PutS16(out, 106 + 2 * i, p.rampEnd[i]);
    PutS32(out, 116, p.swirlRadius);
    PutS32(out, 120, p.swirlRadiusStep);
    PutU32(out, 124, p.swirlAngleStep);
    return out;
}

// The first 38 bytes match the particle layout; there are no direction fields after them, so trail
// sits at 40 instead of 92.
Bytes WriteGatherParams(const GatherParams& p)
{
    Bytes out(84, 0);
    PutU32(out, 0, p.version);
    PutU32(out, 4, p.flags);
    for (int i = 0; i < 3; ++i) PutS32(out, 8 + 4 * i, p.spread[i]);
    PutS32(out, 20, p.sizeBase);
    PutU32(out, 24, p.sizeRange);
    PutU16(out, 28, p.duration);
    PutU16(out, 30, p.life);
    PutU16(out, 32, p.interval);
    PutU16(out, 34, p.heads);
    PutU16(out, 36, p.groups);
    PutU16(out, 40, p.trail);
    for (int i = 0; i < 4; ++i) PutS16(out, 42 + 2 * i, p.trailEnd[i]);
    PutU16(out, 50, p.rampStart);
    PutU16(out, 52, p.rampDuration);
    for (int i = 0; i < 4; ++i) PutS16(out, 54 + 2 * i, p.rampEnd[i]);
    PutS32(out, 64, p.speed);
    PutS32(out, 68, p.accel);
    for (int i = 0; i < 3; ++i) PutU32(out, 72 + 4 * i, p.spin[i]);
    return out;
}

SeqInstr SeqWait(u32 frames) { return {0, {frames}}; }
SeqInstr SeqOffset(float x, float y, float z) { return {1, {F32Bits(x), F32Bits(y), F32Bits(z)}}; }
SeqInstr SeqSpawn(u32 effectId, u32 variant, float x, float y, float z, u32 tag, u32 path)
{
    // words[n] ends up at byte 4 * (n + 1) of the instruction, so tag goes to byte 36 and path to
    // 44; the words not set here stay zero.
    SeqInstr s{2, {}};
    s.words[0] = effectId;
    s.words[1] = variant;
    s.words[2] = F32Bits(x);
    s.words[3] = F32Bits(y);
    s.words[4] = F32Bits(z);
    s.words[8] = tag;
    s.words[10] = path;
    return s;
}
SeqInstr SeqStopChild(u32 tag) { return {3, {0, tag}}; }
SeqInstr SeqNop() { return {4, {}}; }
SeqInstr SeqEnd() { return {5, {}}; }

Bytes WriteSequenceBody(bool loop, const std::vector<SeqInstr>& program)
{
    Bytes out(16, 0);
    PutU8(out, 8, loop ? 1 : 0);
    for (const SeqInstr& s : program) {
        const std::size_t at = out.size();
        // Opcode 2 takes 48 bytes and the others 16, so stepping through a program depends on the
        // opcode. A 16-byte instruction writes out only its first three words.
        const std::size_t len = s.opcode == 2 ? 48 : 16;
        out.resize(at + len, 0);
        PutU32(out, at, s.opcode);
        for (std::size_t w = 1; w < len / 4; ++w) PutU32(out, at + 4 * w, s.words[w - 1]);
    }
    return out;
}

Bytes WritePathTable(const std::vector<PathDesc>& paths)
{
    Bytes out(16 + 4 * paths.size(), 0);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Align4(out);
        const std::size_t base = out.size();
        PutU32(out, 16 + 4 * i, static_cast<u32>(base));
        const PathDesc& p = paths[i];
        const u32 r = static_cast<u32>(p.rows.size());
        const u32 k = r >> 2;
        PutU32(out, base, r);
        PutU32(out, base + 4, p.totalLength);
        PutU32(out, base + 8, p.flags);
        PutU32(out, base + 12, 0);
        for (u32 j = 0; j < r; ++j)
            for (int c = 0; c < 4; ++c) PutS32(out, base + 16 + 16 * j + 4 * c, p.rows[j][c]);
        // After the rows come k + 1 zeroed 16-byte slots, then k + 1 times, where k counts whole
        // groups of four rows: 8 rows give k = 2, 48 zero bytes and times from base + 192.
        std::size_t at = base + 16 + 16 * r + 16 * (k + 1);
        out.resize(at, 0);
        // A short times list is filled out with zeros, and values past index k are dropped.
        for (u32 j = 0; j <= k; ++j) PutU32(out, at + 4 * j, j < p.times.size() ? p.times[j] : 0);
    }
    return out;
}

Bytes WriteModelBody(bool loop, s32 sx, s32 sy, s32 sz)
{
    Bytes out(20, 0);
    PutU8(out, 4, loop ? 1 : 0);
    PutS32(out, 8, sx);
    PutS32(out, 12, sy);
    PutS32(out, 16, sz);
    return out;
}

Bytes WriteModelBlock(const Bytes& modelSet, const Bytes& textureFile)
{
    Bytes out(16, 0);
    // Both offsets count from the block start, so they hold wherever the block is placed. A
    // 10-byte model set ends at 26 and the texture file starts at 28.
    PutU32(out, 0, 16);
    out.insert(out.end(), modelSet.begin(), modelSet.end());
    Align4(out);
    PutU32(out, 4, static_cast<u32>(out.size()));
    out.insert(out.end(), textureFile.begin(), textureFile.end());
    Align4(out);
    return out;
}

Bytes WriteAnimBlock(const Bytes& jointMotion, const Bytes& second)
{
    Bytes out(12, 0);
    PutU32(out, 0, 12);
    out.insert(out.end(), jointMotion.begin(), jointMotion.end());
    Align4(out);
    // An empty second part leaves the offset at 4 zero, which cannot be a real position because
    // the header fills the first 12 bytes.
    if (!second.empty()) {
        PutU32(out, 4, static_cast<u32>(out.size()));
        out.insert(out.end(), second.begin(), second.end());
        Align4(out);
    }
    return out;
}

}  // namespace efptool
