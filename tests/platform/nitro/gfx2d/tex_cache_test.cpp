/*
 * Runs the texture slot table through its whole life: pixel blocks go in by direct add, PNG load
 * or texture decode, get a slot number, become GL textures when bound, and are released with the
 * slot. The table is global, so the fixture empties it after each test; the exact slot numbers and
 * live counts expected here depend on that. A successful add hands the pixel block to the table,
 * while a refused one leaves it with the caller. Tests that draw create their own GL context and
 * remove their slots before it goes away.
 */
#include "platform/nitro/gfx2d/tex_cache.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/port/alloc.h"
#include "tests/support/gl_test_context.h"
#include "tools/gfx2d/gfx2d_writer.h"

namespace {

class TexCacheTest : public ::testing::Test {
protected:
    // Runs even when an assertion ended the test early, so a failure does not shift the slot
    // numbers of later tests. Numbers already removed by the test are passed again, so removing an
    // empty slot has to be harmless. Slot 0 is left out because it means "no slot".
    void TearDown() override
    {
        for (u32 i = 1; i < kTexCacheSlots; ++i) TexCacheRemove(i);
    }
    // Blocks come from OS_Alloc because the table takes them over; the one it refuses is given
    // back through OS_Free.
    static u8* Pixels(u32 bytes) { return static_cast<u8*>(OS_Alloc(bytes)); }
};

TEST_F(TexCacheTest, SlotsFromOneUpAndFullTable)
{
    std::vector<u32> slots;
    // Every add gets its own block, so none of these slots counts as shared. The numbers must rise
    // without a gap: the first add returns 1, the last 255.
    for (u32 i = 0; i < 255; ++i) {
        const u32 s = TexCacheAdd(1, 1, Pixels(4), GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_UNSIGNED_BYTE);
        ASSERT_EQ(s, i + 1);
        slots.push_back(s);
    }
    EXPECT_EQ(TexCacheLiveCount(), 255u);
    u8* extra = Pixels(4);
    // A return of 0 means the table did not take the block, which is why the test still has to
    // free it. Freeing it after a successful add would release it twice.
    EXPECT_EQ(TexCacheAdd(1, 1, extra, GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_UNSIGNED_BYTE), 0u) << "the 256th fails";
    OS_Free(extra);
    // Opens a gap in the middle of a full table, so the next add has to search from the low end
    // instead of counting on from the last number.
    TexCacheRemove(17);
    EXPECT_EQ(TexCacheAdd(1, 1, Pixels(4), GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_UNSIGNED_BYTE), 17u) << "lowest free slot";
    TexCacheRemove(0);  // nothing
    EXPECT_EQ(TexCacheGetSlot(0), nullptr);
}

TEST_F(TexCacheTest, SharedPixelsLiveUntilTheLastSlotGoes)
{
    // 2 x 2 pixels of 4 bytes make 16 bytes. The fill value lets the last byte be recognised after
    // the first slot is gone.
    u8* p = Pixels(16);
    std::memset(p, 0x5A, 16);
    const u32 a = TexCacheAdd(2, 2, p, GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_UNSIGNED_BYTE);
    // Passing the same pointer again is what makes the pixels shared; no flag is given by the
    // caller.
    const u32 b = TexCacheAdd(2, 2, p, GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_UNSIGNED_BYTE);
    EXPECT_EQ(TexCacheGetSlot(a)->shared, 0u);
    EXPECT_EQ(TexCacheGetSlot(b)->shared, 1u) << "only the later slot is marked";
    // Removing the first (unshared) slot must not free the pixels the second still shows.
    TexCacheRemove(a);
    ASSERT_NE(TexCacheGetSlot(b), nullptr);
    EXPECT_EQ(TexCacheGetSlot(b)->pixels[15], 0x5A);  // ASan: no use after free
    // A new slot at the freed number with other pixels is not shared.
    const u32 c = TexCacheAdd(1, 1, Pixels(4), GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_UNSIGNED_BYTE);
    // Slot 1 is free and slot 2 still taken, so the new slot reuses number 1 and must not inherit
    // any sharing from the old one.
    EXPECT_EQ(c, a);
    EXPECT_EQ(TexCacheGetSlot(c)->shared, 0u);
    TexCacheRemove(b);  // frees p (LeakSanitizer checks it is released exactly once)
}

TEST_F(TexCacheTest, PadSizes)
{
    // Sizes round up to the next power of two, but never below 8: 1 gives 8, 9 gives 16, 129 gives
    // 256. Exact powers such as 8 and 128 stay as they are.
    struct Case {
        u32 in, out;
    } cases[] = {{1, 8}, {8, 8}, {9, 16}, {30, 32}, {100, 128}, {128, 128}, {129, 256}};
    for (const auto& c : cases) EXPECT_EQ(TexCachePadSize(c.in), c.out) << c.in;
}

TEST_F(TexCacheTest, LoadPngPadsWithTransparentBlack)
{
    // Neither side is a power of two: 100 columns pad to 128 and 30 rows to 32, so both kinds of
    // padding are present.
    std::vector<u8> rgba(100 * 30 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 10;
        rgba[i + 1] = 20;
        rgba[i + 2] = 30;
        rgba[i + 3] = 200;
    }
    const auto png = gfx2dtool::WritePng(100, 30, rgba);
    ASSERT_FALSE(png.empty());
    // Trailing bytes after IEND are not part of the image.
    auto padded = png;
    padded.resize(png.size() + 64, 0xEE);
    u32 w = 0, h = 0;
    const u32 slot = TexCacheLoadPng(padded.data(), padded.size(), &w, &h, true);
    ASSERT_NE(slot, 0u);
    // The sizes handed back are the padded ones, not the 100 x 30 of the file.
    EXPECT_EQ(w, 128u);
    EXPECT_EQ(h, 32u);
    const TexSlot* s = TexCacheGetSlot(slot);
    EXPECT_EQ(s->filter, GL_NEAREST);
    EXPECT_EQ(s->pixels[0], 10);
    EXPECT_EQ(s->pixels[3], 200);
    // Blue of the picture's last pixel, column 99 of row 29. Rows are 128 pixels apart after
    // padding, so a copy that kept the file's stride of 100 would put it elsewhere.
    EXPECT_EQ(s->pixels[(29 * 128 + 99) * 4 + 2], 30);
    EXPECT_EQ(s->pixels[(29 * 128 + 100) * 4 + 3], 0) << "added columns are transparent";
    EXPECT_EQ(s->pixels[(31 * 128 + 5) * 4 + 3], 0) << "added rows are transparent";
    // The length ends with the IEND chunk, so the 64 bytes of 0xEE appended above do not count.
    EXPECT_EQ(TexPngLength(padded.data(), padded.size()), png.size());
}

TEST_F(TexCacheTest, PngWalkStaysInsideTheBuffer)
{
    const auto png = gfx2dtool::WritePng(8, 8, std::vector<u8>(8 * 8 * 4, 255));
    // Cut before IEND, and a chunk length past the end: no image, nothing read outside.
    for (std::size_t cut : {std::size_t(7), std::size_t(8), std::size_t(20), png.size() - 1}) {
        // The cuts fall inside the 8-byte signature, right after it, inside the first chunk, and
        // one byte before the end of IEND. Each piece gets a heap block of exactly its size, so
        // the sanitizer reports a read of even one byte too many.
        auto part = std::make_unique<u8[]>(cut);
        std::memcpy(part.get(), png.data(), cut);
        EXPECT_EQ(TexPngLength(part.get(), cut), 0u) << cut;
        u32 w = 1, h = 1;
        EXPECT_EQ(TexCacheLoadPng(part.get(), cut, &w, &h, false), 0u);
    }
    auto bad = png;
    // Bytes 8 to 11 hold the first chunk's length, high byte first. The 13 of IHDR becomes
    // 0x7F00000D, which a walk must compare with the bytes left before it steps ahead.
    bad[8] = 0x7F;  // first chunk length huge
    EXPECT_EQ(TexPngLength(bad.data(), bad.size()), 0u);
    EXPECT_EQ(TexPngLength(nullptr, 0), 0u);
}

TEST_F(TexCacheTest, DecodeImageUsesRepeatBitsAndNearest)
{
    // 16 x 8 opaque red texels: 0x801F has the alpha bit 15 and all five red bits set.
    const auto texels = gfx2dtool::PackDirectTexels(std::vector<u16>(16 * 8, 0x801F));
    // Width code 1 is 16 texels and height code 0 is 8. Mirroring in S is written out in the
    // pixels, so the slot is 32 wide. S has no repeat bit and clamps, while T repeats.
    const TexImageParam param = TexMakeParam(7, 1, 0, false) | TEXPARAM_REPEAT_T | TEXPARAM_FLIP_S;
    const u32 slot = TexCacheDecodeImage(param, TexSources{ByteSpan(texels.data(), texels.size()), {}, {}});
    ASSERT_NE(slot, 0u);
    const TexSlot* s = TexCacheGetSlot(slot);
    EXPECT_EQ(s->width, 32u);
    EXPECT_EQ(s->height, 8u);
    EXPECT_EQ(s->wrapS, 0x812F) << "clamp";
    EXPECT_EQ(s->wrapT, GL_REPEAT);
    EXPECT_EQ(s->filter, GL_NEAREST);
    EXPECT_EQ(s->pixels[0], 248);
}

TEST_F(TexCacheTest, CreateOnceDecodesOnlyOnce)
{
    const auto texels = gfx2dtool::PackDirectTexels(std::vector<u16>(64, 0x83E0));
    TexRecord* record = nullptr;
    TexSources src{ByteSpan(texels.data(), texels.size()), {}, {}};
    // The null pointer makes this call allocate the record and decode. The second call finds the
    // record set and must leave its slot alone; a live count of 1 shows that no other slot was
    // taken.
    TexCacheCreateOnce(&record, 7, 0, 0, false, src);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->refCount, 1u);
    EXPECT_EQ(record->format, 7u);
    const u32 slot = record->slot;
    ASSERT_NE(slot, 0u);
    TexCacheCreateOnce(&record, 7, 0, 0, false, src);
    EXPECT_EQ(record->slot, slot);
    EXPECT_EQ(TexCacheLiveCount(), 1u);
    // The record belongs to the caller. Deleting it here leaves the slot in the table, where the
    // teardown removes it.
    delete record;
}

TEST_F(TexCacheTest, BindUploadsAndDropKeepsPixels)
{
    GlTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    u8* p = Pixels(8 * 8 * 4);
    for (int i = 0; i < 64; ++i) {
        p[i * 4] = 255;
        p[i * 4 + 3] = 255;
    }
    const u32 slot = TexCacheAdd(8, 8, p, GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_UNSIGNED_BYTE);
    // The slot has had no GL texture until now; binding creates it and uploads the pixels. The
    // level 0 width read below comes from GL itself, so it proves the upload and not just the
    // name.
    TexCacheBind(GL_TEXTURE_2D, slot);
    const u32 name = TexCacheGetSlot(slot)->textureName;
    EXPECT_NE(name, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<u32>(bound), name);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 8);
    TexCacheBind(GL_TEXTURE_2D, 0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // Deletes the GL names but keeps slots and pixels, so a later bind can upload again.
    TexCacheDropGlTextures();
    EXPECT_EQ(TexCacheGetSlot(slot)->textureName, 0u);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    TexCacheBind(GL_TEXTURE_2D, slot);
    EXPECT_NE(TexCacheGetSlot(slot)->textureName, 0u) << "recreated on the next bind";
    // Removed here because the teardown runs after the local GL context has been destroyed.
    TexCacheRemove(slot);
}

// A picture loaded from PNG is drawn with linear filtering unless its caller asks for nearest:
// an 8 x 8 picture, black left half and white right half, stretched over 64 x 64 pixels. Each
// texel spans 8 pixels, so linear filtering ramps from black to white between the centres of
// texels 3 and 4 (pixels 28-35 take (x - 27.5) / 8 of white); nearest keeps a hard edge at 32.
TEST_F(TexCacheTest, PngPicturesAreDrawnLinearUnlessNearestIsAsked)
{
    GlTestContext gl(64, 64);
    ASSERT_TRUE(gl.ok());
    std::vector<u8> rgba(8 * 8 * 4, 255);
    // Only the colour channels of the left four columns are cleared; alpha stays 255 everywhere.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c) rgba[(y * 8 + x) * 4 + c] = 0;
    const auto png = gfx2dtool::WritePng(8, 8, rgba);
    ASSERT_FALSE(png.empty());
    for (const bool nearest : {false, true}) {
        SCOPED_TRACE(nearest ? "nearest" : "linear");
        u32 w = 0, h = 0;
        const u32 slot = TexCacheLoadPng(png.data(), png.size(), &w, &h, nearest);
        ASSERT_NE(slot, 0u);
        ASSERT_EQ(w, 8u);
        EXPECT_EQ(TexCacheGetSlot(slot)->filter, nearest ? GL_NEAREST : GL_LINEAR);
        glViewport(0, 0, 64, 64);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // With both matrices at identity, the quad from -1 to 1 fills the viewport exactly, which
        // gives the 8 pixels per texel that the expected ramp relies on.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        // Replace mode writes the texel colour as it is, so the current vertex colour cannot
        // change the result.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        TexCacheBind(GL_TEXTURE_2D, slot);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        TexCacheBind(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        const std::vector<u8> picture = gl.Read();
        for (int x = 24; x < 40; ++x) {
            const int red = GlTestContext::At(picture, 64, x, 32)[0];
            int expected = x < 32 ? 0 : 255;
            // At x 28 the ramp gives 0.5 / 8 * 255, rounded to 16; at x 35 it gives 7.5 / 8 * 255,
            // rounded to 239. The linear case allows a difference of 2 for the GL's filtering
            // precision, the nearest case none.
            if (!nearest) expected = x < 28 ? 0 : x > 35 ? 255 : static_cast<int>((x - 27.5) / 8 * 255 + 0.5);
            EXPECT_NEAR(red, expected, nearest ? 0 : 2) << "x " << x;
        }
        TexCacheRemove(slot);
    }
}

}  // namespace
