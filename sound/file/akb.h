// AKB sound images: the "AKB " header (versions 0-3, both a sound header and its own single
// material), the "AKB2" container, and the bank sound and material headers an "AKB2" may
// embed. Every accessor takes a pointer to a header and picks the layout by the header's
// magic, as the data mix the forms freely. All fields are little-endian.
//
// The accessors read fields without bounds of their own: an image must first pass
// AkbCheckImage, which checks every offset, count and size they can reach against the bytes
// held. Only the header pointers it yields (and the material headers reachable from them
// through AkbGetMaterialOffset with an index below AkbGetMaterialCount) may be passed here.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

enum AkbAudioFormat : u8 {
    AKB_FORMAT_PCM16 = 1,
    AKB_FORMAT_MSADPCM = 2,
    AKB_FORMAT_VORBIS = 5,
};

// Selection modes of a sound header.
enum AkbSelectMode : u8 {
    AKB_SELECT_EMPTY = 0,
    AKB_SELECT_SINGLE = 1,
    AKB_SELECT_RANDOM = 2,
    AKB_SELECT_IN_TURN = 3,
    AKB_SELECT_MARKED = 4,
};

struct AkbRange {
    f32 a;
    f32 b;
};

// Sizes fixed by the format.
constexpr u16 kAkbHeaderSizeV0 = 0x20;
constexpr u16 kAkbHeaderSizeV1 = 0x2C;
constexpr u16 kAkbHeaderSizeV2 = 0x44;
constexpr u16 kAkb2HeaderSizeV0 = 0x10;
constexpr u16 kAkb2HeaderSizeV1 = 0x18;
constexpr u32 kAkbBankSoundHeaderSize = 0x38;
constexpr u32 kAkbBankMaterialHeaderSize = 0x1C;
constexpr u32 kAkbMaterialEntrySize = 16;
constexpr u32 kAkbRuleBlockFixedSize = 0x1C;
constexpr u32 kAkbRuleGroupSize = 24;
// The rule block offset of a header without rules (a version-0 "AKB ").
constexpr u32 kAkbNoRuleBlock = 0xFFFFFFFFu;

// ---- Validation -------------------------------------------------------------------------

// Checks an image of `size` bytes once, before any other use: both header forms, the
// embedded header of an "AKB2", every material of a bank, rule blocks, codec blocks,
// payloads and loop points. Returns the sound header (the image itself for "AKB ", the
// embedded header for "AKB2"), or null after one "[warn]" line naming what is wrong.
const void* AkbCheckImage(const void* image, u32 size);

// The validity tests of the two magic forms (only the header bytes are read; the caller
// guarantees at least 8 bytes).
bool AkbIsAkbHeader(const void* header);
bool AkbIsAkb2Header(const void* header);

// ---- Header and container ---------------------------------------------------------------

u16 AkbGetVersion(const void* header);     // 0xFFFF for a bank header
u16 AkbGetHeaderSize(const void* header);  // 0xFFFF for a bank header
u32 AkbGetFileSize(const void* header);    // 0 for a bank header
s32 AkbGetEmbeddedOffset(const void* header);  // "AKB2": entry 0's offset or -1; else 0
// The image itself for "AKB ", container + embedded offset for "AKB2", else null. Only the
// bytes of the header are read; AkbCheckImage has made sure the offset is sound.
const void* AkbGetSoundHeader(const void* image);

// ---- Sound header -----------------------------------------------------------------------

u16 AkbGetRuleBlockSize(const void* header);
u32 AkbGetRuleBlockOffset(const void* header);  // kAkbNoRuleBlock for a version-0 "AKB "
u32 AkbGetSoundNumber(const void* header);
u8 AkbGetPriority(const void* header);
u8 AkbGetLastMaterial(const void* header);
void AkbSetLastMaterial(void* header, u8 index);  // the one byte of an image ever written
u8 AkbGetMaterialCount(const void* header);
u8 AkbGetMaterialWeight(const void* header, u32 index);
u32 AkbGetMaterialOffset(const void* header, u32 index);
u8 AkbGetSelectMode(const void* header);  // an "AKB " header is always single
// The header volume: "AKB " version 1-3 at 0x20 (1.0 for version 0); bank at 0x04.
f32 AkbGetVolume(const void* header);
bool AkbHasRandomVolume(const void* header);
bool AkbHasRandomPitch(const void* header);
AkbRange AkbGetRandomVolumeRange(const void* header);
AkbRange AkbGetRandomPitchRange(const void* header);
// The sound-level reads that test only byte 0 (so an "AKB " header, whose byte 0 is 'A',
// yields its loop start as the category and loop end, codec block size and volume as the
// three values). 0 when byte 0 is 0.
u32 AkbGetCategory(const void* header);
f32 AkbGetSoundValue(const void* header, u32 index);  // index 0-2: the f32 at 0x18 + 4 index

// ---- Material header --------------------------------------------------------------------

u8 AkbGetAudioFormat(const void* material);  // 0x0C of "AKB ", 0x01 of a bank material
u32 AkbGetDataOffset(const void* material);
u32 AkbGetCodecBlockOffset(const void* material);
u32 AkbGetCodecBlockSize(const void* material);
u8 AkbGetChannels(const void* material);
u16 AkbGetSampleRate(const void* material);
bool AkbHasLoop(const void* material);
u32 AkbGetSampleCount(const void* material);
u32 AkbGetLoopStart(const void* material);
u32 AkbGetLoopEnd(const void* material);
u32 AkbGetDataSize(const void* material);
u16 AkbGetBlockSize(const void* material);
u32 AkbGetCodecSampleCount(const void* material);
u32 AkbGetCodecLoopStart(const void* material);
u32 AkbGetCodecLoopEnd(const void* material);
u32 AkbGetVorbisLoopStartBytes(const void* material);
bool AkbIsScrambled(const void* material);

// ---- Comparators of the play rules ------------------------------------------------------

// Bits 4-7 of op: 0x00 >=, 0x10 >, 0x20 <, 0x30 <=, 0x40 ==, 0x50 !=, others false.
bool AkbCompareInt(u8 op, s32 a, s32 b);
bool AkbCompareFloat(u8 op, f32 a, f32 b);

}  // namespace KOVA
