// The one check of an AKB image against the bytes held, made when a sound is created. After
// it every accessor of akb.h reads inside the image, whatever the file claimed.
#include <cstring>

#include "platform/base/byte_span.h"
#include "sound/file/akb.h"
#include "sound/file/akb_fields.h"
#include "sound/file/pitch_limits.h"
#include "sound/system/sound_log.h"

namespace KOVA {

using akb::U16;
using akb::U32;
using akb::U8;

namespace {

// A header inside the image: [base, end) is what it may reach.
struct Region {
    const u8* image;
    // Both are offsets from image, and base must not exceed end: Fits subtracts them unsigned.
    u64 base;
    u64 end;

    // Subtracting from the span, not adding offset and length, keeps huge file values from
    // wrapping. With base 0x20 and end 0x60 the span is 0x40: offset 0x38 with length 8 fits,
    // length 9 does not.
    bool Fits(u64 offset, u64 length) const { return offset <= end - base && length <= end - base - offset; }
    const u8* At(u64 offset) const { return image + base + offset; }
};

// Like the other checks here, returns null for a pass or a literal naming the first failure. Size
// 0 means no rules, so the offset is then not looked at.
const char* CheckRuleBlock(const Region& r, u64 offset, u32 size)
{
    if (size == 0) return nullptr;
    if (!r.Fits(offset, size)) return "rule block outside the image";
    if (size < kAkbRuleBlockFixedSize) return "rule block too small";
    const u32 groups = U8(r.At(offset), 0x07);
    // The group count is read only once the fixed part is known to be there. Two groups need 0x1C
    // + 2 * 24 = 76 bytes.
    if (kAkbRuleBlockFixedSize + static_cast<u64>(groups) * kAkbRuleGroupSize > size) return "rule groups outside the rule block";
    return nullptr;
}

// The fields shared by both material forms: the format, and what its decoder will reach.
const char* CheckMaterialAudio(const void* m, u64 dataSize, u64 codecSize)
{
    const u8 format = AkbGetAudioFormat(m);
    if (format != AKB_FORMAT_PCM16 && format != AKB_FORMAT_MSADPCM && format != AKB_FORMAT_VORBIS)
        return nullptr;  // never decoded: the voice ends such a sound
    const u8 channels = AkbGetChannels(m);
    if (channels < 1 || channels > 2) return "channel count not 1 or 2";
    if (AkbGetSampleRate(m) == 0) return "sample rate 0";
    switch (format) {
    case AKB_FORMAT_PCM16:
        // Loop end counts frames of 16-bit samples: 1000 in stereo needs 4000 payload bytes. The
        // product is 64-bit so that a large loop end cannot wrap to a small one.
        if (AkbHasLoop(m) && static_cast<u64>(AkbGetLoopEnd(m)) * channels * 2 > dataSize)
            return "PCM loop end beyond the payload";
        break;
    case AKB_FORMAT_MSADPCM: {
        if (codecSize < 16) return "MS-ADPCM codec block too small";
        const u32 block = AkbGetBlockSize(m);
        if (block < 7u * channels) return "MS-ADPCM block size too small";
        // The test above keeps this unsigned subtraction from wrapping: the smallest blocks, 7
        // mono or 14 stereo, give 2. Only mono can exceed the limit: 32773 gives 65534 and passes,
        // 32774 gives 65536 and is refused.
        if (block * 2u / channels - 12u > 0xFFFFu) return "MS-ADPCM block size too large";
        break;
    }
    case AKB_FORMAT_VORBIS:
        // A codec block may be absent, but one of 1 to 7 bytes is refused.
        if (codecSize != 0 && codecSize < 8) return "Vorbis codec block too small";
        break;
    }
    return nullptr;
}

// The caller must have made sure of 8 bytes at the region's base, since the header size is read
// before the first Fits.
const char* CheckAkbHeader(const Region& r)
{
    const void* h = r.At(0);
    const u16 headerSize = AkbGetHeaderSize(h);
    // The sound-level reads reach 0x24 whatever the version.
    if (!r.Fits(0, headerSize > 0x24 ? headerSize : 0x24)) return "header outside the image";
    const u64 fileSize = U32(h, 0x08);
    if (!r.Fits(0, fileSize)) return "file size beyond the image";
    const u64 ruleSize = AkbGetRuleBlockSize(h);
    const u64 codecOffset = static_cast<u64>(headerSize) + ruleSize;
    const u64 codecSize = U32(h, 0x1C);
    // This also keeps the payload size passed on below from wrapping. Header 0x44, rules 0x1C,
    // codec block 0x10 and file size 0x1000 leave 0xF90 bytes of payload.
    if (codecOffset + codecSize > fileSize) return "codec block beyond the file size";
    if (AkbGetVersion(h) >= 1) {
        const Region file{r.image, r.base, r.base + fileSize};
        if (const char* e = CheckRuleBlock(file, headerSize, static_cast<u32>(ruleSize))) return e;
    }
    return CheckMaterialAudio(h, fileSize - codecOffset - codecSize, codecSize);
}

const char* CheckBankMaterial(const Region& r)
{
    if (!r.Fits(0, kAkbBankMaterialHeaderSize)) return "material header outside the image";
    const void* m = r.At(0);
    const u64 headerSize = U16(m, 0x04);
    const u64 codecSize = U32(m, 0x18);
    const u64 dataSize = U32(m, 0x08);
    if (headerSize < kAkbBankMaterialHeaderSize) return "material header size too small";
    // Header, codec block and payload are measured as one stretch from the material's base; the
    // 64-bit sum of the three cannot wrap.
    if (!r.Fits(0, headerSize + codecSize + dataSize)) return "material payload outside the image";
    return CheckMaterialAudio(m, dataSize, codecSize);
}

const char* CheckBankSound(const Region& r)
{
    if (!r.Fits(0, kAkbBankSoundHeaderSize)) return "sound header outside the image";
    const void* h = r.At(0);
    const u64 count = U8(h, 0x0F);
    const u64 table = U16(h, 0x02);
    // The table must pass before the loop reads material offsets from it. With no materials its
    // offset is ignored and the loop does not run.
    if (count > 0 && !r.Fits(table, count * kAkbMaterialEntrySize)) return "material table outside the image";
    const u64 ruleOffset = AkbGetRuleBlockOffset(h);
    if (const char* e = CheckRuleBlock(r, ruleOffset, AkbGetRuleBlockSize(h))) return e;
    for (u32 i = 0; i < count; ++i) {
        const u64 offset = AkbGetMaterialOffset(h, i);
        // Eight bytes are what the magic test below needs; the check chosen by it then tests the
        // full header.
        if (!r.Fits(offset, 8)) return "material outside the image";
        // Material offsets count from the sound header, not from the start of the image.
        const Region m{r.image, r.base + offset, r.end};
        // A material is a bank material header, or (when the data mix the forms) an "AKB ".
        const char* e = AkbIsAkbHeader(m.At(0)) ? CheckAkbHeader(m) : CheckBankMaterial(m);
        if (e) return e;
    }
    return nullptr;
}

// Random-pitch bounds become the sound's frequency ratio: bounds that are no number, or
// outside what the mixer plays, are refused rather than quietly changed.
const char* CheckRandomPitch(const void* soundHeader)
{
    if (!AkbHasRandomPitch(soundHeader)) return nullptr;
    const AkbRange range = AkbGetRandomPitchRange(soundHeader);
    if (!IsPlayableFrequencyRatio(range.a) || !IsPlayableFrequencyRatio(range.b)) return "random pitch bounds out of range";
    return nullptr;
}

// Returns null so that a caller can log and fail in one statement.
const void* Refuse(const char* why)
{
    Warn("AKB image refused: %s", why);
    return nullptr;
}

}  // namespace

const void* AkbCheckImage(const void* image, u32 size)
{
    if (!image) return Refuse("no image");
    if (size < 8) return Refuse("image too small");
    const u8* bytes = static_cast<const u8*>(image);
    const Region whole{bytes, 0, size};
    if (AkbIsAkbHeader(image)) {
        const char* e = CheckAkbHeader(whole);
        if (!e) e = CheckRandomPitch(image);
        return e ? Refuse(e) : image;
    }
    if (!AkbIsAkb2Header(image)) return Refuse("not an AKB image");

    const u64 headerSize = AkbGetHeaderSize(image);
    if (headerSize > size) return Refuse("header outside the image");
    const u64 fileSize = AkbGetFileSize(image);
    if (fileSize > size) return Refuse("file size beyond the image");
    // Only entry 0 is used, and its first 8 bytes must be there: after a 0x10 header, its offset
    // field lies at 0x14.
    if (headerSize + 8 > fileSize) return Refuse("entry table outside the image");
    if (U16(image, 0x0C) == 0) return Refuse("container without entries");
    const u64 offset = U32(image, static_cast<u32>(headerSize) + 4);
    if (offset + 8 > fileSize) return Refuse("embedded header outside the image");
    // Ends at the container's file size, so bytes held beyond it do not count for the embedded
    // sound.
    const Region sound{bytes, offset, fileSize};
    const char* e = AkbIsAkbHeader(sound.At(0)) ? CheckAkbHeader(sound) : CheckBankSound(sound);
    // The pitch bounds are read only after the header holding them has passed.
    if (!e) e = CheckRandomPitch(sound.At(0));
    // The result points into the caller's image, so it is valid only as long as that memory is.
    return e ? Refuse(e) : bytes + offset;
}

}  // namespace KOVA
