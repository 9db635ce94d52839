// Resource files, dictionaries, texture binding with reference-counted records, render and
// animation objects, material setters, and refusal of damaged files.
#include <gtest/gtest.h>

#include <string>

#include "platform/nitro/gfx2d/tex_cache.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "tests/platform/nitro/gfx3d/fixtures.h"

namespace {

using namespace fixture3d;

// The tests build resource files in memory with the fixture writers and check them through the
// library's calls. Reference counts run through the binding tests: a texture's key holds one
// reference on a record and each material bound to it holds another, so the decoded texture lives
// until the last holder lets go. ModelRes3dTest supplies an opened two-model file with its key
// attached but nothing bound, so a test binds what it needs. Teardown runs the other way:
// materials, key, file.
TEST(Dict3dTest, FindsEveryNameAndRefusesOthers)
{
    for (int n : {1, 2, 3, 7, 20, 60}) {
        std::vector<std::string> names;
        std::vector<std::vector<u8>> entries;
        for (int i = 0; i < n; ++i) {
            // 101 is prime and i stays below it, so the numbers never repeat and the names are
            // distinct: i = 1 gives name_37_x, i = 3 gives name_10. The shared prefix forces the
            // search to tell names apart by their later characters.
            names.push_back("name_" + std::to_string(i * 37 % 101) + (i % 3 ? "_x" : ""));
            // The first byte of an entry is its own index, which lets the loop below check that a
            // name and its data belong together.
            entries.push_back({static_cast<u8>(i), 0, 0, 0});
        }
        const std::vector<u8> dict = WriteDict(names, entries, 4);
        const ByteSpan span(dict.data(), dict.size());
        ASSERT_EQ(Emu3dDictCount(span), static_cast<u32>(n));
        for (int i = 0; i < n; ++i) {
            const Name16 name = MakeName16(names[i].c_str());
            EXPECT_EQ(Emu3dDictFind(span, &name), i) << names[i];
            EXPECT_EQ(Emu3dDictGetEntry(span, i).data[0], i);
        }
        // The absent names include the empty one and the bare prefix that all stored names begin
        // with, so a partial match would show up here.
        for (const char* absent : {"", "name_", "zzz", "name_1000"}) {
            const Name16 name = MakeName16(absent);
            EXPECT_EQ(Emu3dDictFind(span, &name), -1) << absent;
        }
        // n is one past the last index: the name comes back null and the entry as an empty span.
        EXPECT_EQ(Emu3dDictGetName(span, n), nullptr);
        EXPECT_EQ(Emu3dDictGetEntry(span, n).size, 0u);
    }
}

TEST(Dict3dTest, DamagedTreeLinksAreRefused)
{
    const std::vector<u8> good = WriteDict({"a", "b", "c"}, {}, 4);
    // Sixteen bytes from offset 8 are damaged one at a time with five values each. The search may
    // lose "b" or still find it at index 1, but it must end and must not report another entry.
    for (std::size_t i = 8; i < 8 + 16; ++i) {
        for (u8 v : {0, 3, 4, 200, 255}) {
            std::vector<u8> bad = good;
            bad[i] = v;
            const Name16 name = MakeName16("b");
            const s32 r = Emu3dDictFind(ByteSpan(bad.data(), bad.size()), &name);
            EXPECT_TRUE(r == -1 || r == 1);
        }
    }
    // Truncated: never read beyond the span.
    for (std::size_t len = 0; len < good.size(); ++len) {
        // Each cut is a separate allocation. A shorter span over `good` would hide an overrun,
        // since the bytes behind it would still be there to read.
        std::vector<u8> cut(good.begin(), good.begin() + len);
        const Name16 name = MakeName16("c");
        const s32 r = Emu3dDictFind(ByteSpan(cut.data(), cut.size()), &name);
        EXPECT_TRUE(r == -1 || r == 2);
    }
}

// Opens a file with two models, "second" being a renamed copy of the quad, so both ask for the
// same texture and can share its record.
class ModelRes3dTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TexDesc tex = QuadTexture();
        ModelDesc second = TexturedQuad();
        second.name = "second";
        bytes = WriteResFile({TexturedQuad(), second}, &tex);
        file = Emu3dOpenFile(bytes.data(), bytes.size(), "quad.bmd");
        ASSERT_NE(file, nullptr);
        model = Emu3dGetMdlByIdx(file, 0);
        ASSERT_TRUE(model);
        tex3d = NNS_G3dGetTex(file);
        ASSERT_TRUE(tex3d);
        // The key has to be attached before a test binds, because the records that materials refer
        // to hang on it.
        key = NNS_GfdAllocLnkTexVram(Emu3dTexGetRequiredSize(tex3d), false, 0);
        Emu3dTexSetTexKey(tex3d, key, nullptr);
    }
    // Materials let go first, which leaves the key as last holder. The key is taken back from the
    // texture, not from the `key` member: a test may have detached and freed that one already, and
    // it would then be freed twice. Freeing a null key does nothing.
    void TearDown() override
    {
        Emu3dReleaseMdlSet(Emu3dGetMdlSet(file));
        TexVramKey* k = nullptr;
        TexVramKey* k4 = nullptr;
        Emu3dTexReleaseTexKey(tex3d, &k, &k4);
        NNS_GfdFreeTexVram(k);
        Emu3dCloseFile(file);
    }
    std::vector<u8> bytes;
    G3dFile* file = nullptr;
    G3dModel model;
    G3dTex tex3d;
    TexVramKey* key = nullptr;
};

TEST_F(ModelRes3dTest, FindsModelsMaterialsAndSizes)
{
    const G3dModelSet set = Emu3dGetMdlSet(file);
    EXPECT_EQ(Emu3dMdlSetCount(set), 2u);
    const Name16 second = MakeName16("second");
    EXPECT_EQ(Emu3dMdlSetFindByName(set, &second), 1);
    // The start value 5 is neither expected result, so the checks prove that the call writes `out`
    // both on success and on failure.
    s32 out = 5;
    EXPECT_EQ(Emu3dFindMatByName(model, &out, "quad_mat"), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(Emu3dFindMatByName(model, &out, "nothing"), -1);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(Emu3dTexGetRequiredSize(tex3d), 1u);
    // Sixteen colours of two bytes each make 32.
    EXPECT_EQ(Emu3dPlttGetRequiredSize(tex3d), 32u);
    EXPECT_EQ(Emu3dTex4x4GetRequiredSize(tex3d), 0u);
    // With two models the valid indices are 0 and 1; 2 yields an empty model.
    EXPECT_FALSE(Emu3dGetMdlByIdx(file, 2));
    EXPECT_EQ(Emu3dGetMdlInfo(model).data[3], 1);  // node count at +23
}

TEST_F(ModelRes3dTest, BindingDecodesOnceAndCountsReferences)
{
    // The cache is shared by the whole process, so counts are compared with this baseline and not
    // with zero.
    const u32 live = TexCacheLiveCount();
    EXPECT_TRUE(NNS_G3dBindMdlTex(model, tex3d));
    TexRecord* rec = Emu3dMdlGetBoundTex(model, 0);
    ASSERT_NE(rec, nullptr);
    EXPECT_NE(rec->slot, 0u);
    EXPECT_EQ(rec->format, 3u);
    EXPECT_EQ(rec->refCount, 2u);  // the key's and the material's
    EXPECT_EQ(TexCacheLiveCount(), live + 1);
    const TexSlot* slot = TexCacheGetSlot(rec->slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->width, 8u);
    EXPECT_EQ(slot->pixels[0], 248);  // left texel red (c << 3)
    // Pixels are four bytes, red first: 7 * 4 + 1 = 29 is the green channel of the eighth texel in
    // the top row. Full five-bit green is 31 << 3 = 248.
    EXPECT_EQ(slot->pixels[7 * 4 + 1], 248);  // right texel green

    // Binding again: the material drops its old record before it takes the same one.
    EXPECT_TRUE(NNS_G3dBindMdlTex(model, tex3d));
    EXPECT_EQ(rec->refCount, 2u);
    EXPECT_EQ(TexCacheLiveCount(), live + 1);

    // The second model shares the record.
    EXPECT_TRUE(NNS_G3dBindMdlSet(Emu3dGetMdlSet(file), tex3d));
    // The three holders are the key and one material in each model. Binding the set also rebinds
    // the first model, which adds nothing to the count.
    EXPECT_EQ(rec->refCount, 3u);

    Emu3dReleaseMdlTex(model);
    EXPECT_EQ(Emu3dMdlGetBoundTex(model, 0), nullptr);
    // `rec` can still be read after the material let go, because the key keeps the record alive.
    EXPECT_EQ(rec->refCount, 2u);
    Emu3dReleaseMdlSet(Emu3dGetMdlSet(file));
    EXPECT_EQ(rec->refCount, 1u);

    // Freeing the key drops the last reference: the texture goes.
    TexVramKey* k = nullptr;
    TexVramKey* k4 = nullptr;
    Emu3dTexReleaseTexKey(tex3d, &k, &k4);
    EXPECT_EQ(k, key);
    // `rec` must not be read after this call, so only the cache's live count is checked.
    NNS_GfdFreeTexVram(k);
    EXPECT_EQ(TexCacheLiveCount(), live);
}

TEST_F(ModelRes3dTest, PaletteTextureWithoutItsPaletteStaysUndecodedButBound)
{
    TexDesc tex = QuadTexture();
    // Only the palette in the texture block is renamed. The model still asks for the old name, so
    // its texture is found and its palette is not.
    tex.palettes[0].name = "other_pl";
    std::vector<u8> other = WriteResFile({TexturedQuad()}, &tex);
    G3dFile* f = Emu3dOpenFile(other.data(), other.size(), "other.bmd");
    ASSERT_NE(f, nullptr);
    const G3dModel m = Emu3dGetMdlByIdx(f, 0);
    const G3dTex t = NNS_G3dGetTex(f);
    TexVramKey* k = NNS_GfdAllocLnkTexVram(1, false, 0);
    Emu3dTexSetTexKey(t, k, nullptr);
    EXPECT_TRUE(NNS_G3dBindMdlTex(m, t));
    TexRecord* rec = Emu3dMdlGetBoundTex(m, 0);
    ASSERT_NE(rec, nullptr);
    // Slot 0 means that no decoded texture exists, yet the material still holds its reference on
    // the record.
    EXPECT_EQ(rec->slot, 0u);
    EXPECT_EQ(rec->refCount, 2u);
    Emu3dReleaseMdlTex(m);
    NNS_GfdFreeTexVram(k);
    Emu3dCloseFile(f);
}

TEST_F(ModelRes3dTest, BindByNameAndPaletteReplacement)
{
    const Name16 wrong = MakeName16("nope");
    // A name that matches no texture link leaves the material unbound.
    Emu3dBindMdlTexByName(model, tex3d, &wrong);
    EXPECT_EQ(Emu3dMdlGetBoundTex(model, 0), nullptr);
    const Name16 right = MakeName16("checker");
    Emu3dBindMdlTexByName(model, tex3d, &right);
    TexRecord* rec = Emu3dMdlGetBoundTex(model, 0);
    ASSERT_NE(rec, nullptr);
    // A new palette: index 1 blue.
    std::vector<u8> palette(32, 0);
    palette[2] = 0x00;
    // The two bytes form 0x7C00, low byte first: the five blue bits are set, red and green are
    // clear. Decoded, that is 0 in channel 0 and 31 << 3 = 248 in channel 2.
    palette[3] = 0x7C;
    // The replacement decodes again into the record the material already holds, so the binding and
    // the count of 2 stay as they were.
    Emu3dReplaceMdlTex(tex3d, model, ByteSpan(palette.data(), palette.size()));
    ASSERT_NE(rec->slot, 0u);
    const TexSlot* slot = TexCacheGetSlot(rec->slot);
    EXPECT_EQ(slot->pixels[0], 0);
    EXPECT_EQ(slot->pixels[2], 248);
    EXPECT_EQ(rec->refCount, 2u);
    // Binding the file's own palette brings red back, which shows that the replacement did not
    // overwrite the palette in the file.
    NNS_G3dBindMdlPltt(model, tex3d);
    // The slot is read from the record again, since a new decode need not keep the old slot
    // number.
    EXPECT_EQ(TexCacheGetSlot(rec->slot)->pixels[0], 248);
}

TEST(TexBinding3dTest, DirectColourNeedsNoPaletteAndSingleTextureBinds)
{
    TexDesc tex;
    TexImage img;
    img.name = "direct";
    // The format sits from bit 26 up. The size bits stay zero, which selects the smallest texture,
    // 8 x 8, hence the 64 texels below.
    img.param = 7u << 26;  // direct colour, 8 x 8
    for (int i = 0; i < 64; ++i) {
        // Low byte first, the pair is 0x801F: red 31 becomes 248, and bit 15 becomes alpha 255.
        img.texels.push_back(0x1F);  // red, alpha bit set
        img.texels.push_back(0x80);
    }
    tex.textures.push_back(img);
    ModelDesc m = TexturedQuad();
    // Material 0 is pointed at the new texture, and the palette links are dropped so that the bind
    // has no palette to look for.
    m.texLinks = {{"direct", {0}}};
    m.plttLinks.clear();
    std::vector<u8> bytes = WriteResFile({m}, &tex);
    G3dFile* f = Emu3dOpenFile(bytes.data(), bytes.size(), "direct.bmd");
    ASSERT_NE(f, nullptr);
    const G3dModel model = Emu3dGetMdlByIdx(f, 0);
    const G3dTex t = NNS_G3dGetTex(f);
    TexVramKey* k = NNS_GfdAllocLnkTexVram(1, false, 0);
    Emu3dTexSetTexKey(t, k, nullptr);
    NNS_G3dBindMdlTex(model, t);
    TexRecord* rec = Emu3dMdlGetBoundTex(model, 0);
    ASSERT_NE(rec, nullptr);
    ASSERT_NE(rec->slot, 0u);
    EXPECT_EQ(rec->format, 7u);
    EXPECT_EQ(TexCacheGetSlot(rec->slot)->pixels[0], 248);
    EXPECT_EQ(TexCacheGetSlot(rec->slot)->pixels[3], 255);
    Emu3dReleaseMdlTex(model);
    NNS_GfdFreeTexVram(k);
    Emu3dCloseFile(f);

    // One texture and one palette in the model's own file: decoded once into the first record.
    const TexDesc quadTex = QuadTexture();
    std::vector<u8> quad = WriteResFile({TexturedQuad()}, &quadTex);
    G3dFile* g = Emu3dOpenFile(quad.data(), quad.size(), "single.bmd");
    const G3dModel qm = Emu3dGetMdlByIdx(g, 0);
    const G3dTex qt = NNS_G3dGetTex(g);
    TexVramKey* qk = NNS_GfdAllocLnkTexVram(1, false, 0);
    Emu3dTexSetTexKey(qt, qk, nullptr);
    Emu3dBindSingleTex(qm);
    ASSERT_NE(qk->records, nullptr);
    const u32 slot = qk->records[0]->slot;
    EXPECT_NE(slot, 0u);
    Emu3dBindSingleTex(qm);  // once only
    EXPECT_EQ(qk->records[0]->slot, slot);
    NNS_GfdFreeTexVram(qk);
    Emu3dCloseFile(g);
}

TEST(TexKey3dTest, UnusedKeyFreesOnlyItself)
{
    // A key that was never attached to a texture has no records to release.
    TexVramKey* k = NNS_GfdAllocLnkTexVram(0, true, 0);
    EXPECT_EQ(k->is4x4, 1u);
    EXPECT_EQ(NNS_GfdFreeTexVram(k), 0);
    EXPECT_EQ(NNS_GfdFreeTexVram(nullptr), 0);
}

TEST_F(ModelRes3dTest, RenderObjectListsByCategory)
{
    RenderObj obj;
    Emu3dRenderObjInit(&obj, model);
    EXPECT_EQ(Emu3dRenderObjGetModel(&obj).offset, model.offset);
    // Byte 0 is the category and bytes 4 and 5 of the joint data are the frame count, low byte
    // first: 10, reported as 10 << 12 = 40960 in fixed point. 'X' is no known category.
    const u8 j[8] = {'J', 0, 0x41, 0x43, 10, 0, 1, 0}, m[8] = {'M', 0, 0x41, 0x4D}, v[8] = {'V'}, x[8] = {'X'};
    AnmObj a, b, c, d, e;
    Emu3dAnmObjInit(&a, ByteSpan(j, 8), model, tex3d);
    Emu3dAnmObjInit(&b, ByteSpan(j, 8), model, tex3d);
    Emu3dAnmObjInit(&c, ByteSpan(m, 8), model, tex3d);
    Emu3dAnmObjInit(&d, ByteSpan(v, 8), model, tex3d);
    Emu3dAnmObjInit(&e, ByteSpan(x, 8), model, tex3d);
    // The ratio starts at 4096, which is 1.0 in fixed point.
    EXPECT_EQ(a.ratio, 4096);
    EXPECT_EQ(Emu3dAnmObjGetNumFrame(&a), 10 << 12);
    // Both joint animations go to one list, so b, added after a, ends up in front of it. The
    // unknown category joins no list, and null is ignored.
    for (AnmObj* p : {&a, &b, &c, &d, &e}) Emu3dRenderObjAddAnmObj(&obj, p);
    Emu3dRenderObjAddAnmObj(&obj, nullptr);
    EXPECT_EQ(obj.jntAnm, &b);  // pushed at the head
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(obj.matAnm, &c);
    EXPECT_EQ(obj.visAnm, &d);
    EXPECT_EQ(e.next, nullptr);
    // Removing the head makes the next animation the head; removing one that was never listed
    // changes nothing.
    Emu3dRenderObjRemoveAnmObj(&obj, &b);
    EXPECT_EQ(obj.jntAnm, &a);
    Emu3dRenderObjRemoveAnmObj(&obj, &e);
    EXPECT_EQ(obj.jntAnm, &a);

    Emu3dRenderObjSetFlag(&obj, 5);
    Emu3dRenderObjResetFlag(&obj, 1);
    // 5 sets bits 0 and 2, and resetting 1 clears bit 0, which leaves 4.
    EXPECT_EQ(obj.flags, 4u);
    RenderCallbackContext ctx;
    Emu3dSetRenderHook(&ctx, [](RenderCallbackContext*) {}, 4, 1);
    EXPECT_NE(ctx.hooks[4], nullptr);
    Emu3dSetRenderHook(&ctx, nullptr, 200, 1);  // out of the table: ignored
    std::size_t size = 0;
    u8* buf = Emu3dAllocJointBuffer(model, &size);
    // The model has a single node, so the buffer holds one joint result.
    EXPECT_EQ(size, kJointResultBytes);
    // The caller owns the buffer and frees it with delete[].
    delete[] buf;
}

TEST_F(ModelRes3dTest, MaterialSettersChangeTheResource)
{
    Emu3dMdlSetMatAlpha(model, 0, 20);
    EXPECT_EQ(Emu3dMdlGetMatAlpha(model, 0), 20u);
    Emu3dMdlSetMdlLightEnableFlagAll(model, 5);
    EXPECT_EQ(Emu3dMdlGetMatLightEnableFlag(model, 0), 5u);
    Emu3dMdlSetMatPolygonMode(model, 0, 2);
    Emu3dMdlSetMatCullMode(model, 0, 1);
    Emu3dMdlSetMatPolygonID(model, 0, 63);
    Emu3dMdlSetMdlFogEnableFlagAll(model, 7);
    Emu3dMdlSetMatXLDepthUpdate(model, 0, 1);
    const G3dPart rec = Emu3dMdlGetMaterial(model, 0);
    u32 attr = 0;
    rec.bytes().readU32(12, attr);
    // Each setter fills its own field: light 5 from bit 0, mode 2 from bit 4, cull 1 from bit 6,
    // depth update at bit 11, fog at bit 15, alpha 20 from bit 16, polygon ID 63 from bit 24.
    // Together that is 0x3F148865. The fog value 7 is stored as a single bit and does not spill
    // into alpha.
    EXPECT_EQ(attr, 5u | (2u << 4) | (1u << 6) | (1u << 11) | (1u << 15) | (20u << 16) | (63u << 24));
    Emu3dMdlSetMdlDiffAll(model, 0x1111);
    Emu3dMdlSetMdlAmbAll(model, 0x2222);
    Emu3dMdlSetMdlEmiAll(model, 0x3333);
    u32 w = 0;
    rec.bytes().readU32(4, w);
    // Diffuse and ambient share one word, diffuse in the low half, so setting one must keep the
    // other.
    EXPECT_EQ(w, 0x22221111u);
    rec.bytes().readU32(8, w);
    EXPECT_EQ(w >> 16, 0x3333u);
    Emu3dMdlClearPolygonModeMaskAll(model);
    rec.bytes().readU32(16, w);
    // 0x30 covers bits 4 and 5, the place the polygon mode takes in the attribute word above.
    EXPECT_EQ(w & 0x30, 0u);
    Emu3dMdlSetPolygonModeMaskAll(model);
    rec.bytes().readU32(16, w);
    EXPECT_EQ(w & 0x30, 0x30u);
    // Out of range: ignored.
    Emu3dMdlSetMatAlpha(model, 9, 3);
    // Reading a material that does not exist gives 0, so the ignored write of 3 left no trace.
    EXPECT_EQ(Emu3dMdlGetMatAlpha(model, 9), 0u);
}

TEST(ResFile3dTest, RefusesBadHeadersAndOffsets)
{
    EXPECT_EQ(Emu3dOpenFile(nullptr, 0, "x"), nullptr);
    std::vector<u8> small(12, 0);
    EXPECT_EQ(Emu3dOpenFile(small.data(), small.size(), "x"), nullptr);
    const TexDesc tex = QuadTexture();
    std::vector<u8> good = WriteResFile({TexturedQuad()}, &tex);
    std::vector<u8> bad = good;
    bad[16] = 0xF0;  // first block offset past the end
    // With the byte before it this makes the low half of the offset 0xFFF0, or 65520.
    bad[17] = 0xFF;
    EXPECT_EQ(Emu3dOpenFile(bad.data(), bad.size(), "x"), nullptr);
    // Starting again from the good file keeps each refusal tied to a single damaged field.
    bad = good;
    bad[14] = 200;  // more blocks than the table holds
    EXPECT_EQ(Emu3dOpenFile(bad.data(), bad.size(), "x"), nullptr);
}

}  // namespace
