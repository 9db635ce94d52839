// Model sets, models and texture sets: loading, the texture reference list, borrowing
// textures through ITexture, divided uploads and the cut of the image bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nitro/gfx2d/tex_cache.h"
#include "system/ds/device/system/ds_blank_task.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"
#include "tests/system/ds/sys3d/model/model_fixture.h"

namespace {

using namespace ds::sys3d;
using fixture_sys3d::Word;

// The colour of texel (x, 0) of the texture bound to material 0.
u8 BoundRed(const G3dModel& m, u32 x)
{
    // Each texel takes four bytes, so red sits at 4 * x. A model with nothing bound also gives 0,
    // so a zero here doesn't prove that a texture is bound.
    const TexRecord* r = Emu3dMdlGetBoundTex(m, 0);
    const TexSlot* s = r ? TexCacheGetSlot(r->slot) : nullptr;
    return s ? s->pixels[4 * x] : 0;
}
// Blue is the third byte of a texel: for x = 1 this reads byte 6.
u8 BoundBlue(const G3dModel& m, u32 x)
{
    const TexRecord* r = Emu3dMdlGetBoundTex(m, 0);
    const TexSlot* s = r ? TexCacheGetSlot(r->slot) : nullptr;
    return s ? s->pixels[4 * x + 2] : 0;
}

TEST(ModelSetTest, LoadKeepsTheOffsetAndBindsTheModelsOwnTexture)
{
    std::vector<u8> file = fixture_sys3d::QuadSet();
    // The counts are compared with this starting value, since the cache is shared by the whole
    // process and need not be empty here.
    const u32 live = TexCacheLiveCount();
    testing::internal::CaptureStdout();
    CModelSet set;
    set.load(file.data(), file.size(), "quad.nmdp");
    const std::string out = testing::internal::GetCapturedStdout();
    // Loading prints one 50-character bar under each label. The capture both checks this text and
    // keeps it off the test's console.
    EXPECT_NE(out.find("[Befor]" + std::string(50, '$') + "\n[After]" + std::string(50, '$') + "\n"),
              std::string::npos);
    EXPECT_EQ(set.flags(), 1u);
    EXPECT_EQ(set.current(), 0);
    EXPECT_EQ(set.modelCount(), 1u);
    // load writes into the caller's buffer, so the bytes must be writable and must stay alive
    // while the set uses them.
    EXPECT_EQ(Word(file, 20) & 1, 1u);  // converted flag set
    // Because the field isn't replaced by an address, the same bytes can be loaded a second time
    // below.
    EXPECT_EQ(Word(file, 28), 32u);     // the offset stays an offset
    ASSERT_TRUE(set.getModelResource());
    EXPECT_TRUE(set.hasTexture());
    EXPECT_EQ(TexRefCount(Emu3dGetMdlSet(set.resourceFile())), 1u);
    // The checker's left half is red (index 1), its right half green.
    EXPECT_EQ(BoundRed(set.getModelResource(), 0), 31 << 3);
    EXPECT_EQ(TexCacheLiveCount(), live + 1);

    // After a release the index is -1, as 0 is a valid model, and both the cached texture and the
    // reference node are gone.
    set.release();
    EXPECT_EQ(set.flags(), 0u);
    EXPECT_EQ(set.current(), -1);
    EXPECT_EQ(set.modelCount(), 0u);
    EXPECT_EQ(TexCacheLiveCount(), live);
    EXPECT_EQ(TexRefNodeCount(), 0u);

    // Loading the same bytes again (flag already set) works the same.
    testing::internal::CaptureStdout();
    set.load(file.data(), file.size());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(set.getModelResource());
    set.release();
}

// A count of zero is a valid file: load returns normally, there is no model to fetch and no image
// to release, and release may still be called.
TEST(ModelSetTest, ModelCountZeroLoadsNothing)
{
    std::vector<u8> file = fixture_sys3d::QuadSet(0);
    CModelSet set;
    set.load(file.data(), file.size());
    EXPECT_EQ(set.modelCount(), 0u);
    EXPECT_FALSE(set.getModelResource());
    EXPECT_FALSE(set.releaseTexResource());
    set.release();
}

TEST(ModelSetTest, BoundingBoxComesFromTheModelInfo)
{
    std::vector<u8> file = fixture_sys3d::QuadSet(1, false);
    // The box fields of the model info (model +44..+59), written into the resource.
    CModelSet probe;
    // A first load only finds where the model lies in the file. The subtraction works because the
    // model's bytes point into this buffer and not into a copy.
    probe.load(file.data(), file.size());
    const std::size_t model = static_cast<std::size_t>(probe.getModelResource().bytes().data - file.data());
    probe.release();
    const s16 box[6] = {-10, 20, -30, 40, 50, 60};
    // Six 16-bit values fill bytes 44 to 55 and the 32-bit scale follows at 56. The checks below
    // read entries 0, 2 and 5, so a swapped or shifted field would show.
    std::memcpy(file.data() + model + 44, box, sizeof box);
    const u32 scale = 0x3000;
    std::memcpy(file.data() + model + 56, &scale, 4);
    CModelSet set;
    set.load(file.data(), file.size());
    const ModelBox& b = set.getModel().box;
    EXPECT_EQ(b.x, -10);
    EXPECT_EQ(b.z, -30);
    EXPECT_EQ(b.depth, 60);
    EXPECT_EQ(b.scale, 0x3000);
    // The file was built without a texture block, so the box is read from a model that has no
    // texture of its own.
    EXPECT_FALSE(set.hasTexture());
}

TEST(ModelSetTest, ModelsSharingAFileShareOneReference)
{
    const gfx3dtool::TexDesc tex = fixture3d::QuadTexture();
    std::vector<u8> res = gfx3dtool::WriteResFile({fixture3d::TexturedQuad()}, &tex);
    G3dFile* file = Emu3dOpenFile(res.data(), res.size(), "shared");
    // Taken after the file is opened and before either load, so the final comparison covers just
    // what the two models add.
    const u32 live = TexCacheLiveCount();
    CModel a, b;
    testing::internal::CaptureStdout();
    a.load(file, 0);
    b.load(file, 0);
    testing::internal::GetCapturedStdout();
    const G3dModelSet set = Emu3dGetMdlSet(file);
    // The second load raises the count of the existing node instead of adding another: two
    // references, one node.
    EXPECT_EQ(TexRefCount(set), 2u);
    EXPECT_EQ(TexRefNodeCount(), 1u);
    a.release();
    EXPECT_EQ(TexRefCount(set), 1u);
    EXPECT_NE(Emu3dMdlGetBoundTex(b.model, 0), nullptr);  // the set keeps its textures
    EXPECT_EQ(BoundRed(b.model, 0), 31 << 3);
    // The last reference removes the node and unbinds the textures; the earlier release only took
    // the count from 2 to 1.
    b.release();
    EXPECT_EQ(TexRefNodeCount(), 0u);
    EXPECT_EQ(Emu3dMdlGetBoundTex(Emu3dGetMdlByIdx(file, 0), 0), nullptr);
    EXPECT_EQ(TexCacheLiveCount(), live);  // no texture left behind by either model's keys
    // The file is closed last, since both models and the set handle refer to it.
    Emu3dCloseFile(file);
}

// Records the texture interface calls.
struct Recorder : ITexture {
    // Only the bind calls are recorded. The release overrides stay empty, so the expected lists
    // below needn't allow for releases.
    std::vector<std::string> calls;
    void bindMdlSet(const G3dModelSet&) override { calls.push_back("bindMdlSet"); }
    void bind(const G3dModel&) override { calls.push_back("bind"); }
    void bindTex(const G3dModel&) override { calls.push_back("bindTex"); }
    void bindPltt(const G3dModel&) override { calls.push_back("bindPltt"); }
    void bindTexByName(const G3dModel&, const char* n) override { calls.push_back(std::string("bindTexByName ") + n); }
    void bindPlttByName(const G3dModel&, const char* n) override { calls.push_back(std::string("bindPlttByName ") + n); }
    void releaseMdlSet(const G3dModelSet&) override {}
    void release(const G3dModel&) override {}
    void releaseTex(const G3dModel&) override {}
    void releasePltt(const G3dModel&) override {}
    void releaseTexByName(const G3dModel&, const char*) override {}
    void releasePlttByName(const G3dModel&, const char*) override {}
};

TEST(ModelSetTest, ForwardersReachTheInterfaceUntilTheImageIsReleased)
{
    std::vector<u8> file = fixture_sys3d::QuadSet();
    CModelSet set;
    testing::internal::CaptureStdout();
    set.load(file.data(), file.size());
    testing::internal::GetCapturedStdout();
    Recorder r;
    // Recorder binds nothing itself, so whatever is bound after these calls was left by the set
    // and not by the interface.
    set.bindTex(&r);
    set.bindPltt(&r);
    set.bindMdlSet(&r);
    set.bindTexByName(&r, "checker");
    set.bindPlttByName(&r, "checker_pl");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"bindTex", "bindPltt", "bindMdlSet", "bindTexByName checker",
                                                 "bindPlttByName checker_pl"}));
    // bindTex released the model's own textures first.
    EXPECT_EQ(Emu3dMdlGetBoundTex(set.getModelResource(), 0), nullptr);

    // The model's own texture has to be bound again here, or the check after the image release
    // would start from an unbound material.
    set.getModel().rebindTexture();
    EXPECT_NE(Emu3dMdlGetBoundTex(set.getModelResource(), 0), nullptr);
    EXPECT_TRUE(set.releaseTexResource());
    // Bit 0 says loaded and bit 1 says image released, which gives 3. The second request finds bit
    // 1 set and returns false.
    EXPECT_EQ(set.flags(), 3u);
    EXPECT_FALSE(set.releaseTexResource());
    EXPECT_NE(Emu3dMdlGetBoundTex(set.getModelResource(), 0), nullptr);  // rebound to its own block
    r.calls.clear();
    // Once the image is released the forwarders return without calling the interface, and the
    // texture already bound stays where it is.
    set.bindTex(&r);
    set.bindMdlSet(&r);
    set.releaseMdlSetTextures();
    EXPECT_TRUE(r.calls.empty());
    EXPECT_NE(Emu3dMdlGetBoundTex(set.getModelResource(), 0), nullptr);
}

TEST(ModelTextureTest, ModelsBorrowTexturesFromATextureSet)
{
    std::vector<u8> file = fixture_sys3d::QuadSet();
    std::vector<u8> texFile = fixture_sys3d::TextureSet();
    EXPECT_TRUE(CModelTexture::isTextureSet(texFile.data(), texFile.size()));
    EXPECT_FALSE(CModelTexture::isTextureSet(file.data(), file.size()));
    testing::internal::CaptureStdout();
    CModelSet set;
    set.load(file.data(), file.size());
    CModelTexture tex;
    // With false the upload is finished when setup returns, so the uploaded flag is set at once;
    // with true the work is queued in TexDivideLoader.
    tex.setup(texFile.data(), texFile.size(), false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tex.flags(), CModelTexture::FLAG_UPLOADED);
    EXPECT_EQ(tex.texSize(), 1u);   // one texture
    EXPECT_EQ(tex.plttSize(), 32u); // 16 colours

    const G3dModel& m = set.getModelResource();
    EXPECT_EQ(BoundRed(m, 0), 31 << 3);
    set.bindTex(&tex);
    // Texel 0 uses palette entry 1, which is 0x7C00 in the borrowed set: blue 31 and red 0.
    // Widened to eight bits, blue is 31 << 3 = 248.
    EXPECT_EQ(BoundBlue(m, 0), 31 << 3);  // the borrowed checker is blue and yellow
    EXPECT_EQ(BoundRed(m, 0), 0);
    set.bindMdlSet(&tex);
    EXPECT_EQ(BoundBlue(m, 0), 31 << 3);
    // Back to the model's own red texture, so that the next bind has a visible change to make.
    set.getModel().rebindTexture();
    EXPECT_EQ(BoundRed(m, 0), 31 << 3);
    set.bindTexByName(&tex, "checker");
    EXPECT_EQ(BoundBlue(m, 0), 31 << 3);
    set.getModel().rebindTexture();
    // Unlike bindTex, a bind by name must not release the model's own textures first, or a name
    // that isn't found would leave the material bare.
    set.bindTexByName(&tex, "other");  // no texture of that name: the bound one stays
    EXPECT_EQ(BoundRed(m, 0), 31 << 3);
    tex.bind(m);
    EXPECT_EQ(BoundBlue(m, 0), 31 << 3);
    tex.release(m);
    EXPECT_EQ(Emu3dMdlGetBoundTex(m, 0), nullptr);
    // Released textures stay decoded while their key lives; the set is given back last.
    set.release();
    tex.release();
    EXPECT_FALSE(tex.isSetUp());
}

// Through the texture interface: a release by name takes only the textures of that name, the
// model-set release takes every model's, and the palette operations do nothing here.
TEST(ModelTextureTest, NamedAndWholeSetReleases)
{
    std::vector<u8> file = fixture_sys3d::QuadSet();
    std::vector<u8> texFile = fixture_sys3d::TextureSet();
    testing::internal::CaptureStdout();
    CModelSet set;
    set.load(file.data(), file.size());
    CModelTexture tex;
    tex.setup(texFile.data(), texFile.size(), false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tex.tex4x4Size(), 0u) << "the set holds no 4x4 texture";
    ITexture& it = tex;
    const G3dModel& m = set.getModelResource();

    set.bindTex(&tex);
    ASSERT_EQ(BoundBlue(m, 0), 31 << 3);
    it.bindPlttByName(m, "checker_pl");
    it.releasePlttByName(m, "checker_pl");
    EXPECT_EQ(BoundBlue(m, 0), 31 << 3) << "palettes are never bound apart from their textures";
    it.releaseTexByName(m, "other");
    EXPECT_EQ(BoundBlue(m, 0), 31 << 3) << "no texture of that name";
    it.releaseTexByName(m, "checker");
    EXPECT_EQ(Emu3dMdlGetBoundTex(m, 0), nullptr);

    // The release by name left the material unbound, so it is bound again to give the whole-set
    // release something to remove.
    set.bindTex(&tex);
    ASSERT_NE(Emu3dMdlGetBoundTex(m, 0), nullptr);
    // This call takes the model set of the file and not one model, so it must reach the material
    // through the set.
    it.releaseMdlSet(Emu3dGetMdlSet(set.getModel().modelFile));
    EXPECT_EQ(Emu3dMdlGetBoundTex(m, 0), nullptr);
    set.release();
    tex.release();
}

TEST(ModelTextureTest, SecondSetupOnlyPrints)
{
    std::vector<u8> texFile = fixture_sys3d::TextureSet();
    // The other set has the red and green palette and its own buffer, so taking it by mistake
    // would change the data address compared below.
    std::vector<u8> other = fixture_sys3d::TextureSet(fixture3d::QuadTexture());
    CModelTexture tex;
    testing::internal::CaptureStdout();
    tex.setup(texFile.data(), texFile.size(), false);
    testing::internal::GetCapturedStdout();
    const G3dTex before = tex.texture();
    // A new capture starts here so that the exact comparison sees the second call's message
    // without the first upload's lines.
    testing::internal::CaptureStdout();
    tex.setup(other.data(), other.size(), false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CModelTexture has finished to setup already!!");
    EXPECT_EQ(tex.texture().bytes().data, before.bytes().data);
}

TEST(ModelTextureTest, DividedUploadAndAReleaseRequestedBeforeItEnds)
{
    std::vector<u8> texFile = fixture_sys3d::TextureSet();
    TexDivideLoader& loader = TexDivideLoader::instance();
    CModelTexture tex;
    testing::internal::CaptureStdout();
    tex.setup(texFile.data(), texFile.size(), true);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tex.flags(), 0u);
    EXPECT_EQ(loader.pieceCount(), 2u);  // texture image and palette
    // With pieces still queued the request is accepted but only noted in the flags; the release
    // itself waits for the upload to end.
    EXPECT_TRUE(tex.requestReleaseResource());
    EXPECT_EQ(tex.flags(), CModelTexture::FLAG_RELEASE_REQUESTED);
    // Each run uploads one of the two pieces here, so the image must outlive the first run and can
    // go after the second.
    ds::CBlankTask::runVBlankTasks();
    EXPECT_EQ(tex.flags() & CModelTexture::FLAG_IMAGE_RELEASED, 0u);  // not before the last piece
    ds::CBlankTask::runVBlankTasks();
    // 7 is the three flags together: uploaded, release requested and image released.
    EXPECT_EQ(tex.flags(), 7u);
    EXPECT_TRUE(loader.tdlIsEmpty());
    // Uploaded: a later request releases at once (and only once).
    EXPECT_TRUE(tex.requestReleaseResource());
    EXPECT_EQ(tex.flags(), 7u);
}

TEST(ModelTextureTest, ReleaseWhileQueuedIsNotCalledBack)
{
    std::vector<u8> texFile = fixture_sys3d::TextureSet();
    TexDivideLoader& loader = TexDivideLoader::instance();
    {
        CModelTexture tex;
        testing::internal::CaptureStdout();
        tex.setup(texFile.data(), texFile.size(), true);
        testing::internal::GetCapturedStdout();
    }
    // Destroying the texture leaves its pieces in the queue, so texFile is declared outside the
    // block to outlive the flush.
    EXPECT_EQ(loader.pieceCount(), 2u);
    loader.tdlFlush();  // would reach a destroyed handler otherwise (caught by the sanitizer)
    EXPECT_TRUE(loader.tdlIsEmpty());
}

TEST(ModelSetDeathTest, BadSetFilesStop)
{
    // Each case damages one field of a good file. The messages are regular expressions, hence the
    // escaped brackets and the alternative in the last one. The first value is stored as the bytes
    // "OMDP", one letter away from the real signature.
    struct Case {
        const char* what;
        std::size_t at;
        u32 value;
        const char* message;
    } cases[] = {
        {"signature", 0, 0x50444D4F, "Invalidate ModelCode NMDP!! \\(bad.nmdp\\)"},
        {"version", 4, 0x1001, "Invalidate ModelSet Version!! \\(bad.nmdp\\)"},
        {"count", 16, 2, "Registered Model MAX!!"},
        {"resource offset", 28, 0x7FFFFFFF, "bad 3D resource file in bad.nmdp"},
        {"resource bytes", 28, 36, "model not found|bad 3D resource file in bad.nmdp"},
    };
    for (const Case& c : cases) {
        // A fresh file for each case keeps one case's damage out of the next.
        std::vector<u8> file = fixture_sys3d::QuadSet();
        // The count is a single byte; a four-byte write would also overwrite bytes 17 to 19 and
        // test more than the count.
        if (c.at == 16)
            file[16] = static_cast<u8>(c.value);
        else
            std::memcpy(file.data() + c.at, &c.value, 4);
        // The statement runs in a child process, so the loader's exit ends the child and the loop
        // goes on.
        EXPECT_EXIT(
            {
                CModelSet set;
                set.load(file.data(), file.size(), "bad.nmdp");
            },
            ::testing::ExitedWithCode(1), c.message)
            << c.what;
    }
    // The signature is right but the file ends before the resource offset at byte 28, and it is
    // turned away with the same message as a wrong signature.
    std::vector<u8> tiny(20, 0);
    std::memcpy(tiny.data(), "NMDP", 4);
    EXPECT_EXIT(
        {
            CModelSet set;
            set.load(tiny.data(), tiny.size());
        },
        ::testing::ExitedWithCode(1), "Invalidate ModelCode NMDP!!");
}

TEST(ModelTextureDeathTest, TextureSetChecks)
{
    std::vector<u8> models = fixture_sys3d::QuadSet();
    EXPECT_EXIT(
        {
            CModelTexture t;
            t.setup(models.data(), models.size(), false);
        },
        ::testing::ExitedWithCode(1), "Invalidate Texture Data!!");
    // The flag value 4 marks this as a texture set, so it passes the first check and fails at the
    // next one, where the resource has no texture block.
    sys3dtool::NmdpDesc d;
    d.flags = 4;
    d.resourceFile = gfx3dtool::WriteResFile({fixture3d::TexturedQuad()}, nullptr);
    std::vector<u8> noTex = sys3dtool::WriteNmdp(d);
    EXPECT_EXIT(
        {
            CModelTexture t;
            t.setup(noTex.data(), noTex.size(), false);
        },
        ::testing::ExitedWithCode(1), "NNS_G3dGetTex Failed!!");
    // Using a texture before setup stops the program; the empty model is enough because the setup
    // check is the one that must answer.
    EXPECT_EXIT(
        {
            CModelTexture t;
            t.bindTex(G3dModel{});
        },
        ::testing::ExitedWithCode(1), "CModelTexture has not finished to setup!!");
}

// The recorder is a valid interface and the model was never loaded, so the missing model set is
// the only thing that can stop the bind.
TEST(ModelDeathTest, BindingWithoutAModelSetStops)
{
    EXPECT_EXIT(
        {
            CModel m;
            Recorder r;
            m.bindTex(&r);
        },
        ::testing::ExitedWithCode(1), "Not Found ModelSet Resource\\.");
}

}  // namespace
