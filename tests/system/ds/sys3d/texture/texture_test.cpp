// NTPK records: set-up, upload, binding and the fatal checks, with a textured quad drawn
// offscreen through the bound record and read back.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/ds/sys3d/texture/ds_texture.h"
#include "system/ds/sys3d/texture/ds_texture_object.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "tests/support/gl_test_context.h"
#include "tools/sys3d/sys3d_writer.h"

namespace {

// 8x8, 16 colours: left half index 1 (red), right half index 2 (blue).
sys3dtool::NtpkDesc Checker()
{
    sys3dtool::NtpkDesc d;
    d.name = "fx_checker";
    // Two 4-bit indices share a byte, so a row of 8 texels takes 4 bytes and the image 8 * 4 = 32.
    d.texels.resize(32);
    // A byte fills two neighbouring texels, hence the step of 2: x = 2 writes 0x11 to byte 1 of
    // the row, x = 4 writes 0x22 to byte 2.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; x += 2) d.texels[y * 4 + x / 2] = x < 4 ? 0x11 : 0x22;
    d.palette = std::vector<u16>(16, 0);
    d.palette[1] = 0x001F;
    d.palette[2] = 0x7C00;
    return d;
}

// A record in 4-byte aligned storage, optionally shifted.
struct Record {
    // The texture refers to bytes inside words, so words gets its final size before the address is
    // taken and must not be resized afterwards.
    explicit Record(const sys3dtool::NtpkDesc& d, std::size_t shift = 0)
    {
        const std::vector<u8> b = sys3dtool::WriteNtpk(d);
        // The two extra words leave at least five bytes beyond the record, room enough for the
        // shift of 2 that the alignment checks use.
        words.resize(b.size() / 4 + 2);
        u8* at = reinterpret_cast<u8*>(words.data()) + shift;
        std::memcpy(at, b.data(), b.size());
        tex = ds::Texture(at, b.size());
    }
    // Runs while words still exists, because members are destroyed after this body. Some tests
    // have already released the record and others never set it up, so release has to accept both.
    ~Record() { tex.release(); }
    u32 word(u32 at) const
    {
        u32 v;
        // Copying the bytes lets a field be read at any alignment.
        std::memcpy(&v, tex.data() + at, 4);
        return v;
    }
    std::vector<u32> words;
    ds::Texture tex;
};

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlTestContext::Shared().ok());
        GlTestContext::Shared().BeginFrame();
        // The 3D state is global: a matrix or texture scale left by one test would otherwise show
        // in the next.
        Geo3dResetState();
        Set3dDrawEnabled(true);
    }
    // The loader instance is shared, so pieces left in its queue would upset the next test's
    // pieceCount and keep the source addresses of a record that is gone.
    void TearDown() override { TexDivideLoader::instance().tdlCancelAll(); }
};

TEST_F(TextureTest, SetupDecodesOnceAndKeepsTheOffsets)
{
    Record r(Checker());
    EXPECT_TRUE(ds::Texture::isTexture(r.tex.data(), r.tex.size()));
    EXPECT_FALSE(r.tex.isSetUp());
    const u32 texelOffset = r.word(ds::ntpk::kTexelOffset);
    r.tex.setup(nullptr, 0x1234);
    EXPECT_TRUE(r.tex.isSetUp());
    EXPECT_EQ(r.word(ds::ntpk::kFlags), 1u);
    EXPECT_EQ(r.word(ds::ntpk::kTexelOffset), texelOffset);  // never turned into an address
    ASSERT_NE(r.tex.key(), nullptr);
    EXPECT_EQ(r.tex.texelAddress(), reinterpret_cast<std::uintptr_t>(r.tex.key()));
    EXPECT_EQ(r.tex.paletteAddress(), 0x1234u);
    const TexRecord* rec = r.tex.key()->records[0];
    ASSERT_NE(rec, nullptr);
    const TexSlot* slot = TexCacheGetSlot(rec->slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->width, 8u);
    // Left texels red, right texels blue.
    EXPECT_EQ(slot->pixels[0], 31 << 3);  // channels expand as c << 3
    // A pixel takes four bytes, so index 2 is the blue channel of texel 0, and 4 * 7 + 2 = 30 is
    // the blue channel of texel 7.
    EXPECT_EQ(slot->pixels[2], 0);
    EXPECT_EQ(slot->pixels[4 * 7 + 2], 31 << 3);
    EXPECT_EQ(slot->pixels[4 * 7 + 0], 0);

    // A second set-up changes nothing.
    TexVramKey* key = r.tex.key();
    // A second set-up that decoded again would raise the live count, and one that stored its
    // arguments would replace 0x1234 with 0.
    const u32 live = TexCacheLiveCount();
    r.tex.setup(nullptr, 0);
    EXPECT_EQ(r.tex.key(), key);
    EXPECT_EQ(TexCacheLiveCount(), live);
    EXPECT_EQ(r.tex.paletteAddress(), 0x1234u);
}

TEST_F(TextureTest, FreeingTheKeyFreesTheTexture)
{
    const u32 before = TexCacheLiveCount();
    {
        Record r(Checker());
        // With no key given, the record takes one of its own. Leaving the scope releases that key,
        // and the decoded texture has to go with it.
        r.tex.setup(nullptr, 0);
        EXPECT_EQ(TexCacheLiveCount(), before + 1);
    }
    EXPECT_EQ(TexCacheLiveCount(), before);
}

TEST_F(TextureTest, ARecordAtTheAddressOfAReleasedOneStartsAfresh)
{
    Record r(Checker());
    r.tex.setup(nullptr, 0);
    TexVramKey* first = r.tex.key();
    r.tex.release();
    EXPECT_EQ(r.tex.key(), nullptr);
    // The same bytes are set up again. Had release left the record marked as set up, this call
    // would count as a repeat and return without a key.
    r.tex.setup(nullptr, 0);
    EXPECT_NE(r.tex.key(), nullptr);
    EXPECT_TRUE(r.tex.isSetUp());
    (void)first;
}

TEST_F(TextureTest, InitializeStationUploadsAndBinds)
{
    Record r(Checker());
    TexVramKey* key = NNS_GfdAllocLnkTexVram(0, false, 0);
    testing::internal::CaptureStdout();
    r.tex.InitializeStation(key, 0x40);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.tex.key(), key);
    // 0x11 is the set-up bit 0x01, as left by setup alone, together with 0x10, which appears only
    // on this path.
    EXPECT_EQ(r.word(ds::ntpk::kFlags), 0x11u);
    EXPECT_EQ(r.tex.paletteAddress(), 0u);
    EXPECT_NE(out.find("Texture InitializeStation.\n    Name - fx_checker\n    Ntft Address - 0x"), std::string::npos);
    // Starting from 1 shows that both zeros are really written.
    u32 a = 1, b = 1;
    r.tex.getAddresses(&a, &b);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 0u);
    // Sizes of 0: the texel request takes no piece, the palette request one.
    EXPECT_EQ(TexDivideLoader::instance().pieceCount(), 1u);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // The scale turns texel coordinates into the 0..1 range: 8 * 1/8 = 1.0 is the right edge.
    EXPECT_FLOAT_EQ(Geo3dGetState().scaleS, 1.0f / 8);
    r.tex.release();  // the key was the caller's: still alive
    EXPECT_FALSE(r.tex.isSetUp());
    NNS_GfdFreeTexVram(key);
}

// The record's own key decides: a record without one takes a new key and draws from it,
// whatever key the caller passes; a record given a key draws from that key.
TEST_F(TextureTest, SetupUsesTheRecordsKeyNotTheCallers)
{
    // This key outlives both records below. The release at the end of each block must leave it
    // alive, and only the last line of the test frees it.
    TexVramKey* caller = NNS_GfdAllocLnkTexVram(0, false, 0);
    {
        Record r(Checker());
        r.tex.setup(caller, 0x20);
        ASSERT_NE(r.tex.key(), nullptr);
        EXPECT_NE(r.tex.key(), caller);
        EXPECT_EQ(r.tex.texelAddress(), reinterpret_cast<std::uintptr_t>(r.tex.key()));
        EXPECT_EQ(caller->records, nullptr) << "nothing was decoded into the caller's key";
        // setKeys moves the texel address, and bind follows it.
        r.tex.setKeys(caller, 0);
        EXPECT_EQ(r.tex.texelAddress(), reinterpret_cast<std::uintptr_t>(caller));
        // Texturing ends up disabled although the record's first key did hold a decoded image, so
        // bind looks only at the current key.
        r.tex.bind();
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "the caller's key holds no texture";
    }
    {
        Record r(Checker());
        testing::internal::CaptureStdout();
        r.tex.InitializeStation(caller, 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(r.tex.key(), caller);
        EXPECT_EQ(r.tex.texelAddress(), reinterpret_cast<std::uintptr_t>(caller));
        ASSERT_NE(caller->records, nullptr);
        EXPECT_NE(caller->records[0], nullptr);
    }
    NNS_GfdFreeTexVram(caller);
}

TEST_F(TextureTest, AbsoluteFlagsSkipTheUploadAndTheData)
{
    sys3dtool::NtpkDesc d = Checker();
    d.flags = ds::ntpk::FLAG_TEXEL_ABSOLUTE | ds::ntpk::FLAG_PLTT_ABSOLUTE;
    Record r(d);
    testing::internal::CaptureStdout();
    // No palette piece is queued here, while the same record without the flags queues one. The
    // record still counts as set up.
    r.tex.InitializeStation(nullptr, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.tex.texelData().size, 0u);
    EXPECT_EQ(TexDivideLoader::instance().pieceCount(), 0u);
    EXPECT_TRUE(r.tex.isSetUp());
}

TEST_F(TextureTest, OffsetsOutsideTheRecordGiveNoData)
{
    Record r(Checker());
    // An offset far beyond the record's size. The range check has to compare it with that size
    // before forming any pointer from it.
    const u32 far = 0x7FFFFFF0;
    std::memcpy(r.tex.data() + ds::ntpk::kTexelOffset, &far, 4);
    std::memcpy(r.tex.data() + ds::ntpk::kPlttOffset, &far, 4);
    EXPECT_EQ(r.tex.texelData().size, 0u);
    r.tex.setup(nullptr, 0);  // decodes from nothing, reads nothing outside
    EXPECT_TRUE(r.tex.isSetUp());
}

TEST_F(TextureTest, TextureObjects)
{
    Record r(Checker());
    r.tex.setup(nullptr, 0);
    ds::BasicTextureObject basic(r.tex);
    ds::NullTextureObject none;
    EXPECT_EQ(basic.getTexture(), r.tex.data());
    // The null object answers with its own address, so its result is non-null and differs from
    // that of any other live object.
    EXPECT_EQ(none.getTexture(), &none);
    basic.bind();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    none.bind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(Geo3dGetState().scaleS, 0.0f);
    // A default-built object has no record behind it, and binding it must switch texturing off
    // just as the null object does.
    ds::BasicTextureObject empty;
    empty.bind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(TextureTest, BoundRecordTexturesAQuad)
{
    Record r(Checker());
    r.tex.setup(nullptr, 0);
    glDisable(GL_ALPHA_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Geo3dMatrixMode(GEO3D_MTXMODE_PROJECTION);
    // Coordinates are fixed-point with 4096 as 1.0, so the view runs from -8 to 8 across.
    Geo3dOrtho(0, 0, -8 * 4096, 8 * 4096, 0, 16 * 4096, nullptr);
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dIdentity();
    Geo3dTranslate(0, 0, -4096);
    // The vertices lie at -1 and 1, so this scale makes the quad 8 units wide. The translation by
    // -1 in z puts it between the near plane at 0 and the far plane at 16.
    Geo3dScale(4 * 4096, 4 * 4096, 4096);
    Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, 0, 31, 0);
    Geo3dColor(0x7FFF);
    r.tex.bind();
    Geo3dBegin(GEO3D_PRIM_QUADS);
    // Texture coordinates count texels, so 8 * 4096 is the far edge. The lower vertices take 8 and
    // the upper ones 0, which puts row 0 at the top.
    Geo3dTexCoord(0, 8 * 4096);
    Geo3dVertex(-4096, -4096, 0);
    Geo3dTexCoord(8 * 4096, 8 * 4096);
    Geo3dVertex(4096, -4096, 0);
    Geo3dTexCoord(8 * 4096, 0);
    Geo3dVertex(4096, 4096, 0);
    Geo3dTexCoord(0, 0);
    Geo3dVertex(-4096, 4096, 0);
    Geo3dEnd();
    const auto img = GlTestContext::Shared().Read();
    // 16 units across 480 pixels: the quad spans x 120..360 about the centre.
    const auto left = GlTestContext::At(img, 480, 180, 160);
    // At 30 pixels a unit, pixel 300 is 2 units right of the centre at 240, hence texel 6 in the
    // blue half. Pixel 180 mirrors it at texel 2 in the red half.
    const auto right = GlTestContext::At(img, 480, 300, 160);
    const auto outside = GlTestContext::At(img, 480, 60, 160);
    EXPECT_LE(ColourDistance(left, {248, 0, 0, 255}), 2);
    EXPECT_LE(ColourDistance(right, {0, 0, 248, 255}), 2);
    EXPECT_LE(ColourDistance(outside, {0, 0, 0, 255}), 2);
    ds::Texture::unbind();
}

TEST(TextureChecks, FatalStops)
{
    Record bad(Checker());
    std::memcpy(bad.tex.data(), "NTPX", 4);
    EXPECT_FALSE(ds::Texture::isTexture(bad.tex.data(), bad.tex.size()));
    // A wrong tag stops with the same message as a misaligned address. EXPECT_EXIT runs its
    // statement in a child process, so the records in this process stay as they were and can be
    // used for further checks.
    EXPECT_EXIT(bad.tex.setup(nullptr, 0), ::testing::ExitedWithCode(1), "Invalidate Alignment\\.");
    Record raw(Checker());
    // Both calls need a finished setup and stop without one.
    EXPECT_EXIT(raw.tex.check(), ::testing::ExitedWithCode(1), "Not Initialized\\.");
    EXPECT_EXIT(raw.tex.setKeys(nullptr, 0), ::testing::ExitedWithCode(1), "Not Initialized\\.");
    Record shifted(Checker(), 2);
    EXPECT_EXIT(ds::Texture::setupAt(shifted.tex, nullptr, 0), ::testing::ExitedWithCode(1), "Invalidate Alignment\\.");
    EXPECT_EXIT(ds::Texture::loadAt(shifted.tex, nullptr, 0), ::testing::ExitedWithCode(1), "Invalidate Alignment\\.");
    // A record shorter than its fields is not a texture.
    std::vector<u8> shortRecord(64, 0);
    // The tag is right here, so only the length can cause the refusal.
    std::memcpy(shortRecord.data(), "NTPK", 4);
    EXPECT_FALSE(ds::Texture::isTexture(shortRecord.data(), shortRecord.size()));
}

// The static size query reads the two size words of an aligned record, set up or not.
TEST(TextureChecks, SizeQueryReadsTheSizeWordsOfAnAlignedRecord)
{
    Record r(Checker());
    // Two different values, so that swapped outputs would be noticed. They come back exactly as
    // stored, with no scaling.
    const u32 texel = 0x1230, palette = 0x64;
    std::memcpy(r.tex.data() + ds::ntpk::kTexelSize, &texel, 4);
    std::memcpy(r.tex.data() + ds::ntpk::kPlttSize, &palette, 4);
    u32 a = 0, b = 0;
    ds::Texture::sizeAt(r.tex, &a, &b);
    EXPECT_EQ(a, texel);
    EXPECT_EQ(b, palette);
    Record shifted(Checker(), 2);
    EXPECT_EXIT(ds::Texture::sizeAt(shifted.tex, &a, &b), ::testing::ExitedWithCode(1), "Invalidate Alignment\\.");
}

}  // namespace
