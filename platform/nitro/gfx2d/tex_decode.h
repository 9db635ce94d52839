// Decoding of the handheld's texture formats to 8-bit RGBA (R, G, B, A per texel, rows top to
// bottom). Pure functions over byte spans: bytes a texture needs beyond the end of a given span
// read as 0, so bad data gives a wrong picture, never a read outside the buffers.
#pragma once

#include <cstddef>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

// The handheld's 32-bit texture parameter word.
using TexImageParam = u32;
enum : u32 {
    TEXPARAM_REPEAT_S = 1u << 16,
    TEXPARAM_REPEAT_T = 1u << 17,
    TEXPARAM_FLIP_S = 1u << 18,
    TEXPARAM_FLIP_T = 1u << 19,
    TEXPARAM_COLOR0_TRANSPARENT = 1u << 29,
};
enum TexFormat : u32 {
    TEXFMT_NONE = 0,
    TEXFMT_A3I5 = 1,
    TEXFMT_PLTT4 = 2,
    TEXFMT_PLTT16 = 3,
    TEXFMT_PLTT256 = 4,
    TEXFMT_COMP4x4 = 5,
    TEXFMT_A5I3 = 6,
    TEXFMT_DIRECT = 7,
};

inline constexpr u32 TexParamWidthCode(TexImageParam p) { return (p >> 20) & 7; }
inline constexpr u32 TexParamHeightCode(TexImageParam p) { return (p >> 23) & 7; }
inline constexpr u32 TexParamFormat(TexImageParam p) { return (p >> 26) & 7; }
// Base size in texels (8 << code), before any flip.
inline constexpr u32 TexParamWidth(TexImageParam p) { return 8u << TexParamWidthCode(p); }
inline constexpr u32 TexParamHeight(TexImageParam p) { return 8u << TexParamHeightCode(p); }
// The parameter word built from its parts, without repeat or flip bits.
inline constexpr TexImageParam TexMakeParam(u32 format, u32 widthCode, u32 heightCode, bool color0Transparent)
{
    return ((((color0Transparent ? 8u : 0u) + (format & 7)) * 8 + (heightCode & 7)) * 8 + (widthCode & 7)) << 20;
}

// The texture's source data. Palette entries and 16-bit words are little-endian.
struct TexSources {
    ByteSpan texels;         // texel data (formats 1-4, 6, 7) or the 4x4 blocks' texel words (format 5)
    ByteSpan blockPalettes;  // format 5: one 16-bit palette-index word per 4x4 block
    ByteSpan palette;        // Rgb555 entries
};

// Size of the decoded picture: the base size, doubled across when flip S is set and down
// when flip T is set.
u32 TexDecodedWidth(TexImageParam param);
u32 TexDecodedHeight(TexImageParam param);
inline std::size_t TexDecodedBytes(TexImageParam param)
{
    return static_cast<std::size_t>(TexDecodedWidth(param)) * TexDecodedHeight(param) * 4;
}

// Decodes into out, which must hold TexDecodedBytes(param) bytes (else nothing is written and
// false is returned). Every texel of out is written.
bool TexDecodeRgba(TexImageParam param, const TexSources& src, u8* out, std::size_t outSize);

// One Rgb555 colour expanded as the texture decoder does: c << 3 per channel, low bits 0.
inline constexpr u8 TexExpand5(u32 c) { return static_cast<u8>((c & 31) << 3); }
