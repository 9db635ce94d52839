/*
 * Turns a handheld texture into RGBA bytes. TexDecodeRgba picks a decoder from the format bits and
 * passes it source pointers padded to the length that format needs. The decoder writes the base
 * picture into the top-left part of out, using the row stride of the final, possibly doubled
 * picture. The flip steps then fill the rest by mirroring what is already there, across first and
 * down second.
 */
#include "platform/nitro/gfx2d/tex_decode.h"

#include <cstring>
#include <vector>

namespace {

// The data a decoder reads: the span itself when it is long enough, else a zero-padded copy,
// so that the decoding loops need no per-texel bounds checks.
class PaddedBytes {
public:
    // A long enough span is used in place, so its memory must outlive this object. A copy of a
    // padded object would still point into the first one's buffer, so use it as a temporary.
    PaddedBytes(ByteSpan span, std::size_t need)
    {
        if (span.size >= need) {
            data_ = span.data;
            return;
        }
        copy_.assign(need, 0);
        // The size test avoids calling memcpy with the possibly null pointer of an empty span.
        if (span.size) std::memcpy(copy_.data(), span.data, span.size);
        data_ = copy_.data();
    }
    const u8* data() const { return data_; }

private:
    const u8* data_ = nullptr;
    std::vector<u8> copy_;
};

// Built from single bytes, so the source needs no alignment and the host's byte order does not
// matter.
inline u16 Read16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
inline u32 Read32(const u8* p)
{
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
           (static_cast<u32>(p[3]) << 24);
}

// Red sits in the lowest five bits, then green, then blue. TexExpand5 masks its input, so bit 15
// has no effect: 0x801F gives 248, 0, 0.
inline void Put(u8* o, u16 c, u8 a)
{
    o[0] = TexExpand5(c);
    o[1] = TexExpand5(c >> 5);
    o[2] = TexExpand5(c >> 10);
    o[3] = a;
}

// Palette formats 2-4: colour from the palette; alpha 0 for index 0 when colour 0 is transparent.
template <int Bits>
void DecodePaletted(const u8* texels, const u8* palette, bool color0Transparent, u32 w, u32 h, u8* out,
                    std::size_t stride)
{
    constexpr u32 perByte = 8 / Bits;
    constexpr u32 mask = (1u << Bits) - 1;
    const u8 alpha0 = color0Transparent ? 0 : 255;
    for (u32 y = 0; y < h; ++y) {
        u8* row = out + y * stride;
        const u32 base = y * w;
        for (u32 x = 0; x < w; ++x) {
            const u32 i = base + x;
            // The leftmost texel sits in the lowest bits of its byte. With 4 bits, byte 0x21 gives
            // index 1, then 2; with 2 bits, texel 5 is in byte 1 at shift 2.
            const u32 index = (texels[i / perByte] >> (Bits * (i % perByte))) & mask;
            Put(row + x * 4, Read16(palette + index * 2), index == 0 ? alpha0 : 255);
        }
    }
}

// A3I5 (AlphaBits 3) and A5I3 (AlphaBits 5).
template <int AlphaBits>
void DecodeAlpha(const u8* texels, const u8* palette, u32 w, u32 h, u8* out, std::size_t stride)
{
    constexpr u32 indexMask = (1u << (8 - AlphaBits)) - 1;
    constexpr u32 alphaMax = (1u << AlphaBits) - 1;
    for (u32 y = 0; y < h; ++y) {
        u8* row = out + y * stride;
        for (u32 x = 0; x < w; ++x) {
            const u8 t = texels[y * w + x];
            // Scales alpha to 0-255, rounding down: a 3-bit 3 gives 3 * 255 / 7 = 109, and the top
            // value gives exactly 255. The palette index is in the low bits of the same byte.
            const u32 a = (static_cast<u32>(t >> (8 - AlphaBits)) * 255) / alphaMax;
            Put(row + x * 4, Read16(palette + (t & indexMask) * 2), static_cast<u8>(a));
        }
    }
}

void DecodeDirect(const u8* texels, u32 w, u32 h, u8* out, std::size_t stride)
{
    for (u32 y = 0; y < h; ++y) {
        u8* row = out + y * stride;
        for (u32 x = 0; x < w; ++x) {
            const u16 c = Read16(texels + (y * w + x) * 2);
            // Bit 15 is the alpha; the colour is written even when the texel is transparent.
            Put(row + x * 4, c, (c & 0x8000) ? 255 : 0);
        }
    }
}

// Highest palette entry a 4x4 block can reach: offset 2 x 0x0FFF plus colour 3.
constexpr std::size_t kComp4x4PaletteEntries = 2 * 0x0FFF + 4;

// Each block of 4x4 texels has a 32-bit word of 2-bit colour numbers and a 16-bit word giving its
// palette offset and mode. The block's four colours are worked out first, then copied to its
// texels.
void DecodeComp4x4(const u8* blocks, const u8* indices, const u8* palette, u32 w, u32 h, u8* out,
                   std::size_t stride)
{
    // Weights in eighths of the two palette colours, by mode and colour number. The {0, 0} row
    // yields transparent black, alpha included, without a special case.
    static constexpr u8 kWeights[2][4][2] = {
        {{8, 0}, {0, 8}, {4, 4}, {0, 0}},
        {{8, 0}, {0, 8}, {5, 3}, {3, 5}},
    };
    const u32 bw = w / 4, bh = h / 4;
    for (u32 by = 0; by < bh; ++by) {
        for (u32 bx = 0; bx < bw; ++bx) {
            const u32 k = by * bw + bx;
            const u32 word = Read32(blocks + k * 4);
            const u16 p = Read16(indices + k * 2);
            // The offset counts pairs of 2-byte entries: 3 means entry 6, at byte 12.
            const u8* pal = palette + 2 * (2 * (p & 0x0FFF));
            u8 colours[4][4];
            // With bit 14 clear the colours come straight from the palette, and bit 15 decides
            // whether the fourth is a palette entry or transparent.
            if (!(p & 0x4000)) {
                for (int c = 0; c < 3; ++c) Put(colours[c], Read16(pal + c * 2), 255);
                if (p & 0x8000)
                    Put(colours[3], Read16(pal + 6), 255);
                else
                    std::memset(colours[3], 0, 4);
            } else {
                const u16 c0 = Read16(pal), c1 = Read16(pal + 2);
                const auto& table = kWeights[(p & 0x8000) ? 1 : 0];
                for (int c = 0; c < 4; ++c) {
                    const u32 w0 = table[c][0], w1 = table[c][1];
                    for (int ch = 0; ch < 3; ++ch) {
                        const u32 a = (c0 >> (5 * ch)) & 31, b = (c1 >> (5 * ch)) & 31;
                        // The weights add up to 8 at most, so the result stays within 248, and a
                        // weight of 8 equals TexExpand5. For a = 31 and b = 0, weights 5 and 3
                        // give 155.
                        colours[c][ch] = static_cast<u8>(w0 * a + w1 * b);
                    }
                    // Kept as the handheld port does it: interpolated colours are 248 opaque.
                    colours[c][3] = static_cast<u8>((w0 + w1) * 31);
                }
            }
            for (u32 r = 0; r < 4; ++r) {
                // Byte r of the word is row r, leftmost texel in the lowest bits: 0xE4 picks
                // colours 0, 1, 2, 3.
                const u32 bits = (word >> (8 * r)) & 0xFF;
                u8* row = out + (by * 4 + r) * stride + bx * 16;
                for (u32 c = 0; c < 4; ++c) std::memcpy(row + c * 4, colours[(bits >> (2 * c)) & 3], 4);
            }
        }
    }
}

}  // namespace

u32 TexDecodedWidth(TexImageParam param) { return TexParamWidth(param) << ((param & TEXPARAM_FLIP_S) ? 1 : 0); }
u32 TexDecodedHeight(TexImageParam param) { return TexParamHeight(param) << ((param & TEXPARAM_FLIP_T) ? 1 : 0); }

bool TexDecodeRgba(TexImageParam param, const TexSources& src, u8* out, std::size_t outSize)
{
    if (!out || outSize < TexDecodedBytes(param)) return false;
    const u32 w = TexParamWidth(param), h = TexParamHeight(param);
    const u32 outW = TexDecodedWidth(param), outH = TexDecodedHeight(param);
    // The stride is that of the doubled width, which leaves room for the mirror image to the right
    // of each row.
    const std::size_t stride = static_cast<std::size_t>(outW) * 4;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    const bool c0 = (param & TEXPARAM_COLOR0_TRANSPARENT) != 0;

    switch (TexParamFormat(param)) {
    case TEXFMT_NONE:
        for (u32 y = 0; y < h; ++y) std::memset(out + y * stride, 0, static_cast<std::size_t>(w) * 4);
        break;
    case TEXFMT_A3I5:
        // The PaddedBytes temporaries live until the end of the whole call expression, so their
        // pointers stay valid while decoding. Storing data() in a variable first would leave it
        // dangling when a padded copy was made.
        DecodeAlpha<3>(PaddedBytes(src.texels, n).data(), PaddedBytes(src.palette, 32 * 2).data(), w, h, out, stride);
        break;
    case TEXFMT_PLTT4:
        DecodePaletted<2>(PaddedBytes(src.texels, n / 4).data(), PaddedBytes(src.palette, 4 * 2).data(), c0, w, h, out,
                          stride);
        break;
    case TEXFMT_PLTT16:
        DecodePaletted<4>(PaddedBytes(src.texels, n / 2).data(), PaddedBytes(src.palette, 16 * 2).data(), c0, w, h,
                          out, stride);
        break;
    case TEXFMT_PLTT256:
        DecodePaletted<8>(PaddedBytes(src.texels, n).data(), PaddedBytes(src.palette, 256 * 2).data(), c0, w, h, out,
                          stride);
        break;
    case TEXFMT_COMP4x4:
        // There are n / 16 blocks: an 8x8 texture has 4, needing 16 bytes of texel words and 8
        // bytes of palette words.
        DecodeComp4x4(PaddedBytes(src.texels, n / 16 * 4).data(), PaddedBytes(src.blockPalettes, n / 16 * 2).data(),
                      PaddedBytes(src.palette, kComp4x4PaletteEntries * 2).data(), w, h, out, stride);
        break;
    case TEXFMT_A5I3:
        DecodeAlpha<5>(PaddedBytes(src.texels, n).data(), PaddedBytes(src.palette, 8 * 2).data(), w, h, out, stride);
        break;
    case TEXFMT_DIRECT:
        DecodeDirect(PaddedBytes(src.texels, n * 2).data(), w, h, out, stride);
        break;
    }

    if (param & TEXPARAM_FLIP_S) {
        for (u32 y = 0; y < h; ++y) {
            u8* row = out + y * stride;
            // For w = 8, column 0 is copied to column 15 and column 7 to column 8.
            for (u32 x = 0; x < w; ++x) std::memcpy(row + (outW - 1 - x) * 4, row + x * 4, 4);
        }
    }
    if (param & TEXPARAM_FLIP_T) {
        // Copies full output rows, so it must follow the S flip to carry that mirrored half along.
        for (u32 y = 0; y < h; ++y) std::memcpy(out + (outH - 1 - y) * stride, out + y * stride, stride);
    }
    return true;
}
