/*
 * Builds sound file images in memory: a single "AKB " sound, or an "AKB2" container around one
 * sound or a bank of materials. Each builder fills a zeroed header, then appends the variable
 * parts, and offsets and total sizes are taken from the buffer's length as it grows. The order of
 * the appends is therefore part of the format. Rule and codec blocks are made separately and
 * passed in as finished bytes.
 */
#include "tools/akb/akb_writer.h"

#include <cstring>

#include "sound/file/akb_scramble.h"

namespace akbtool {

void PutF32(Bytes& b, u32 o, f32 v)
{
    u32 bits;
    std::memcpy(&bits, &v, 4);
    PutU32(b, o, bits);
}

namespace {

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// Works on a copy, so the caller's material keeps its plain payload. Scrambling is done in place
// and leaves the length alone.
Bytes PayloadBytes(const Material& m, bool scramble)
{
    Bytes p = m.payload;
    if (scramble) KOVA::AkbScrambleBytes(p.data(), p.size(), 0);
    return p;
}

// Takes 12 bytes. It ends the rule block's header (0x10 to 0x1C) and each 24-byte group (12 to
// 24).
void PutAction(Bytes& b, u32 o, u8 newAction, u8 targetAction, u32 newValue, u32 targetValue)
{
    PutU8(b, o, newAction);
    PutU8(b, o + 1, targetAction);
    PutU16(b, o + 2, 0);
    PutU32(b, o + 4, newValue);
    PutU32(b, o + 8, targetValue);
}

// From version 2 on the last field written ends at 0x3C, so the final 8 bytes of the 0x44 stay
// zero.
u16 AkbHeaderSize(u16 version) { return version == 0 ? 0x20 : version == 1 ? 0x2C : 0x44; }

// Bank sound header, material table, rule block and materials, from offset 0 of the sound.
Bytes BankSoundBytes(const BankSound& s)
{
    const u32 count = static_cast<u32>(s.materials.size());
    const u32 table = 0x38;
    Bytes b(table + count * 16, 0);
    PutU8(b, 0x00, s.layoutVersion);
    PutU8(b, 0x01, s.selectMode);
    // The table offset's high byte doubles as the flags byte (random volume, random pitch).
    const u8 flags = static_cast<u8>((s.randomVolume ? 1 : 0) | (s.randomPitch ? 2 : 0));
    // A reader taking all 16 bits as the offset gets a different place once a flag is set: with
    // both flags, 0x38 becomes 0x0338.
    PutU16(b, 0x02, static_cast<u16>(table | (flags << 8)));
    PutF32(b, 0x04, s.volume);
    PutU32(b, 0x08, s.soundNumber);
    PutU16(b, 0x0C, static_cast<u16>(s.rules.size()));
    PutU8(b, 0x0E, s.priority);
    PutU8(b, 0x0F, static_cast<u8>(count));
    PutU8(b, 0x10, s.lastMaterial);
    PutU32(b, 0x14, s.category);
    for (int i = 0; i < 3; ++i) PutF32(b, 0x18 + 4 * i, s.values[i]);
    PutF32(b, 0x28, s.randomVolumeA);
    PutF32(b, 0x2C, s.randomVolumeB);
    PutF32(b, 0x30, s.randomPitchA);
    PutF32(b, 0x34, s.randomPitchB);
    // The table is put where the full 16-bit value points. With both flags the buffer grows to
    // 0x338 + count * 16, with zeros in between; without flags the first size already fits. This
    // must come before the rules are appended, as they follow the table directly.
    const u32 realTable = table | (static_cast<u32>(flags) << 8);
    if (realTable != table) b.resize(realTable + count * 16, 0);
    Append(b, s.rules);
    for (u32 i = 0; i < count; ++i) {
        const BankMaterial& bm = s.materials[i];
        const Material& m = bm.material;
        // Taken before the header is appended, so the entry points at the material's header,
        // counted from the start of the sound.
        const u32 at = static_cast<u32>(b.size());
        const u32 entry = realTable + i * 16;
        PutU8(b, entry + 1, bm.weight);
        PutU16(b, entry + 2, 16);
        PutU32(b, entry + 4, at);
        Bytes h(0x1C, 0);
        PutU8(h, 0x00, bm.layoutVersion);
        PutU8(h, 0x01, m.format);
        PutU8(h, 0x02, m.channels);
        PutU8(h, 0x03, m.scrambled ? 8 : 0);
        PutU16(h, 0x04, 0x1C);
        PutU16(h, 0x06, m.sampleRate);
        PutU32(h, 0x08, static_cast<u32>(m.payload.size()));
        PutU32(h, 0x0C, m.sampleCount);
        PutU32(h, 0x10, m.loopStart);
        PutU32(h, 0x14, m.loopEnd);
        PutU32(h, 0x18, static_cast<u32>(m.codec.size()));
        Append(b, h);
        Append(b, m.codec);
        // The header's flag follows m.scrambled alone, but the payload is scrambled only from
        // layout version 1 up.
        Append(b, PayloadBytes(m, m.scrambled && bm.layoutVersion >= 1));
    }
    return b;
}

// The sound goes in unchanged, since its own offsets count from its start. It begins at 0x20 for
// version 0 and at 0x28 for the others.
Bytes Akb2Around(const Bytes& sound, u8 version)
{
    const u32 headerSize = version == 0 ? 0x10 : 0x18;
    const u32 offset = headerSize + 16;  // one 16-byte entry
    Bytes b(offset, 0);
    std::memcpy(b.data(), "AKB2", 4);
    PutU8(b, 0x04, version);
    PutU16(b, 0x06, static_cast<u16>(headerSize));
    PutU16(b, 0x0C, 1);
    PutU32(b, headerSize + 4, offset);
    Append(b, sound);
    // The total size is known only after the sound is appended.
    PutU32(b, 0x08, static_cast<u32>(b.size()));
    return b;
}

}  // namespace

// A 0x1C-byte header and 24 bytes per group: two groups give 76 bytes, the second starting at
// 0x34. The group count is stored in one byte.
Bytes BuildRuleBlock(const RuleBlock& r)
{
    Bytes b(0x1C + 24 * r.groups.size(), 0);
    PutU16(b, 0x02, r.groupId);
    PutU16(b, 0x04, r.filterGroupId);
    PutU8(b, 0x06, r.filterFlags);
    PutU8(b, 0x07, static_cast<u8>(r.groups.size()));
    PutU32(b, 0x08, r.numberLow);
    PutU32(b, 0x0C, r.numberHigh);
    PutAction(b, 0x10, r.defaultNewAction, r.defaultTargetAction, r.defaultNewValue, r.defaultTargetValue);
    for (std::size_t i = 0; i < r.groups.size(); ++i) {
        const RuleGroup& g = r.groups[i];
        const u32 o = static_cast<u32>(0x1C + 24 * i);
        PutU8(b, o, g.termCode[0]);
        PutU8(b, o + 1, g.termCode[1]);
        PutU8(b, o + 2, g.combine);
        PutU8(b, o + 3, g.termCount);
        PutU32(b, o + 4, g.termValue[0]);
        PutU32(b, o + 8, g.termValue[1]);
        PutAction(b, o + 12, g.newAction, g.targetAction, g.newValue, g.targetValue);
    }
    return b;
}

// Header, rules, codec block and payload, in that order. The header has no field for the payload's
// length: it is what remains of the total size after the other parts.
Bytes WriteAkb(const AkbSound& s)
{
    const Material& m = s.material;
    const u16 headerSize = AkbHeaderSize(s.version);
    Bytes b(headerSize, 0);
    std::memcpy(b.data(), "AKB ", 4);
    PutU16(b, 0x04, s.version);
    PutU16(b, 0x06, headerSize);
    PutU8(b, 0x0C, m.format);
    PutU8(b, 0x0D, m.channels);
    PutU16(b, 0x0E, m.sampleRate);
    PutU32(b, 0x10, m.sampleCount);
    PutU32(b, 0x14, m.loopStart);
    PutU32(b, 0x18, m.loopEnd);
    PutU32(b, 0x1C, static_cast<u32>(m.codec.size()));
    if (s.version >= 1) {
        PutF32(b, 0x20, s.volume);
        PutU32(b, 0x24, s.soundNumber);
        PutU16(b, 0x28, static_cast<u16>(s.rules.size()));
        PutU8(b, 0x2A, s.priority);
        u8 flags = 0;
        if (s.version >= 2) flags |= static_cast<u8>((s.randomVolume ? 1 : 0) | (s.randomPitch ? 2 : 0));
        // Must match the condition on the payload below, or the flag and the bytes would disagree.
        if (s.version == 3 && m.scrambled) flags |= 8;
        PutU8(b, 0x2B, flags);
    }
    if (s.version >= 2) {
        PutF32(b, 0x2C, s.randomVolumeA);
        PutF32(b, 0x30, s.randomVolumeB);
        PutF32(b, 0x34, s.randomPitchA);
        PutF32(b, 0x38, s.randomPitchB);
    }
    // Version 0 has no field for the rules' size, so its rules are left out.
    if (s.version >= 1) Append(b, s.rules);
    Append(b, m.codec);
    Append(b, PayloadBytes(m, s.version == 3 && m.scrambled));
    PutU32(b, 0x08, static_cast<u32>(b.size()));
    return b;
}

Bytes WriteAkb2(const Bytes& akbImage, u8 containerVersion) { return Akb2Around(akbImage, containerVersion); }

Bytes WriteAkb2Bank(const BankSound& sound, u8 containerVersion)
{
    return Akb2Around(BankSoundBytes(sound), containerVersion);
}

// Low byte first, whatever the host's byte order: -2 is 0xFFFE and gives FE FF.
Bytes PcmBytes(const std::vector<s16>& samples)
{
    Bytes b(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        b[2 * i] = static_cast<u8>(samples[i] & 0xFF);
        b[2 * i + 1] = static_cast<u8>((static_cast<u16>(samples[i]) >> 8) & 0xFF);
    }
    return b;
}

// Bytes 0 and 1 stay zero; the block size starts at 2.
Bytes MsAdpcmCodecBlock(u16 blockSize, u32 sampleCount, u32 loopStart, u32 loopEnd)
{
    Bytes b(16, 0);
    PutU16(b, 2, blockSize);
    PutU32(b, 4, sampleCount);
    PutU32(b, 8, loopStart);
    PutU32(b, 12, loopEnd);
    return b;
}

Bytes VorbisCodecBlock(u32 loopStartBytes)
{
    Bytes b(8, 0);
    PutU32(b, 4, loopStartBytes);
    return b;
}

}  // namespace akbtool
