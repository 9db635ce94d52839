/*
 * Checks the texture decoder format by format, from packed source bytes to RGBA. Each test packs
 * texels and palette with the gfx2dtool writers, decodes them through one helper and compares
 * single pixels with hand-worked values or a small reference. Source colours hold five bits per
 * channel, red lowest, and expand by a multiplication by 8, so a full channel reads 248 and not
 * 255. The tests share no state and can run in any order.
 */
#include "platform/nitro/gfx2d/tex_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/gfx2d/gfx2d_writer.h"

namespace {

using Rgba = std::array<u8, 4>;
using gfx2dtool::PackAlphaTexels;
using gfx2dtool::PackIndexTexels;
using gfx2dtool::WritePalette;

// Decodes into an exactly sized heap block so that the sanitizer sees any overrun.
std::vector<u8> Decode(TexImageParam param, const TexSources& src)
{
    // The fill value makes bytes the decoder never wrote stand out, which matters most where the
    // expected result is all zero.
    std::vector<u8> out(TexDecodedBytes(param), 0xCD);
    EXPECT_TRUE(TexDecodeRgba(param, src, out.data(), out.size()));
    return out;
}

Rgba At(const std::vector<u8>& img, u32 width, u32 x, u32 y)
{
    // The width must be the decoded one, since it is the row stride: an 8-wide texture mirrored in
    // S has to be read with 16.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {img[i], img[i + 1], img[i + 2], img[i + 3]};
}

ByteSpan Span(const std::vector<u8>& v) { return ByteSpan(v.data(), v.size()); }

// 8x8 texture of the given format, no repeat, no flip.
TexImageParam Param8(u32 format, bool c0 = false) { return TexMakeParam(format, 0, 0, c0); }

TEST(TexDecodeTest, ParamFieldsAndSizes)
{
    // A size code n means 8 << n texels, so 3 is 64 and 1 is 16. Mirroring doubles only the
    // decoded width; the width field itself still reads 64.
    const TexImageParam p = TexMakeParam(5, 3, 1, true) | TEXPARAM_FLIP_S;
    EXPECT_EQ(TexParamFormat(p), 5u);
    EXPECT_EQ(TexParamWidth(p), 64u);
    EXPECT_EQ(TexParamHeight(p), 16u);
    EXPECT_TRUE(p & TEXPARAM_COLOR0_TRANSPARENT);
    EXPECT_EQ(TexDecodedWidth(p), 128u);
    EXPECT_EQ(TexDecodedHeight(p), 16u);
    // The packing the 3D layer uses: ((((flag * 8 + format) * 8 + h) * 8 + w) << 20).
    EXPECT_EQ(TexMakeParam(4, 2, 3, true), static_cast<u32>((((1 * 8 + 4) * 8 + 3) * 8 + 2) << 20));
}

TEST(TexDecodeTest, RefusesTooSmallOutput)
{
    // One byte short of the 256 needed. The empty sources are not what makes it fail, because
    // missing source data reads as zero.
    std::vector<u8> out(8 * 8 * 4 - 1);
    EXPECT_FALSE(TexDecodeRgba(Param8(7), TexSources{}, out.data(), out.size()));
}

TEST(TexDecodeTest, ColourExpansionHasNoBitReplication)
{
    // Red 31, green 1, blue 16: 248, 8, 128.
    const u16 c = 31 | (1 << 5) | (16 << 10);
    // Bit 15 only makes the texels opaque. Copying high bits into the low ones would turn 31 into
    // 255 and 16 into 132, so red and blue both reveal it.
    const std::vector<u8> texels = gfx2dtool::PackDirectTexels(std::vector<u16>(64, static_cast<u16>(c | 0x8000)));
    const auto img = Decode(Param8(7), TexSources{Span(texels), {}, {}});
    EXPECT_EQ(At(img, 8, 3, 3), (Rgba{248, 8, 128, 255}));
}

TEST(TexDecodeTest, DirectColourAlphaFromBit15)
{
    // Both values are the same red and differ only in bit 15. The transparent texel must still
    // carry its colour.
    std::vector<u16> colours(64, 0x001F);
    colours[1] = 0x801F;
    const auto texels = gfx2dtool::PackDirectTexels(colours);
    const auto img = Decode(Param8(7), TexSources{Span(texels), {}, {}});
    EXPECT_EQ(At(img, 8, 0, 0), (Rgba{248, 0, 0, 0}));
    EXPECT_EQ(At(img, 8, 1, 0), (Rgba{248, 0, 0, 255}));
}

TEST(TexDecodeTest, FormatNoneIsTransparentBlack)
{
    // No sources are given, and the decoder still has to write every byte: any it skipped would
    // keep the helper's fill value.
    const auto img = Decode(Param8(0), TexSources{});
    for (u8 b : img) ASSERT_EQ(b, 0);
}

TEST(TexDecodeTest, AlphaFormatsExpandAlpha)
{
    // Alpha scales to the full range and rounds down: 4 of 7 is 4 * 255 / 7 = 145, 16 of 31 is 16
    // * 255 / 31 = 131. Repeating the bits would give 146 for the first.
    struct Case {
        u32 format;
        u8 alpha;
        u8 expected;
    } cases[] = {{1, 7, 255}, {1, 1, 36}, {1, 0, 0}, {1, 4, 145}, {6, 31, 255}, {6, 16, 131}, {6, 1, 8}};
    const std::vector<u8> palette = WritePalette({0x0000, 0x001F, 0x03E0, 0x7C00, 0x7FFF, 0x1234, 0x4321, 0x0421});
    for (const auto& c : cases) {
        // Index 3 everywhere (blue), the alpha under test.
        const auto texels = PackAlphaTexels(c.format, std::vector<u8>(64, c.alpha), std::vector<u8>(64, 3));
        const auto img = Decode(Param8(c.format), TexSources{Span(texels), {}, Span(palette)});
        EXPECT_EQ(At(img, 8, 5, 6), (Rgba{0, 0, 248, c.expected})) << "format " << c.format << " alpha " << int(c.alpha);
    }
}

TEST(TexDecodeTest, PaletteFormatsIndexOrderAndColourZero)
{
    const std::vector<u8> palette = [] {
        std::vector<u16> p(256);
        // The low five index bits go to red and the top three to blue, so all 256 entries differ
        // and a decoded colour identifies the index it came from.
        for (u32 i = 0; i < 256; ++i) p[i] = static_cast<u16>((i & 31) | (((i >> 5) & 7) << 10));
        return WritePalette(p);
    }();
    for (u32 format : {2u, 3u, 4u}) {
        const u32 mask = format == 2 ? 3 : (format == 3 ? 15 : 255);
        std::vector<u8> indices(64);
        // Neighbouring texels get different indices, so unpacking the two-bit or four-bit fields
        // of a byte in the wrong order is noticed.
        for (u32 i = 0; i < 64; ++i) indices[i] = static_cast<u8>((i * 7 + 1) & mask);
        // The sequence never reaches 0 in the 256-colour format, so one texel is set to it for the
        // transparency check.
        indices[10] = 0;
        const auto texels = PackIndexTexels(format, indices);
        for (bool c0 : {false, true}) {
            const auto img = Decode(Param8(format, c0), TexSources{Span(texels), {}, Span(palette)});
            for (u32 i = 0; i < 64; ++i) {
                const u32 idx = indices[i];
                const Rgba expected{static_cast<u8>((idx & 31) << 3), 0, static_cast<u8>(((idx >> 5) & 7) << 3),
                                    static_cast<u8>(idx == 0 && c0 ? 0 : 255)};
                ASSERT_EQ(At(img, 8, i % 8, i / 8), expected) << "format " << format << " texel " << i;
            }
        }
    }
}

TEST(TexDecodeTest, ColourZeroKeepsPaletteColourWhenTransparent)
{
    // Entry 0 is white here because the palette of the previous test has black there, which could
    // not be told from cleared pixels.
    const std::vector<u8> palette = WritePalette({0x7FFF, 0x001F, 0x0000, 0x0000});
    const auto texels = PackIndexTexels(2, std::vector<u8>(64, 0));
    EXPECT_EQ(At(Decode(Param8(2, false), {Span(texels), {}, Span(palette)}), 8, 0, 0), (Rgba{248, 248, 248, 255}));
    EXPECT_EQ(At(Decode(Param8(2, true), {Span(texels), {}, Span(palette)}), 8, 0, 0), (Rgba{248, 248, 248, 0}));
}

// Reference for one 4x4 block: the four colours by mode bits and the texel numbers.
Rgba Ref4x4Colour(u16 p, const std::vector<u16>& pal, u32 n)
{
    // The low 12 bits count pairs of palette entries: offset 3 starts at entry 6.
    const u32 base = 2 * (p & 0x0FFF);
    auto chan = [](u16 c, int k) { return static_cast<u32>((c >> (5 * k)) & 31); };
    // Without bit 14 the texel number picks one of four palette entries directly. Number 3 is
    // transparent black unless bit 15 is set.
    if (!(p & 0x4000)) {
        if (n == 3 && !(p & 0x8000)) return {0, 0, 0, 0};
        const u16 c = pal[base + n];
        return {static_cast<u8>(chan(c, 0) * 8), static_cast<u8>(chan(c, 1) * 8), static_cast<u8>(chan(c, 2) * 8),
                255};
    }
    const u16 c0 = pal[base], c1 = pal[base + 1];
    // Weights in eighths of the two stored colours. With bit 15 set, numbers 2 and 3 mix them 5:3
    // and 3:5; without it, number 2 is an even 4:4 mix and number 3 has no weight at all.
    u32 w0, w1;
    if (n == 0) {
        w0 = 8, w1 = 0;
    } else if (n == 1) {
        w0 = 0, w1 = 8;
    } else if (p & 0x8000) {
        w0 = n == 2 ? 5 : 3, w1 = 8 - w0;
    } else {
        w0 = w1 = n == 2 ? 4 : 0;
    }
    // The weighted sums are kept undivided, as 8 * 31 = 248 already fits a byte. Alpha follows the
    // same sum, so it is 248 for a visible texel and 0 when both weights are 0.
    return {static_cast<u8>(w0 * chan(c0, 0) + w1 * chan(c1, 0)), static_cast<u8>(w0 * chan(c0, 1) + w1 * chan(c1, 1)),
            static_cast<u8>(w0 * chan(c0, 2) + w1 * chan(c1, 2)), static_cast<u8>((w0 + w1) * 31)};
}

TEST(TexDecodeTest, Compressed4x4InterpolatesWithAlpha248)
{
    // Block 0: p = 0x4000 (interpolate, colour 3 transparent), c0 red, c1 black.
    std::vector<u16> pal(16, 0);
    pal[0] = 0x001F;
    pal[1] = 0x0000;
    const std::vector<u8> palette = WritePalette(pal);
    std::vector<std::vector<u8>> numbers(4, std::vector<u8>(16, 0));
    // Each row of block 0 holds the numbers 0 to 3, so the first four pixels of row 0 show its
    // four colours in order.
    for (u32 i = 0; i < 16; ++i) numbers[0][i] = static_cast<u8>(i % 4);
    const auto texels = gfx2dtool::Pack4x4Texels(numbers);
    const auto indices = gfx2dtool::Pack4x4Indices({0x4000, 0x4000, 0x4000, 0x4000});
    const TexImageParam param = TexMakeParam(5, 0, 0, false);
    const auto img = Decode(param, TexSources{Span(texels), Span(indices), Span(palette)});
    EXPECT_EQ(At(img, 8, 0, 0), (Rgba{248, 0, 0, 248})) << "colour 0 at weight 8 is 248 opaque";
    EXPECT_EQ(At(img, 8, 1, 0), (Rgba{0, 0, 0, 248}));
    // Half of red: 4 * 31 + 4 * 0 = 124.
    EXPECT_EQ(At(img, 8, 2, 0), (Rgba{124, 0, 0, 248}));
    EXPECT_EQ(At(img, 8, 3, 0), (Rgba{0, 0, 0, 0}));
}

TEST(TexDecodeTest, Compressed4x4AllModesMatchReference)
{
    // 16x8: 8 blocks, one per mode and palette offset, varied texel numbers.
    std::vector<u16> pal(64);
    // A multiplicative hash that wraps in 32 bits; the shift keeps its top 15 bits, giving varied
    // colours that are the same on every run.
    for (u32 i = 0; i < pal.size(); ++i) pal[i] = static_cast<u16>((i * 2654435761u) >> 17) & 0x7FFF;
    const std::vector<u8> palette = WritePalette(pal);
    // The first four words cover the combinations of bits 14 and 15. The last four repeat them
    // with bits 12 and 13 set, which must change neither the mode nor the palette offset.
    const std::vector<u16> words = {0x0000, 0x8001, 0x4002, 0xC003, 0x3004, 0xB005, 0x7006, 0xF007};
    std::vector<std::vector<u8>> numbers(8, std::vector<u8>(16));
    for (u32 b = 0; b < 8; ++b)
        for (u32 i = 0; i < 16; ++i) numbers[b][i] = static_cast<u8>((i * 3 + b) % 4);
    const auto texels = gfx2dtool::Pack4x4Texels(numbers);
    const auto indices = gfx2dtool::Pack4x4Indices(words);
    const TexImageParam param = TexMakeParam(5, 1, 0, false);
    const auto img = Decode(param, TexSources{Span(texels), Span(indices), Span(palette)});
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            // Blocks run left to right, four to a row. Pixel (9, 5) lies in block 4 + 2 = 6 and is
            // its texel 1 * 4 + 1 = 5.
            const u32 block = (y / 4) * 4 + x / 4;
            const u32 n = numbers[block][(y % 4) * 4 + x % 4];
            ASSERT_EQ(At(img, 16, x, y), Ref4x4Colour(words[block], pal, n)) << x << "," << y;
        }
    }
}

TEST(TexDecodeTest, FlipMirrorsBothWays)
{
    std::vector<u16> colours(64);
    for (u32 i = 0; i < 64; ++i) colours[i] = static_cast<u16>(0x8000 | i);  // red = x + 8y (mod 32), green = y/4
    const auto texels = gfx2dtool::PackDirectTexels(colours);
    const TexImageParam param = Param8(7) | TEXPARAM_FLIP_S | TEXPARAM_FLIP_T;
    const auto img = Decode(param, TexSources{Span(texels), {}, {}});
    ASSERT_EQ(TexDecodedWidth(param), 16u);
    ASSERT_EQ(TexDecodedHeight(param), 16u);
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            // The second half runs backwards and repeats the edge: columns 7 and 8 both show
            // source column 7, and column 15 shows column 0. All 64 source colours differ, so each
            // pixel names its source texel.
            const u32 sx = x < 8 ? x : 15 - x, sy = y < 8 ? y : 15 - y;
            const u16 c = colours[sy * 8 + sx];
            const Rgba expected{static_cast<u8>((c & 31) << 3), static_cast<u8>(((c >> 5) & 31) << 3), 0, 255};
            ASSERT_EQ(At(img, 16, x, y), expected) << x << "," << y;
        }
    }
}

TEST(TexDecodeTest, ShortBuffersReadAsZero)
{
    // Exactly sized heap copies: a decoder that reads past them trips the sanitizer.
    const std::vector<u16> pal = {0x001F, 0x03E0};
    auto palette = std::make_unique<u8[]>(4);
    std::memcpy(palette.get(), WritePalette(pal).data(), 4);
    auto texels = std::make_unique<u8[]>(3);
    texels[0] = 1;
    texels[1] = 1;
    texels[2] = 200;  // index 200: past the palette
    // An 8 x 8 texture in this format needs 64 index bytes and gets 3, with a palette of only two
    // entries. The decode still has to succeed.
    const auto img = Decode(Param8(4), TexSources{ByteSpan(texels.get(), 3), {}, ByteSpan(palette.get(), 4)});
    EXPECT_EQ(At(img, 8, 0, 0), (Rgba{0, 248, 0, 255}));
    EXPECT_EQ(At(img, 8, 2, 0), (Rgba{0, 0, 0, 255})) << "missing palette entries are colour 0";
    EXPECT_EQ(At(img, 8, 7, 7), (Rgba{248, 0, 0, 255})) << "missing texels are index 0";

    // 4x4 blocks whose palette offset reaches the highest entry, with an empty palette.
    auto words = std::make_unique<u8[]>(2);
    // Stored low byte first, the word is 0x8FFF: direct colours, number 3 opaque, palette from
    // entry 2 * 0x0FFF = 8190.
    words[0] = 0xFF;
    words[1] = 0x8F;
    const auto img4 = Decode(TexMakeParam(5, 0, 0, false), TexSources{ByteSpan(), ByteSpan(words.get(), 2), {}});
    EXPECT_EQ(At(img4, 8, 0, 0), (Rgba{0, 0, 0, 255}));
    // This pixel belongs to the fourth block, whose word is missing too. It reads as 0, and texel
    // number 0 then takes a missing palette entry, which is opaque black.
    EXPECT_EQ(At(img4, 8, 7, 7), (Rgba{0, 0, 0, 255}));
}

}  // namespace
