/*
 * Builds AKB images with the writer, reads them back through the accessors, and damages single
 * fields to see that AkbCheckImage refuses them. Three forms are covered: a plain "AKB " header of
 * versions 0 to 3, an AKB2 container around such an image, and an AKB2 bank with its own sound
 * header and a table of materials. Checking comes first and yields the sound header, or null;
 * sound accessors take that pointer, and material accessors take it plus a material offset. The
 * operator comparison and the payload scrambling are tested apart from the images.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "sound/file/akb.h"
#include "sound/file/akb_scramble.h"
#include "tests/sound/file/sound_log_capture.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;
using akbtool::Bytes;

namespace {

// A mono PCM sound whose fields mostly differ from the values reported for missing ones, so a
// reader that falls back to a default shows up. With 100 frames the payload is 200 bytes and the
// loop 10 to 90 lies inside it; a caller passing fewer than 90 frames would have to lower the loop
// end.
akbtool::AkbSound PcmSound(u16 version, u32 frames = 100)
{
    akbtool::AkbSound s;
    s.version = version;
    s.volume = 0.5f;
    s.soundNumber = 4321;
    s.priority = 7;
    s.randomVolume = true;
    s.randomPitch = true;
    s.randomVolumeA = 0.25f;
    s.randomVolumeB = 0.75f;
    s.randomPitchA = 0.9f;
    s.randomPitchB = 1.1f;
    // Version 0 has no place for a rule block, so none is built for it.
    if (version >= 1) {
        akbtool::RuleBlock r;
        r.groupId = 3;
        s.rules = akbtool::BuildRuleBlock(r);
    }
    s.material.format = 1;
    s.material.channels = 1;
    s.material.sampleRate = 22050;
    s.material.sampleCount = frames;
    s.material.loopStart = 10;
    s.material.loopEnd = 90;
    s.material.payload.assign(frames * 2, 0x11);
    return s;
}

// The pointer returned for an accepted image aims into b, so b must stay alive and unresized while
// it is used.
const void* Check(const Bytes& b) { return AkbCheckImage(b.data(), static_cast<u32>(b.size())); }

}  // namespace

// Header size per version, rules, random ranges, scramble flag: one table across versions.
TEST(AkbHeader, FieldsByVersion)
{
    // What a reader must report for one header version. The writer receives the same settings each
    // time, so the differences come from what that version can store.
    struct Case {
        u16 version;
        u16 headerSize;
        bool hasRules;
        bool hasRandom;
        bool scrambled;
    };
    // Each step adds something: rules, volume, priority and sound number come with version 1,
    // random ranges with version 2 and the scramble flag with version 3.
    const Case cases[] = {
        {0, 0x20, false, false, false},
        {1, 0x2C, true, false, false},
        {2, 0x44, true, true, false},
        {3, 0x44, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        akbtool::AkbSound s = PcmSound(c.version);
        // Requested for every version, but only version 3 can report it.
        s.material.scrambled = true;
        const Bytes b = akbtool::WriteAkb(s);
        const void* h = Check(b);
        // A plain "AKB " image is its own sound header, so the check returns the start of the
        // buffer.
        ASSERT_EQ(h, b.data());
        EXPECT_TRUE(AkbIsAkbHeader(h));
        EXPECT_EQ(AkbGetVersion(h), c.version);
        EXPECT_EQ(AkbGetHeaderSize(h), c.headerSize);
        EXPECT_EQ(AkbGetFileSize(h), b.size());
        EXPECT_EQ(AkbGetEmbeddedOffset(h), 0);
        // A rule block without groups is 0x1C bytes long.
        const u32 rules = c.hasRules ? 0x1C : 0;
        EXPECT_EQ(AkbGetRuleBlockSize(h), rules);
        EXPECT_EQ(AkbGetRuleBlockOffset(h), c.hasRules ? c.headerSize : 0xFFFFFFFFu);
        EXPECT_EQ(AkbGetSoundNumber(h), c.hasRules ? 4321u : 0xFFFFFFFFu);
        EXPECT_EQ(AkbGetPriority(h), c.hasRules ? 7 : 0);
        EXPECT_FLOAT_EQ(AkbGetVolume(h), c.hasRules ? 0.5f : 1.0f);
        EXPECT_EQ(AkbGetCodecBlockOffset(h), c.headerSize + rules);
        // PCM has no codec block here, so the codec offset and the data offset coincide.
        EXPECT_EQ(AkbGetDataOffset(h), c.headerSize + rules);
        EXPECT_EQ(AkbGetDataSize(h), 200u);
        EXPECT_EQ(AkbHasRandomVolume(h), c.hasRandom);
        EXPECT_EQ(AkbHasRandomPitch(h), c.hasRandom);
        const AkbRange rv = AkbGetRandomVolumeRange(h);
        const AkbRange rp = AkbGetRandomPitchRange(h);
        EXPECT_FLOAT_EQ(rv.a, c.hasRandom ? 0.25f : 1.0f);
        EXPECT_FLOAT_EQ(rv.b, c.hasRandom ? 0.75f : 1.0f);
        EXPECT_FLOAT_EQ(rp.a, c.hasRandom ? 0.9f : 1.0f);
        EXPECT_FLOAT_EQ(rp.b, c.hasRandom ? 1.1f : 1.0f);
        EXPECT_EQ(AkbIsScrambled(h), c.scrambled);
        // The single material is the header itself.
        EXPECT_EQ(AkbGetMaterialCount(h), 1);
        EXPECT_EQ(AkbGetMaterialOffset(h, 0), 0u);
        EXPECT_EQ(AkbGetMaterialWeight(h, 0), 0);
        EXPECT_EQ(AkbGetLastMaterial(h), 0xFF);
        EXPECT_EQ(AkbGetSelectMode(h), AKB_SELECT_SINGLE);
        EXPECT_EQ(AkbGetAudioFormat(h), AKB_FORMAT_PCM16);
        EXPECT_EQ(AkbGetChannels(h), 1);
        EXPECT_EQ(AkbGetSampleRate(h), 22050);
        EXPECT_EQ(AkbGetSampleCount(h), 100u);
        EXPECT_EQ(AkbGetLoopStart(h), 10u);
        EXPECT_EQ(AkbGetLoopEnd(h), 90u);
        EXPECT_TRUE(AkbHasLoop(h));
        // Sound-level reads test byte 0 only ('A'): loop start is the category, loop end,
        // codec block size and volume the three values.
        EXPECT_EQ(AkbGetCategory(h), 10u);
        // The loop end 90 is stored as an integer and read as a float, so the expected value is
        // made by copying the bits, not by converting the number.
        EXPECT_FLOAT_EQ(AkbGetSoundValue(h, 0), [] { f32 v; u32 b = 90; std::memcpy(&v, &b, 4); return v; }());
        EXPECT_EQ(AkbGetVorbisLoopStartBytes(h), 0xFFFFFFFFu);
        // Writing the last material is ignored for "AKB ".
        AkbSetLastMaterial(const_cast<void*>(h), 3);
        EXPECT_EQ(AkbGetLastMaterial(h), 0xFF);
    }
}

TEST(AkbHeader, WrongHeaderSizeReadsAsBank)
{
    Bytes b = akbtool::WriteAkb(PcmSound(2));
    // A header counts as "AKB " only when its size fits its version. Once that fails, the
    // accessors no longer treat the bytes as this form, although the magic is unchanged.
    akbtool::PutU16(b, 0x06, 0x2C);  // version 2 with the size of version 1
    EXPECT_FALSE(AkbIsAkbHeader(b.data()));
    EXPECT_EQ(AkbGetVersion(b.data()), 0xFFFF);
    EXPECT_EQ(AkbGetHeaderSize(b.data()), 0xFFFF);
    EXPECT_EQ(AkbGetFileSize(b.data()), 0u);
    EXPECT_EQ(AkbGetSoundHeader(b.data()), nullptr);
    // Bank reads: the sound number is the u32 at 8, here the file size.
    EXPECT_EQ(AkbGetSoundNumber(b.data()), static_cast<u32>(b.size()));
    // In the "AKB " layout the byte at 0x0F belongs to the sample rate field at 0x0E; the bank
    // layout reads it as the material count. Accessors do not validate, which is why AkbCheckImage
    // has to run first.
    EXPECT_EQ(AkbGetMaterialCount(b.data()), b[0x0F]);
}

TEST(AkbHeader, LoopNeedsStartBelowEnd)
{
    akbtool::AkbSound s = PcmSound(1);
    // Start equal to end is an empty range and counts as no loop.
    s.material.loopStart = s.material.loopEnd = 50;
    const Bytes b = akbtool::WriteAkb(s);
    EXPECT_FALSE(AkbHasLoop(b.data()));
}

TEST(AkbContainer, Akb2OverAkbImage)
{
    const Bytes inner = akbtool::WriteAkb(PcmSound(3));
    for (u8 version : {0, 1}) {
        const Bytes b = akbtool::WriteAkb2(inner, version);
        // For a container the check returns the embedded sound header, not the start of the
        // buffer. Accessors given b.data() describe the container; those given h describe the
        // sound inside.
        const void* h = Check(b);
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(AkbIsAkb2Header(b.data()));
        EXPECT_EQ(AkbGetVersion(b.data()), version);
        EXPECT_EQ(AkbGetHeaderSize(b.data()), version == 0 ? 0x10 : 0x18);
        EXPECT_EQ(AkbGetFileSize(b.data()), b.size());
        EXPECT_EQ(AkbGetSoundHeader(b.data()), b.data() + AkbGetEmbeddedOffset(b.data()));
        // The embedded image is stored unchanged, so all its bytes can be compared.
        EXPECT_EQ(std::memcmp(h, inner.data(), inner.size()), 0);
        EXPECT_EQ(AkbGetDataSize(h), 200u);
    }
}

TEST(AkbContainer, InvalidContainerHasNoSoundHeader)
{
    Bytes b = akbtool::WriteAkb2(akbtool::WriteAkb(PcmSound(3)), 1);
    akbtool::PutU16(b, 0x06, 0x10);  // version 1 with the version-0 size
    EXPECT_EQ(AkbGetSoundHeader(b.data()), nullptr);
    SoundLogCapture log;
    EXPECT_EQ(Check(b), nullptr);
    // A refusal writes exactly one log line.
    EXPECT_EQ(log.lines().size(), 1u);

    Bytes empty = akbtool::WriteAkb2(akbtool::WriteAkb(PcmSound(3)), 1);
    // With this u16 at zero the container holds no sound: the embedded offset becomes -1 and the
    // sound header null.
    akbtool::PutU16(empty, 0x0C, 0);
    EXPECT_EQ(AkbGetEmbeddedOffset(empty.data()), -1);
    EXPECT_EQ(AkbGetSoundHeader(empty.data()), nullptr);
    EXPECT_EQ(Check(empty), nullptr);
}

TEST(AkbBank, SoundAndMaterials)
{
    akbtool::BankSound s;
    s.layoutVersion = 1;
    s.selectMode = AKB_SELECT_RANDOM;
    s.volume = 0.8f;
    s.soundNumber = 77;
    s.priority = 9;
    s.category = 2;
    s.values[0] = 1.5f;
    s.values[1] = 2.5f;
    s.values[2] = 3.5f;
    s.randomVolumeA = 0.1f;
    s.randomVolumeB = 0.2f;
    s.randomPitchA = 0.3f;
    s.randomPitchB = 0.4f;
    akbtool::RuleBlock r;
    r.groups.resize(2);
    s.rules = akbtool::BuildRuleBlock(r);
    // Three materials that differ in weight, rate and payload byte, so reading the wrong one is
    // noticed. The second is MS-ADPCM and the third is scrambled.
    for (int i = 0; i < 3; ++i) {
        akbtool::BankMaterial m;
        m.layoutVersion = 1;
        m.weight = static_cast<u8>(20 * (i + 1));
        m.material.format = i == 1 ? 2 : 1;
        m.material.channels = 2;
        m.material.sampleRate = static_cast<u16>(11025 * (i + 1));
        m.material.sampleCount = 64;
        m.material.loopStart = 1;
        m.material.loopEnd = 60;
        m.material.scrambled = i == 2;
        // The codec loop points 5 and 50 differ from the header's 1 and 60, which tells apart the
        // two sets of accessors.
        if (i == 1) m.material.codec = akbtool::MsAdpcmCodecBlock(64, 64, 5, 50);
        m.material.payload.assign(256, static_cast<u8>(i));
        s.materials.push_back(m);
    }
    Bytes b = akbtool::WriteAkb2Bank(s);
    const void* h = Check(b);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(AkbIsAkbHeader(h));
    EXPECT_EQ(AkbGetVersion(h), 0xFFFF);
    EXPECT_EQ(AkbGetSelectMode(h), AKB_SELECT_RANDOM);
    EXPECT_FLOAT_EQ(AkbGetVolume(h), 0.8f);
    EXPECT_EQ(AkbGetSoundNumber(h), 77u);
    EXPECT_EQ(AkbGetPriority(h), 9);
    EXPECT_EQ(AkbGetMaterialCount(h), 3);
    // Each of the two groups adds 24 bytes to the 0x1C bytes of the block.
    EXPECT_EQ(AkbGetRuleBlockSize(h), 0x1C + 48);
    // The rule block follows the 0x38-byte sound header and three 16-byte table entries.
    EXPECT_EQ(AkbGetRuleBlockOffset(h), 0x38u + 3 * 16);
    EXPECT_EQ(AkbGetCategory(h), 2u);
    EXPECT_FLOAT_EQ(AkbGetSoundValue(h, 2), 3.5f);
    EXPECT_FLOAT_EQ(AkbGetRandomVolumeRange(h).a, 0.1f);
    EXPECT_FLOAT_EQ(AkbGetRandomPitchRange(h).b, 0.4f);
    EXPECT_EQ(AkbGetMaterialWeight(h, 2), 60);
    EXPECT_EQ(AkbGetMaterialWeight(h, 3), 0);  // past the count
    EXPECT_EQ(AkbGetLastMaterial(h), 0xFF);
    // A bank does store the last material, unlike an "AKB " header. The write goes straight into
    // the image, so the memory behind h must be writable.
    AkbSetLastMaterial(const_cast<void*>(h), 1);
    EXPECT_EQ(AkbGetLastMaterial(h), 1);

    for (u32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Material offsets count from the sound header, not from the start of the container.
        const u8* m = static_cast<const u8*>(h) + AkbGetMaterialOffset(h, i);
        EXPECT_EQ(AkbGetAudioFormat(m), i == 1 ? 2 : 1);
        EXPECT_EQ(AkbGetChannels(m), 2);
        EXPECT_EQ(AkbGetSampleRate(m), 11025 * (i + 1));
        EXPECT_EQ(AkbGetDataSize(m), 256u);
        EXPECT_EQ(AkbGetCodecBlockOffset(m), 0x1Cu);
        // The material header is 0x1C bytes; for MS-ADPCM a 16-byte codec block sits between it
        // and the payload.
        EXPECT_EQ(AkbGetDataOffset(m), 0x1Cu + (i == 1 ? 16 : 0));
        EXPECT_EQ(AkbGetSampleCount(m), 64u);
        EXPECT_TRUE(AkbHasLoop(m));
        EXPECT_EQ(AkbIsScrambled(m), i == 2);
        // The image keeps the payload scrambled. At position 0 the stored byte is the original
        // XORed with the first table entry, while the other two materials hold their plain fill
        // byte.
        EXPECT_EQ(m[AkbGetDataOffset(m)], i == 2 ? (i ^ kAkbScrambleTable[0]) : i);
    }
    const u8* adpcm = static_cast<const u8*>(h) + AkbGetMaterialOffset(h, 1);
    EXPECT_EQ(AkbGetBlockSize(adpcm), 64);
    EXPECT_EQ(AkbGetCodecSampleCount(adpcm), 64u);
    EXPECT_EQ(AkbGetCodecLoopStart(adpcm), 5u);
    EXPECT_EQ(AkbGetCodecLoopEnd(adpcm), 50u);
}

TEST(AkbBank, FlagsShareTheTableOffsetByte)
{
    akbtool::BankSound s;
    s.randomVolume = true;
    s.randomPitch = true;
    akbtool::BankMaterial m;
    m.material.payload.assign(8, 0);
    m.material.sampleCount = 4;
    s.materials.push_back(m);
    const Bytes b = akbtool::WriteAkb2Bank(s);
    const void* h = Check(b);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(AkbHasRandomVolume(h));
    EXPECT_TRUE(AkbHasRandomPitch(h));
    // The flags byte is the offset's high byte: the table lies 0x300 further on.
    EXPECT_EQ(AkbGetRuleBlockOffset(h), 0x338u + 16);
    // Material offsets come from the table and are not shifted by the flags.
    EXPECT_EQ(AkbGetDataSize(static_cast<const u8*>(h) + AkbGetMaterialOffset(h, 0)), 8u);
}

TEST(AkbBank, VorbisLoopBytesAndScrambleNeedLayoutVersion)
{
    akbtool::BankSound s;
    akbtool::BankMaterial m;
    m.layoutVersion = 0;
    m.material.format = 5;
    m.material.codec = akbtool::VorbisCodecBlock(1234);
    m.material.scrambled = true;
    m.material.payload.assign(16, 0);
    s.materials.push_back(m);
    const Bytes b = akbtool::WriteAkb2Bank(s);
    const void* h = Check(b);
    ASSERT_NE(h, nullptr);
    const u8* mat = static_cast<const u8*>(h) + AkbGetMaterialOffset(h, 0);
    // The loop start in bytes is readable even at layout version 0; of the two values, only the
    // scramble flag depends on the version.
    EXPECT_EQ(AkbGetVorbisLoopStartBytes(mat), 1234u);
    EXPECT_FALSE(AkbIsScrambled(mat));  // layout version 0 has no scrambled flag
}

TEST(AkbCompare, IntAndFloatOperators)
{
    struct Case {
        u8 op;
        s32 a, b;
        bool expected;
    };
    // The high four bits select the operator, so 0x4F acts like 0x40. 0x00 is equal, 0x10 greater,
    // 0x20 less, 0x30 accepts equal and refuses greater, and 0x50 is not equal. The codes tried
    // from 0x60 up give false whatever the operands. The pair -5 and -4 shows that the comparison
    // is signed.
    const Case cases[] = {
        {0x00, 3, 3, true},  {0x00, 2, 3, false}, {0x10, 4, 3, true},  {0x10, 3, 3, false},
        {0x20, 2, 3, true},  {0x20, 3, 3, false}, {0x30, 3, 3, true},  {0x30, 4, 3, false},
        {0x40, 3, 3, true},  {0x4F, 3, 3, true},  {0x50, 3, 3, false}, {0x50, -1, 3, true},
        {0x60, 1, 1, false}, {0x70, 1, 2, false}, {0xF0, 1, 1, false}, {0x20, -5, -4, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AkbCompareInt(c.op, c.a, c.b), c.expected) << std::hex << int(c.op) << " " << c.a << " " << c.b;
        EXPECT_EQ(AkbCompareFloat(c.op, static_cast<f32>(c.a), static_cast<f32>(c.b)), c.expected);
    }
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    // NaN is unordered, so each comparison with it is false except "not equal", which is true on
    // either side.
    for (u8 op : {0x00, 0x10, 0x20, 0x30, 0x40}) EXPECT_FALSE(AkbCompareFloat(op, nan, 1.0f)) << int(op);
    EXPECT_TRUE(AkbCompareFloat(0x50, nan, 1.0f));
    EXPECT_TRUE(AkbCompareFloat(0x50, 1.0f, nan));
}

// Every field the file controls is checked against the bytes held.
TEST(AkbCheck, RefusesImagesThatPointOutside)
{
    const Bytes good = akbtool::WriteAkb(PcmSound(3));
    // The undamaged image must pass, so that each refusal below can be put down to its one edit.
    ASSERT_NE(Check(good), nullptr);

    struct Case {
        const char* what;
        void (*edit)(Bytes&);
    };
    // Each edit breaks one rule. The rule block starts at 0x44 and its byte 7 is the group count,
    // so one claimed group no longer fits in 0x1C bytes. A codec block size of 0xFFFFFFF0 added to
    // the 0x60 bytes before it would wrap to 0x50 in 32 bits and look small, so the check must not
    // rely on such a sum. Loop end 101 is one past the 100 frames held.
    const Case cases[] = {
        {"truncated", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"file size past end", [](Bytes& b) { akbtool::PutU32(b, 0x08, static_cast<u32>(b.size() + 1)); }},
        {"rule block past file", [](Bytes& b) { akbtool::PutU16(b, 0x28, 0xFFFF); }},
        {"rule groups past rule block", [](Bytes& b) { b[0x44 + 7] = 1; }},
        {"codec block past file", [](Bytes& b) { akbtool::PutU32(b, 0x1C, 0x7FFFFFFF); }},
        {"codec block huge", [](Bytes& b) { akbtool::PutU32(b, 0x1C, 0xFFFFFFF0u); }},
        {"no channels", [](Bytes& b) { b[0x0D] = 0; }},
        {"three channels", [](Bytes& b) { b[0x0D] = 3; }},
        {"rate zero", [](Bytes& b) { akbtool::PutU16(b, 0x0E, 0); }},
        {"loop end past payload", [](Bytes& b) { akbtool::PutU32(b, 0x18, 101); }},
        {"not an AKB", [](Bytes& b) { b[0] = 'X'; }},
        {"too short", [](Bytes& b) { b.resize(6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        c.edit(b);
        SoundLogCapture log;
        EXPECT_EQ(Check(b), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        // rfind with start position 0 finds the text only at the very beginning, so this is a
        // prefix test; the rest of the line gives the reason.
        EXPECT_EQ(log.lines()[0].rfind("[warn]AKB image refused: ", 0), 0u) << log.lines()[0];
    }
    // A null pointer is refused whatever size is claimed with it.
    EXPECT_EQ(AkbCheckImage(nullptr, 100), nullptr);
}

TEST(AkbCheck, RefusesBadMsAdpcmAndBankTables)
{
    akbtool::AkbSound s = PcmSound(3);
    s.material.format = 2;
    s.material.channels = 2;
    // Each channel's block header takes 7 bytes, so a stereo block needs at least 14 and 13 cannot
    // hold even the headers.
    s.material.codec = akbtool::MsAdpcmCodecBlock(13, 100, 0, 0);  // below 7 x channels
    // Without a loop end above the start there is no loop, so the loop points cannot be what
    // causes the refusal.
    s.material.loopEnd = 0;
    EXPECT_EQ(Check(akbtool::WriteAkb(s)), nullptr);
    s.material.codec.resize(8);  // codec block too small to hold the block size
    EXPECT_EQ(Check(akbtool::WriteAkb(s)), nullptr);
    s.material.codec = akbtool::MsAdpcmCodecBlock(64, 100, 0, 0);
    // The same sound with a 64-byte block passes, which shows that the codec block alone caused
    // the two refusals.
    EXPECT_NE(Check(akbtool::WriteAkb(s)), nullptr);

    akbtool::BankSound bank;
    akbtool::BankMaterial m;
    m.material.payload.assign(8, 0);
    bank.materials.push_back(m);
    const Bytes good = akbtool::WriteAkb2Bank(bank);
    ASSERT_NE(Check(good), nullptr);
    const u32 sound = 0x28;  // container header 0x18 + one 16-byte entry
    // One overwrite: width is the number of bytes written at offset. Width 0 marks the payload
    // case, whose position is worked out in the loop.
    struct Case {
        const char* what;
        u32 offset;
        u32 value;
        int width;
    };
    // Offsets count from the start of the container. A count of 200 claims 200 x 16 = 3,200 bytes
    // of table, far more than this image holds.
    const Case cases[] = {
        {"material count past table", sound + 0x0F, 200, 1},
        {"material offset outside", sound + 0x38 + 4, 0xFFFFFF00u, 4},
        {"material payload outside", 0, 0, 0},
        {"rule block outside", sound + 0x0C, 0x4000, 2},
        {"embedded offset outside", 0x18 + 4, 0x10000, 4},
        {"container size past end", 0x08, 0x10000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        if (c.width == 0) {
            // The only material follows the sound header and its single table entry, at 0x28 +
            // 0x38 + 16 = 0x70. Its payload is then claimed to be 0x1000 bytes instead of 8.
            const u32 mat = sound + 0x38 + 16;
            akbtool::PutU32(b, mat + 0x08, 0x1000);
        } else if (c.width == 1) {
            b[c.offset] = static_cast<u8>(c.value);
        } else if (c.width == 2) {
            akbtool::PutU16(b, c.offset, static_cast<u16>(c.value));
        } else {
            akbtool::PutU32(b, c.offset, c.value);
        }
        SoundLogCapture log;
        EXPECT_EQ(Check(b), nullptr);
    }
}

// Random-pitch bounds become the frequency ratio: both bounds of both sound-header forms
// must lie in 1/1024..8 when the flag is set; outside it the image is refused with a warning.
TEST(AkbCheck, RandomPitchBoundsMustBePlayable)
{
    const f32 inf = std::numeric_limits<f32>::infinity();
    struct Case {
        f32 a;
        f32 b;
        bool flag;
        bool accepted;
    };
    // Both limits are inclusive, and the bounds may come in either order. 0.0009 lies just below
    // 1/1024, about 0.00098. NaN compares false with both limits, so the check has to ask whether
    // a bound is inside the range; asking whether it is outside would let NaN pass.
    const Case cases[] = {
        {0.5f, 2.0f, true, true},          {1.0f / 1024.0f, 8.0f, true, true},
        {8.0f, 1.0f / 1024.0f, true, true}, {8.001f, 1.0f, true, false},
        {1.0f, 0.0009f, true, false},      {0.0f, 1.0f, true, false},
        {1.0f, -1.9e18f, true, false},     {4096.0f, 1.0f, true, false},
        {1.0f, inf, true, false},          {std::nanf(""), 1.0f, true, false},
        {1e20f, -inf, false, true},  // without the flag the bounds are never read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " flag " << c.flag);
        akbtool::AkbSound s = PcmSound(3);
        s.randomPitch = c.flag;
        s.randomPitchA = c.a;
        s.randomPitchB = c.b;
        akbtool::BankSound bank;
        bank.randomPitch = c.flag;
        bank.randomPitchA = c.a;
        bank.randomPitchB = c.b;
        akbtool::BankMaterial m;
        m.material.payload.assign(8, 0);
        bank.materials.push_back(m);
        // The same bounds go through a plain header, that header inside a container, and a bank,
        // since the two sound-header forms store them in different places.
        for (const Bytes& image : {akbtool::WriteAkb(s), akbtool::WriteAkb2(akbtool::WriteAkb(s)), akbtool::WriteAkb2Bank(bank)}) {
            SoundLogCapture log;
            EXPECT_EQ(Check(image) != nullptr, c.accepted);
            // The message must name the pitch bounds when the image is refused and be absent when
            // it is accepted, so a refusal for another reason does not pass.
            EXPECT_EQ(log.has("[warn]AKB image refused: random pitch bounds out of range"), !c.accepted);
        }
    }
}

TEST(AkbCheck, UnknownFormatPassesUndecoded)
{
    akbtool::AkbSound s = PcmSound(3);
    s.material.format = 3;
    s.material.channels = 9;  // never read: nothing decodes format 3
    // Acceptance therefore does not mean that the material can be decoded. For PCM even three
    // channels are refused.
    EXPECT_NE(Check(akbtool::WriteAkb(s)), nullptr);
}

TEST(AkbScramble, RoundTripAndTableUse)
{
    // 600 bytes run through the 256-entry table more than twice, so the wrap of the index is
    // covered.
    Bytes data(600);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i * 7);
    Bytes s = data;
    AkbScrambleBytes(s.data(), s.size(), 0);
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], data[i] ^ kAkbScrambleTable[i % 256]);
    Bytes back(600);
    // The last argument is the position within the whole payload. The second half starts at table
    // entry 300 % 256 = 44, so a copy that began at entry 0 would give wrong bytes. Doing this
    // half first shows that a piece can be unscrambled without the ones before it.
    AkbUnscrambleCopy(back.data() + 300, s.data() + 300, 300, 300);  // offset-aware halves
    AkbUnscrambleCopy(back.data(), s.data(), 300, 0);
    EXPECT_EQ(back, data);
}
