/*
 * Reads sound properties straight from header bytes in memory, without building a parsed copy. An
 * AKB image has one header that serves as both sound and material header; in an AKB2 bank,
 * AkbGetSoundHeader finds a sound header, which in turn leads to material headers. Getters that
 * serve both layouts test for a valid AKB header and take anything else as the bank layout, so the
 * caller must pass a header of the right kind.
 */
#include "sound/file/akb.h"

#include <cmath>
#include <cstring>

#include "sound/file/akb_fields.h"

namespace KOVA {

using akb::F32;
using akb::U16;
using akb::U32;
using akb::U8;

namespace {

bool MagicIs(const void* h, const char* magic) { return std::memcmp(h, magic, 4) == 0; }

u16 AkbHeaderSizeFor(u16 version)
{
    // Versions 2 and 3 share one size. The version is not checked here: AkbIsAkbHeader tests it
    // first, and its && keeps a larger one from indexing past the table.
    static const u16 sizes[4] = {kAkbHeaderSizeV0, kAkbHeaderSizeV1, kAkbHeaderSizeV2, kAkbHeaderSizeV2};
    return sizes[version];
}

// The bank sound header's material table offset (its high byte is shared with the flags,
// as the format has it).
u32 BankTableOffset(const void* h) { return U16(h, 0x02); }

}  // namespace

bool AkbIsAkbHeader(const void* h)
{
    if (!h || !MagicIs(h, "AKB ")) return false;
    const u16 version = U16(h, 0x04);
    return version < 4 && U16(h, 0x06) == AkbHeaderSizeFor(version);
}

bool AkbIsAkb2Header(const void* h)
{
    if (!h || !MagicIs(h, "AKB2")) return false;
    const u8 version = U8(h, 0x04);
    if (version >= 2) return false;
    return U16(h, 0x06) == (version == 0 ? kAkb2HeaderSizeV0 : kAkb2HeaderSizeV1);
}

u16 AkbGetVersion(const void* h)
{
    if (AkbIsAkbHeader(h)) return U16(h, 0x04);
    if (AkbIsAkb2Header(h)) return U8(h, 0x04);
    return 0xFFFF;
}

u16 AkbGetHeaderSize(const void* h)
{
    if (AkbIsAkbHeader(h) || AkbIsAkb2Header(h)) return U16(h, 0x06);
    return 0xFFFF;
}

u32 AkbGetFileSize(const void* h)
{
    if (AkbIsAkbHeader(h) || AkbIsAkb2Header(h)) return U32(h, 0x08);
    return 0;
}

s32 AkbGetEmbeddedOffset(const void* h)
{
    if (!AkbIsAkb2Header(h)) return 0;
    // A zero here gives -1, which AkbGetSoundHeader turns into null. Otherwise the offset is read
    // 4 bytes behind the end of the bank header.
    if (U16(h, 0x0C) == 0) return -1;
    return static_cast<s32>(U32(h, AkbGetHeaderSize(h) + 4u));
}

const void* AkbGetSoundHeader(const void* image)
{
    if (AkbIsAkbHeader(image)) return image;
    if (AkbIsAkb2Header(image)) {
        const s32 offset = AkbGetEmbeddedOffset(image);
        if (offset < 0) return nullptr;
        return akb::Bytes(image) + offset;
    }
    return nullptr;
}

u16 AkbGetRuleBlockSize(const void* h)
{
    if (AkbIsAkbHeader(h)) return U16(h, 0x04) == 0 ? 0 : U16(h, 0x28);
    return U16(h, 0x0C);
}

u32 AkbGetRuleBlockOffset(const void* h)
{
    if (AkbIsAkbHeader(h)) return U16(h, 0x04) == 0 ? kAkbNoRuleBlock : U16(h, 0x06);
    const u32 count = U8(h, 0x0F);
    if (count == 0) return BankTableOffset(h);
    // The entry size is stored in the first entry, which is why a count of 0 has to return before
    // this. Three entries of 16 bytes at offset 64 put the rule block at 64 + 48 = 112.
    const u32 entrySize = U16(h, BankTableOffset(h) + 2);
    return BankTableOffset(h) + count * entrySize;
}

u32 AkbGetSoundNumber(const void* h)
{
    if (AkbIsAkbHeader(h)) return U16(h, 0x04) == 0 ? 0xFFFFFFFFu : U32(h, 0x24);
    return U32(h, 0x08);
}

u8 AkbGetPriority(const void* h)
{
    if (AkbIsAkbHeader(h)) return U16(h, 0x04) == 0 ? 0 : U8(h, 0x2A);
    return U8(h, 0x0E);
}

u8 AkbGetLastMaterial(const void* h) { return AkbIsAkbHeader(h) ? 0xFF : U8(h, 0x10); }

void AkbSetLastMaterial(void* h, u8 index)
{
    if (AkbIsAkbHeader(h)) return;
    // This writes into the loaded image, so the image must be writable, and later
    // AkbGetLastMaterial calls on it see the value.
    static_cast<u8*>(h)[0x10] = index;
}

u8 AkbGetMaterialCount(const void* h) { return AkbIsAkbHeader(h) ? 1 : U8(h, 0x0F); }

u8 AkbGetMaterialWeight(const void* h, u32 index)
{
    if (AkbIsAkbHeader(h)) return 0;
    if (index >= U8(h, 0x0F)) return 0;
    return U8(h, BankTableOffset(h) + index * kAkbMaterialEntrySize + 1);
}

u32 AkbGetMaterialOffset(const void* h, u32 index)
{
    if (AkbIsAkbHeader(h)) return 0;
    // The index is not checked here; it must be below AkbGetMaterialCount.
    return U32(h, BankTableOffset(h) + index * kAkbMaterialEntrySize + 4);
}

u8 AkbGetSelectMode(const void* h) { return AkbIsAkbHeader(h) ? static_cast<u8>(AKB_SELECT_SINGLE) : U8(h, 0x01); }

f32 AkbGetVolume(const void* h)
{
    if (AkbIsAkbHeader(h)) return U16(h, 0x04) == 0 ? 1.0f : F32(h, 0x20);
    return F32(h, 0x04);
}

bool AkbHasRandomVolume(const void* h)
{
    // Bit 0 of the flag byte covers volume and bit 1 pitch. AKB headers before version 2 report
    // neither.
    if (AkbIsAkbHeader(h)) return U16(h, 0x04) >= 2 && (U8(h, 0x2B) & 1) != 0;
    return (U8(h, 0x03) & 1) != 0;
}

bool AkbHasRandomPitch(const void* h)
{
    if (AkbIsAkbHeader(h)) return U16(h, 0x04) >= 2 && (U8(h, 0x2B) & 2) != 0;
    return (U8(h, 0x03) & 2) != 0;
}

AkbRange AkbGetRandomVolumeRange(const void* h)
{
    if (AkbIsAkbHeader(h)) {
        if (U16(h, 0x04) < 2) return {1.0f, 1.0f};
        return {F32(h, 0x2C), F32(h, 0x30)};
    }
    return {F32(h, 0x28), F32(h, 0x2C)};
}

AkbRange AkbGetRandomPitchRange(const void* h)
{
    if (AkbIsAkbHeader(h)) {
        if (U16(h, 0x04) < 2) return {1.0f, 1.0f};
        return {F32(h, 0x34), F32(h, 0x38)};
    }
    return {F32(h, 0x30), F32(h, 0x34)};
}

// There is no AKB branch here or in AkbGetSoundValue, so both need a bank sound header; a first
// byte of 0 yields 0.
u32 AkbGetCategory(const void* h) { return U8(h, 0) >= 1 ? U32(h, 0x14) : 0; }

f32 AkbGetSoundValue(const void* h, u32 index)
{
    if (index > 2 || U8(h, 0) < 1) return 0.0f;
    return F32(h, 0x18 + 4 * index);
}

// ---- Material header ----

u8 AkbGetAudioFormat(const void* m) { return AkbIsAkbHeader(m) ? U8(m, 0x0C) : U8(m, 0x01); }

u32 AkbGetCodecBlockOffset(const void* m)
{
    if (AkbIsAkbHeader(m)) return static_cast<u32>(U16(m, 0x06)) + AkbGetRuleBlockSize(m);
    return U16(m, 0x04);
}

u32 AkbGetCodecBlockSize(const void* m) { return AkbIsAkbHeader(m) ? U32(m, 0x1C) : U32(m, 0x18); }

u32 AkbGetDataOffset(const void* m) { return AkbGetCodecBlockOffset(m) + AkbGetCodecBlockSize(m); }

u8 AkbGetChannels(const void* m) { return AkbIsAkbHeader(m) ? U8(m, 0x0D) : U8(m, 0x02); }

u16 AkbGetSampleRate(const void* m) { return AkbIsAkbHeader(m) ? U16(m, 0x0E) : U16(m, 0x06); }

u32 AkbGetSampleCount(const void* m) { return AkbIsAkbHeader(m) ? U32(m, 0x10) : U32(m, 0x0C); }

u32 AkbGetLoopStart(const void* m) { return AkbIsAkbHeader(m) ? U32(m, 0x14) : U32(m, 0x10); }

u32 AkbGetLoopEnd(const void* m) { return AkbIsAkbHeader(m) ? U32(m, 0x18) : U32(m, 0x14); }

bool AkbHasLoop(const void* m) { return AkbGetLoopStart(m) < AkbGetLoopEnd(m); }

u32 AkbGetDataSize(const void* m)
{
    // An AKB header stores the size of the whole file, so the part before the data is taken off:
    // 5000 bytes with data at 100 leave 4900. A file size below the offset wraps to a huge value,
    // which the transfers refuse when they compare the range in 64 bits.
    if (AkbIsAkbHeader(m)) return U32(m, 0x08) - AkbGetDataOffset(m);
    return U32(m, 0x08);
}

u16 AkbGetBlockSize(const void* m) { return U16(m, AkbGetCodecBlockOffset(m) + 2); }

u32 AkbGetCodecSampleCount(const void* m) { return U32(m, AkbGetCodecBlockOffset(m) + 4); }

u32 AkbGetCodecLoopStart(const void* m) { return U32(m, AkbGetCodecBlockOffset(m) + 8); }

u32 AkbGetCodecLoopEnd(const void* m) { return U32(m, AkbGetCodecBlockOffset(m) + 12); }

u32 AkbGetVorbisLoopStartBytes(const void* m)
{
    if (AkbGetCodecBlockSize(m) == 0 || AkbGetAudioFormat(m) != AKB_FORMAT_VORBIS) return 0xFFFFFFFFu;
    // AkbGetCodecSampleCount reads this same offset as a sample count, so the format has to be
    // tested before the field is used.
    return U32(m, AkbGetCodecBlockOffset(m) + 4);
}

bool AkbIsScrambled(const void* m)
{
    // Bit 3 marks scrambling, and it counts only in AKB version 3 or in a bank material whose
    // first byte is at least 1.
    if (AkbIsAkbHeader(m)) return U16(m, 0x04) == 3 && (U8(m, 0x2B) & 8) != 0;
    return U8(m, 0x00) >= 1 && (U8(m, 0x03) & 8) != 0;
}

// ---- Comparators ----

namespace {

// For floats the built-in relations already give false for every ordered test and for
// equality with a NaN, and true for inequality.
template <typename T>
bool Compare(u8 op, T a, T b)
{
    // Only the high four bits choose the relation: 0x23 tests a < b just like 0x20, and 0x60 or
    // above gives false.
    switch (op & 0xF0) {
    case 0x00: return a >= b;
    case 0x10: return a > b;
    case 0x20: return a < b;
    case 0x30: return a <= b;
    case 0x40: return a == b;
    case 0x50: return a != b;
    default: return false;
    }
}

}  // namespace

bool AkbCompareInt(u8 op, s32 a, s32 b) { return Compare(op, a, b); }
bool AkbCompareFloat(u8 op, f32 a, f32 b) { return Compare(op, a, b); }

}  // namespace KOVA
