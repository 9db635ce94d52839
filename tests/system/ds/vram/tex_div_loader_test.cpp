/*
 * Checks the queue that cuts texture and palette uploads into pieces of at most 32768 bytes and
 * moves one piece per vertical blank. A request returns an id, or -1 when its pieces do not all
 * fit among the 128 places, and its handler is told after its last piece. The loader is on the
 * blank task list only while pieces wait, and cancelling or flushing takes it off again. Later
 * tests queue whole texture blocks, where one handler covers several requests, and the last ones
 * set up and release the video memory managers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "system/ds/device/system/ds_blank_task.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "system/ds/vram/ds_vram.h"
#include "tools/gfx3d/gfx3d_writer.h"

namespace {

// Keeps the ids in the order of the calls, so a test sees both how often and in what order
// handlers were told.
struct Recorder : TexDivideLoader::Handler {
    std::vector<u32> ids;
    void onTransferred(u32 id) override { ids.push_back(id); }
};

class TexDivideLoaderTest : public ::testing::Test {
protected:
    // Cancelling also takes the loader off the blank task list, which must not keep a loader that
    // is about to be destroyed.
    void TearDown() override { loader.tdlCancelAll(); }
    // A new loader for each test, so the ids start at 10000 again.
    TexDivideLoader loader;
    u8 data[0x40000] = {};
};

// Runs vertical blanks until the queue is empty; returns how many it took.
int Drain(TexDivideLoader& l)
{
    int n = 0;
    // A full queue needs 128 blanks, so the limit of 1000 is reached only if the queue never
    // empties, and then the test fails instead of hanging.
    while (!l.tdlIsEmpty() && n < 1000) {
        ds::CBlankTask::runVBlankTasks();
        ++n;
    }
    return n;
}

TEST_F(TexDivideLoaderTest, IdsStartAt10000AndKeepCounting)
{
    EXPECT_EQ(loader.nextRequestId(), 10000u);
    EXPECT_EQ(loader.tdlLoadTexRequest(data, 0, 16, nullptr), 10000);
    EXPECT_EQ(loader.tdlLoadPlttRequest(data, 0, 32, nullptr), 10001);
    loader.tdlCancelAll();
    // A request of size 0 succeeds and uses up an id, but it queues nothing and so does not put
    // the loader on the blank list.
    EXPECT_EQ(loader.tdlLoadTexRequest(data, 0, 0, nullptr), 10002);  // no piece, still an id
    EXPECT_TRUE(loader.tdlIsEmpty());
    EXPECT_FALSE(loader.isRegistered());
}

TEST_F(TexDivideLoaderTest, LargeTextureIsCutAndTheHandlerFollowsTheLastPiece)
{
    Recorder r;
    // 65537 is 2 * 32768 + 1, so a third piece of one byte is needed. Source and destination both
    // advance by 32768 per piece.
    const s32 id = loader.tdlLoadTexRequest(data, 0x1000, 65537, &r);
    ASSERT_EQ(loader.pieceCount(), 3u);
    const u32 sizes[3] = {32768, 32768, 1};
    for (u32 i = 0; i < 3; ++i) {
        const auto& p = loader.piece(i);
        EXPECT_EQ(p.size, sizes[i]);
        EXPECT_EQ(p.vramAddr, 0x1000u + 32768u * i);
        EXPECT_EQ(p.src, reinterpret_cast<std::uintptr_t>(data) + 32768u * i);
        EXPECT_EQ(p.handler, i == 2 ? &r : nullptr);
    }
    EXPECT_TRUE(loader.isRegistered());
    ds::CBlankTask::runVBlankTasks();
    ds::CBlankTask::runVBlankTasks();
    // Two of the three pieces have moved by now, and the handler must not hear of a half-finished
    // texture.
    EXPECT_TRUE(r.ids.empty());
    ds::CBlankTask::runVBlankTasks();
    EXPECT_EQ(r.ids, std::vector<u32>{static_cast<u32>(id)});
    EXPECT_TRUE(loader.tdlIsEmpty());
    EXPECT_FALSE(loader.isRegistered());
    EXPECT_FALSE(loader.isVBlankRegistered());
}

TEST_F(TexDivideLoaderTest, FourByFourTexelAndIndexRequests)
{
    Recorder r;
    // Two requests in one call: 40000 bytes of texels, cut into 32768 + 7232, and half as many
    // bytes of indices, 20000. The id returned is that of the index request, and the texels have
    // the id before it.
    const s32 id = loader.tdlLoad4x4TexRequests(data, data + 0x10000, 0, 40000, &r);
    ASSERT_EQ(loader.pieceCount(), 3u);
    EXPECT_EQ(loader.piece(0).size, 32768u);
    EXPECT_EQ(loader.piece(1).size, 7232u);
    EXPECT_EQ(loader.piece(0).requestId, static_cast<u32>(id - 1));
    EXPECT_EQ(loader.piece(1).handler, nullptr);
    EXPECT_EQ(loader.piece(2).size, 20000u);
    EXPECT_EQ(loader.piece(2).vramAddr, 0x20000u);
    EXPECT_EQ(loader.piece(2).requestId, static_cast<u32>(id));
    EXPECT_EQ(Drain(loader), 3);
    EXPECT_EQ(r.ids, std::vector<u32>{static_cast<u32>(id)});
}

TEST_F(TexDivideLoaderTest, IndexAddressFollowsTheTexelAddress)
{
    // (addr >> 1 & 0xFFFF) + 0x20000 + (addr >> 2 & 0x10000)
    loader.tdlLoad4x4TexRequests(data, data, 0x40000, 8, nullptr);
    // 0x40000 >> 1 is 0x20000, whose low 16 bits are 0, and 0x40000 >> 2 is 0x10000, so the
    // address is 0x20000 + 0x10000.
    EXPECT_EQ(loader.piece(1).vramAddr, 0x30000u);
    loader.tdlCancelAll();
    loader.tdlLoad4x4TexRequests(data, data, 0x2468, 8, nullptr);
    // 0x2468 >> 1 is 0x1234, and the last term is 0 because 0x2468 >> 2 stays below 0x10000.
    EXPECT_EQ(loader.piece(1).vramAddr, 0x20000u + 0x1234u);
}

TEST_F(TexDivideLoaderTest, FullQueueRefusesWholeRequests)
{
    // Leaves exactly one of the 128 places free.
    for (int i = 0; i < 127; ++i) ASSERT_GE(loader.tdlLoadTexRequest(data, 0, 8, nullptr), 0);
    const u32 next = loader.nextRequestId();
    EXPECT_EQ(loader.tdlLoadTexRequest(data, 0, 32769, nullptr), -1);  // two pieces, one free
    // Even 8 bytes need two places here, one for the texels and one for the indices, and neither
    // may be queued alone.
    EXPECT_EQ(loader.tdlLoad4x4TexRequests(data, data, 0, 8, nullptr), -1);
    // Refused requests must use up no id.
    EXPECT_EQ(loader.nextRequestId(), next);
    EXPECT_EQ(loader.pieceCount(), 127u);
    EXPECT_GE(loader.tdlLoadPlttRequest(data, 0, 8, nullptr), 0);
    EXPECT_EQ(loader.tdlLoadPlttRequest(data, 0, 8, nullptr), -1);
    EXPECT_EQ(loader.pieceCount(), 128u);
}

TEST_F(TexDivideLoaderTest, CancelCallsNoHandlerAndFlushCallsEveryOneInOrder)
{
    Recorder r;
    loader.tdlLoadTexRequest(data, 0, 40000, &r);
    loader.tdlCancelAll();
    EXPECT_TRUE(loader.tdlIsEmpty());
    EXPECT_FALSE(loader.isVBlankRegistered());
    Drain(loader);
    EXPECT_TRUE(r.ids.empty());

    const s32 a = loader.tdlLoadTexRequest(data, 0, 40000, &r);
    const s32 b = loader.tdlLoadPlttRequest(data, 0, 32, &r);
    // Flushing moves everything at once without a blank. The first request has two pieces, yet its
    // handler is told only once.
    loader.tdlFlush();
    EXPECT_EQ(r.ids, (std::vector<u32>{static_cast<u32>(a), static_cast<u32>(b)}));
    EXPECT_TRUE(loader.tdlIsEmpty());
    EXPECT_FALSE(loader.isVBlankRegistered());
}

TEST_F(TexDivideLoaderTest, ForgottenHandlerIsNotCalled)
{
    Recorder gone, kept;
    loader.tdlLoadTexRequest(data, 0, 8, &gone);
    loader.tdlLoadTexRequest(data, 0, 8, &kept);
    // A handler that is destroyed before its transfer has to be forgotten first, or the queue
    // would go on to call a dead object.
    loader.tdlForgetHandler(&gone);
    loader.tdlFlush();
    EXPECT_TRUE(gone.ids.empty());
    EXPECT_EQ(kept.ids.size(), 1u);
}

// A handler that queues more while it is told of a transfer (as model textures may).
struct Chainer : TexDivideLoader::Handler {
    TexDivideLoader* l = nullptr;
    u8* src = nullptr;
    int calls = 0;
    void onTransferred(u32) override
    {
        // Only the first call queues again; otherwise the chain would never end.
        if (++calls == 1) l->tdlLoadTexRequest(src, 0, 8, this);
    }
};

TEST_F(TexDivideLoaderTest, HandlerMayQueueAgain)
{
    Chainer c;
    c.l = &loader;
    c.src = data;
    loader.tdlLoadTexRequest(data, 0, 8, &c);
    // The piece queued from inside the handler waits for the next blank, hence two. The queue had
    // just run empty, so the loader must still be, or again be, on the blank list for it.
    EXPECT_EQ(Drain(loader), 2);
    EXPECT_EQ(c.calls, 2);
    EXPECT_FALSE(loader.isVBlankRegistered());
}

// Texture blocks.
struct TexFile {
    // The opened file refers to these bytes. The destructor closes the file first, and the vector
    // goes afterwards.
    std::vector<u8> bytes;
    G3dFile* file = nullptr;
    G3dTex tex;
    explicit TexFile(u16 texUnits, u16 tex4x4Units, u16 plttUnits)
    {
        gfx3dtool::TexDesc t;
        gfx3dtool::TexImage img;
        img.name = "t";
        img.param = 3u << 26;
        img.texels.resize(32);
        t.textures.push_back(img);
        t.palettes.push_back({"p", std::vector<u16>(16, 0)});
        bytes = gfx3dtool::WriteResFile({}, &t);
        file = Emu3dOpenFile(bytes.data(), bytes.size(), "tex");
        tex = NNS_G3dGetTex(file);
        u8* b = tex.mutableData();
        // The part sizes in the block header are overwritten after opening, as little-endian
        // 16-bit counts of 8 bytes: 4 units mean 32 bytes. A size of 0 makes a part absent.
        b[0x0C] = static_cast<u8>(texUnits);
        b[0x0D] = static_cast<u8>(texUnits >> 8);
        b[0x1C] = static_cast<u8>(tex4x4Units);
        b[0x1D] = static_cast<u8>(tex4x4Units >> 8);
        b[0x30] = static_cast<u8>(plttUnits);
        b[0x31] = static_cast<u8>(plttUnits >> 8);
    }
    ~TexFile() { Emu3dCloseFile(file); }
    // Reads a little-endian 16-bit header field at the given offset from the start of the texture
    // block.
    u16 flag(u32 at) const { return static_cast<u16>(tex.bytes().data[at] | tex.bytes().data[at + 1] << 8); }
};

TEST_F(TexDivideLoaderTest, TextureBlockGivesTheHandlerToTheLastPartQueued)
{
    struct Case {
        u16 tex, tex4x4, pltt;
        u32 pieces;
        // Index of the one piece that must carry the handler; all others must have none.
        u32 handlerPiece;
    };
    const Case cases[] = {
        {4, 0, 0, 1, 0},    // texture image only
        {4, 0, 4, 2, 1},    // palette last
        {4, 4, 4, 4, 3},    // the 4x4 index request last
        {0, 0, 4, 1, 0},    // palette alone
    };
    for (const Case& c : cases) {
        TexFile f(c.tex, c.tex4x4, c.pltt);
        Recorder r;
        // The return value is -1 even though pieces are queued, so it cannot be used as an id or
        // as a sign of failure.
        EXPECT_EQ(loader.tdlLoadTexResourceRequest(f.tex, &r), -1);
        ASSERT_EQ(loader.pieceCount(), c.pieces);
        for (u32 i = 0; i < c.pieces; ++i)
            EXPECT_EQ(loader.piece(i).handler, i == c.handlerPiece ? &r : nullptr) << i;
        EXPECT_EQ(f.flag(0x10) & 1, 1);  // texture image and palette marked even when absent
        EXPECT_EQ(f.flag(0x32) & 1, 1);
        // The 4x4 part, unlike the other two, is marked only when it is present.
        EXPECT_EQ(f.flag(0x20) & 1, c.tex4x4 ? 1 : 0);
        Drain(loader);
        EXPECT_EQ(r.ids.size(), 1u);
    }
}

TEST_F(TexDivideLoaderTest, TextureBlockSourcesAndSizes)
{
    TexFile f(4, 0, 2);
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(f.tex.bytes().data);
    u32 texelOffset = 0, plttOffset = 0;
    // The words at 0x14 and 0x38 hold the texel and palette offsets, counted from the start of the
    // block.
    f.tex.bytes().readU32(0x14, texelOffset);
    f.tex.bytes().readU32(0x38, plttOffset);
    loader.tdlLoadTexResourceRequest(f.tex, nullptr);
    ASSERT_EQ(loader.pieceCount(), 2u);
    EXPECT_EQ(loader.piece(0).kind, TexDivideLoader::KIND_TEXTURE);
    EXPECT_EQ(loader.piece(0).size, 32u);
    EXPECT_EQ(loader.piece(0).src, base + texelOffset);
    EXPECT_EQ(loader.piece(1).kind, TexDivideLoader::KIND_PALETTE);
    // 2 units of 8 bytes, although the palette in the file has 16 colours of two bytes: the header
    // size decides.
    EXPECT_EQ(loader.piece(1).size, 16u);
    EXPECT_EQ(loader.piece(1).src, base + plttOffset);
}

// Parts are requested one by one: ids are taken only by parts present and accepted. A handler
// whose part is absent or refused hears at once, with the id of no request.
TEST_F(TexDivideLoaderTest, EmptyOrRefusedTextureBlockStillTellsTheHandler)
{
    Recorder r;
    TexFile empty(0, 0, 0);
    loader.tdlLoadTexResourceRequest(empty.tex, &r);
    EXPECT_EQ(r.ids, std::vector<u32>{TexDivideLoader::kNoRequestId});
    EXPECT_TRUE(loader.tdlIsEmpty());
    EXPECT_EQ(loader.nextRequestId(), TexDivideLoader::kFirstRequestId);

    // One piece free: the texture image is queued, the palette (the handler's part) refused.
    for (int i = 0; i < 127; ++i) loader.tdlLoadTexRequest(data, 0, 8, nullptr);
    // The accepted texture image takes this id and the refused palette takes none, so the counter
    // moves by one only.
    const u32 next = loader.nextRequestId();
    TexFile two(4, 0, 4);
    loader.tdlLoadTexResourceRequest(two.tex, &r);
    ASSERT_EQ(loader.pieceCount(), 128u);
    EXPECT_EQ(loader.piece(127).requestId, next);
    EXPECT_EQ(loader.piece(127).handler, nullptr);
    EXPECT_EQ(loader.nextRequestId(), next + 1);
    EXPECT_EQ(r.ids, (std::vector<u32>{TexDivideLoader::kNoRequestId, TexDivideLoader::kNoRequestId}));
    EXPECT_EQ(two.flag(0x32) & 1, 1);  // marked loaded all the same
    Drain(loader);
    // The handler was already told at the refusal. No queued piece carries it, so draining must
    // not tell it again.
    EXPECT_EQ(r.ids.size(), 2u);

    // An accepted handler part is told once, with its own id, after its last piece.
    TexFile alone(4, 0, 0);
    // The id is read beforehand because the request itself does not return it.
    const u32 id = loader.nextRequestId();
    loader.tdlLoadTexResourceRequest(alone.tex, &r);
    EXPECT_EQ(r.ids.size(), 2u);
    Drain(loader);
    EXPECT_EQ(r.ids.back(), id);
}

TEST(CVramTest, SetUpReleaseAndSetUpAgain)
{
    ds::CHeap::initialize(0x10000);
    // The instance is shared, so the test releases both managers before it ends; a set-up left
    // standing would make the next one fatal.
    CVram& v = CVram::instance();
    v.setupTexVramMng(0x60000, 49152, 64, 0);
    v.setupPlttVramMng(32768, 64, 0);
    EXPECT_EQ(v.texSize(), 0x60000u);
    EXPECT_EQ(v.tex4x4Size(), 49152u);
    EXPECT_EQ(v.plttSize(), 32768u);
    EXPECT_EQ(v.texKeyCount(), 64u);
    EXPECT_TRUE(v.isTexSetUp());
    v.releaseTexVramMng();
    v.releasePlttVramMng();
    v.releasePlttVramMng();  // a second release is harmless
    EXPECT_FALSE(v.isTexSetUp());
    // After a release new sizes are accepted, and the old ones must not linger.
    v.setupTexVramMng(0x20000, 32768, 64, 0);
    EXPECT_EQ(v.texSize(), 0x20000u);
    v.releaseTexVramMng();
}

TEST(CVramDeathTest, SecondSetUpWithoutReleaseIsFatal)
{
    // The statement runs in a child process, so the set-up made there does not reach this process
    // or the palette check below.
    EXPECT_EXIT(
        {
            ds::CHeap::initialize(0x10000);
            CVram::instance().setupTexVramMng(0x20000, 0, 64, 0);
            CVram::instance().setupTexVramMng(0x20000, 0, 64, 0);
        },
        ::testing::ExitedWithCode(1), "CVram::setupTexVramMng\\(\\)は既に呼ばれています");
    // The palette manager has its own guard, separate from the texture one.
    EXPECT_EXIT(
        {
            ds::CHeap::initialize(0x10000);
            CVram::instance().setupPlttVramMng(0x8000, 64, 0);
            CVram::instance().setupPlttVramMng(0x8000, 64, 0);
        },
        ::testing::ExitedWithCode(1), "CVram::setupPlttVramMng\\(\\)は既に呼ばれています");
}

}  // namespace
