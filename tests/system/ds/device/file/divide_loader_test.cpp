/*
 * Steps the divided loader one update at a time and checks its state number, its notifications and
 * the bytes it delivers. A request names a loose file or an archive entry, waits in the queue, is
 * picked by one update and is worked on by later ones until its handler hears 0 or 1. The loader
 * is one global object, so whatever a test leaves in it would reach the next one. Destinations,
 * handlers and archives are locals of a test and have to outlive the work, which ends when the
 * loader is idle or cleared.
 */
#include "system/ds/device/file/ds_file_divide_loader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "system/ds/device/file/ds_mass_file.h"
#include "tests/system/ds/device/file/data_tree_fixture.h"
#include "tools/mass/mass_writer.h"

namespace {

using namespace filetest;
using ds::fs::RequestObject;

// The loader comes up after the scratch tree and the log sink and goes down before them, so
// messages it prints while starting or stopping still land in Log() and not in a sink that is
// already removed.
class DivideLoaderTest : public DataTreeTest {
protected:
    void SetUp() override
    {
        DataTreeTest::SetUp();
        ds::g_FileDivideLoader.initialize();
    }
    void TearDown() override
    {
        ds::g_FileDivideLoader.destroy();
        DataTreeTest::TearDown();
    }

    FileDivideLoader& loader = ds::g_FileDivideLoader;

    // Updates until idle; returns the number of updates (bounded).
    int run()
    {
        // The bound turns a loader that never gets idle into a result of 10000 and a failed
        // expectation instead of a hanging test. A queued request that is not picked yet already
        // counts as work, so run() may be called straight after addRequest().
        int n = 0;
        while (!loader.isIdle() && n < 10000) {
            loader.update();
            ++n;
        }
        return n;
    }
};

// Ids rise by one per accepted request, and 0 is the answer for a refused one. The same request
// object may be queued again and again; it fills all 32 places here.
TEST_F(DivideLoaderTest, RequestIdsAndTheQueueLimit)
{
    put("f.bin", Bytes(10, 1));
    Bytes dst(10);
    RequestObject req(dst.data(), 10, "f.bin", 0, nullptr);
    const u32 first = loader.addRequest(&req);
    EXPECT_EQ(req.id(), first);
    EXPECT_EQ(loader.addRequest(&req), first + 1);
    // Starts at 2 because two requests are already queued; the loop brings the count to exactly
    // the capacity, so the next call is the first one refused.
    for (u32 i = 2; i < FileDivideLoader::kQueueCapacity; ++i) loader.addRequest(&req);
    EXPECT_EQ(loader.getRequestCount(), FileDivideLoader::kQueueCapacity);
    EXPECT_EQ(loader.addRequest(&req), 0u);
    EXPECT_TRUE(Logged("※※※ Warning : FileDivideLoader RequestSize Over!!\n"));
    EXPECT_EQ(loader.getRequest(31)->id(), first + 31);
    EXPECT_EQ(loader.getRequest(32), nullptr);
    loader.clear();
    // clear() empties the queue but does not restart the ids: 32 were given out, first to first +
    // 31, so the next is first + 32. Had the refused call used one, it would be first + 33.
    EXPECT_EQ(loader.addRequest(&req), first + 32) << "a refused request uses no id";
    loader.clear();
}

// After destroy() the calls below must do nothing and return at once, flush() included, which
// would otherwise wait for work that cannot end. TearDown destroys the loader a second time, so
// that has to be harmless too.
TEST_F(DivideLoaderTest, NothingBeforeInitialize)
{
    loader.destroy();
    EXPECT_TRUE(loader.isIdle());
    Bytes dst(4);
    RequestObject req(dst.data(), 4, "f.bin", 0, nullptr);
    EXPECT_EQ(loader.addRequest(&req), 0u);
    loader.update();
    loader.flush();
    EXPECT_EQ(loader.getCurrentRequest(), nullptr);
    EXPECT_EQ(loader.getRequestCount(), 0u);
}

// 250000 bytes are read as 102400, 102400 and 45200. The last read is shorter than a chunk, which
// shows the end of the file, so the notification comes in that same update, the fifth.
TEST_F(DivideLoaderTest, PlainFileInChunks)
{
    const Bytes data = Pattern(250000, 1);
    put("big.bin", data);
    Bytes dst(data.size());
    Recorder rec;
    RequestObject req(dst.data(), static_cast<u32>(dst.size()), "big.bin", 0, &rec);
    loader.addRequest(&req);
    loader.update();  // pick
    EXPECT_EQ(loader.state(), 1);
    ASSERT_NE(loader.getCurrentRequest(), nullptr);
    loader.update();  // open
    EXPECT_EQ(loader.state(), 2);
    loader.update();  // 102400
    loader.update();  // 204800
    EXPECT_TRUE(rec.calls.empty());
    loader.update();  // the rest
    EXPECT_EQ(rec.calls, std::vector<u32>{0});
    EXPECT_EQ(dst, data);
    EXPECT_TRUE(loader.isIdle());
}

// With 204800 bytes both reads fill a whole chunk, and a full chunk does not tell that the file is
// over. The loader needs a fifth update, whose read brings nothing, before it reports success; a
// caller counting frames has to allow for it.
TEST_F(DivideLoaderTest, FileOfWholeChunksEndsAtTheEmptyRead)
{
    const Bytes data = Pattern(2 * FileDivideLoader::kChunkSize, 2);
    put("even.bin", data);
    Bytes dst(data.size());
    Recorder rec;
    RequestObject req(dst.data(), static_cast<u32>(dst.size()), "even.bin", 0, &rec);
    loader.addRequest(&req);
    for (int i = 0; i < 4; ++i) loader.update();  // pick, open, two full chunks
    EXPECT_TRUE(rec.calls.empty());
    loader.update();
    EXPECT_EQ(rec.calls, std::vector<u32>{0});
    EXPECT_EQ(dst, data);
}

// A failure ends only its own request. The open that fails notifies 1 and leaves no current
// request, and the one behind it is picked by the next update, not by the failing one.
TEST_F(DivideLoaderTest, MissingFileFailsAndTheNextRequestFollows)
{
    put("ok.bin", Bytes{1, 2, 3});
    Bytes a(3), b(3);
    Recorder ra, rb;
    RequestObject missing(a.data(), 3, "missing.bin", 0, &ra);
    RequestObject ok(b.data(), 3, "ok.bin", 0, &rb);
    loader.addRequest(&missing);
    loader.addRequest(&ok);
    loader.update();  // picks the missing file
    EXPECT_TRUE(ra.calls.empty());
    loader.update();  // open fails
    EXPECT_EQ(ra.calls, std::vector<u32>{1});
    EXPECT_EQ(loader.getCurrentRequest(), nullptr);
    loader.update();  // picks the next
    EXPECT_EQ(loader.getCurrentRequest()->id(), ok.id());
    run();
    EXPECT_EQ(rb.calls, std::vector<u32>{0});
    EXPECT_EQ(b, (Bytes{1, 2, 3}));
}

// 99 is the edge: one byte short is refused just like half the room. Each round runs the loader
// until idle because the destination and the recorder end with the loop body.
TEST_F(DivideLoaderTest, FileLargerThanItsDestinationFails)
{
    put("f.bin", Bytes(100, 7));
    for (u32 room : {50u, 99u}) {
        Bytes dst(room);
        Recorder rec;
        RequestObject req(dst.data(), room, "f.bin", 0, &rec);
        loader.addRequest(&req);
        run();
        EXPECT_EQ(rec.calls, std::vector<u32>{1}) << room;
    }
}

// Covers a packed loose file, a plain entry and a packed entry in one queue. The argument after
// the size, or after the handler's predecessor in the entry form, marks the source as compressed.
TEST_F(DivideLoaderTest, CompressedFilesAndEntries)
{
    const Bytes data = Pattern(300000, 3);
    put("big.lz", orvtool::LzCompress(data));
    orvtool::MassWriter writer;
    writer.add("plain", Bytes{'p', 'l', 'a', 'i', 'n'});
    writer.add("packed", orvtool::LzCompress(data));
    put("ARC.dat", writer.build());
    ds::fs::CMassFile mass;
    mass.open("ARC.dat");

    Bytes d1(data.size()), d2(5), d3(data.size());
    Recorder r1, r2, r3;
    RequestObject q1(d1.data(), static_cast<u32>(d1.size()), "big.lz", 1, &r1);
    RequestObject q2(d2.data(), &mass, 0, 0, 0, &r2);
    RequestObject q3(d3.data(), &mass, 1, static_cast<u32>(d3.size()), 1, &r3);
    EXPECT_EQ(q2.size(), 5u) << "size 0 means the entry's size";
    loader.addRequest(&q1);
    loader.addRequest(&q2);
    loader.addRequest(&q3);
    const int updates = run();
    // Each request takes at least two updates, one to pick it and one to work, so three of them
    // need 6 at the least. More than 6 means that some request was split further.
    EXPECT_GT(updates, 6) << "the work is spread over frames";
    EXPECT_EQ(r1.calls, std::vector<u32>{0});
    EXPECT_EQ(r2.calls, std::vector<u32>{0});
    EXPECT_EQ(r3.calls, std::vector<u32>{0});
    EXPECT_EQ(d1, data);
    EXPECT_EQ(d2, (Bytes{'p', 'l', 'a', 'i', 'n'}));
    EXPECT_EQ(d3, data);
}

// Four ways for a compressed source to fail, queued together so that each also shows that the
// failure before it did not stop the queue. Every handler must hear 1 exactly once.
TEST_F(DivideLoaderTest, BrokenCompressedSourcesFailOnce)
{
    Bytes cut = orvtool::LzCompress(Pattern(300000, 4));
    // The four header bytes come first and survive the cut, so the size still reads 300000 and the
    // fault shows only when the stream runs out.
    cut.resize(cut.size() / 2);
    put("cut.lz", cut);
    put("plain.bin", Bytes(64, 0));
    // A header alone, asking for 16 bytes with type 0x80 instead of the 0x10 of LZ77.
    put("diff.lz", orvtool::LzHeader(16, 0x80));
    Bytes d1(300000), d2(64), d3(16), d4(10);
    Recorder r1, r2, r3, r4;
    RequestObject q1(d1.data(), static_cast<u32>(d1.size()), "cut.lz", 1, &r1);
    RequestObject q2(d2.data(), 64, "plain.bin", 1, &r2);  // not compressed at all
    RequestObject q3(d3.data(), 16, "diff.lz", 1, &r3);
    RequestObject q4(d4.data(), 10, "cut.lz", 1, &r4);  // destination smaller than the header says
    for (RequestObject* q : {&q1, &q2, &q3, &q4}) loader.addRequest(q);
    run();
    EXPECT_EQ(r1.calls, std::vector<u32>{1});
    EXPECT_EQ(r2.calls, std::vector<u32>{1});
    EXPECT_EQ(r3.calls, std::vector<u32>{1});
    EXPECT_EQ(r4.calls, std::vector<u32>{1});
}

// freeBuffer() takes a block over and holds it back while requests are pending, so memory that a
// request may still use is not released under it.
TEST_F(DivideLoaderTest, DeferredFreeWaitsForIdle)
{
    put("big.bin", Pattern(250000, 5));
    Bytes dst(250000);
    RequestObject req(dst.data(), 250000, "big.bin", 0, nullptr);
    const s32 before = ds::CHeap::get_block_count_app();
    void* block = ds::CHeap::alloc_app(32);
    loader.addRequest(&req);
    loader.update();
    loader.freeBuffer(block);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before + 1) << "still allocated while a request runs";
    run();
    // run() stops as soon as the loader is idle, before any update has begun in that state, so the
    // deferred block is still there and one more update is needed to free it.
    loader.update();  // the idle step frees it
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before);
    // A further idle update must find nothing left to free; a block kept in the list would be
    // freed twice and pull the count below its start.
    loader.update();
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before) << "freed exactly once";
}

// The first update picks the file and the second starts the stream, which is state 5. clear() then
// drops the request in the middle: its handler hears neither 0 nor 1, so a caller must not wait
// for a notification after clearing.
TEST_F(DivideLoaderTest, ClearStopsAStreamWithoutNotifying)
{
    put("big.lz", orvtool::LzCompress(Pattern(400000, 6)));
    Bytes dst(400000);
    Recorder rec;
    RequestObject req(dst.data(), 400000, "big.lz", 1, &rec);
    loader.addRequest(&req);
    loader.update();
    loader.update();
    EXPECT_EQ(loader.state(), 5);
    loader.clear();
    EXPECT_TRUE(loader.isIdle());
    EXPECT_EQ(loader.state(), 0);
    for (int i = 0; i < 5; ++i) loader.update();
    EXPECT_TRUE(rec.calls.empty());
}

// The loader has to bear being changed from inside its own notification, both by a new request and
// by clear().
TEST_F(DivideLoaderTest, HandlersMayCallBackIntoTheLoader)
{
    put("a.bin", Bytes{1});
    // The first notification queues the next request and forgets it, so the second one takes the
    // other branch and clears the loader.
    struct Requeue : RequestObject::NotifyHandler {
        FileDivideLoader* loader;
        RequestObject* next;
        int calls = 0;
        void notify(u32) override
        {
            ++calls;
            if (next) {
                loader->addRequest(next);
                next = nullptr;
            } else {
                loader->clear();
            }
        }
    };
    Bytes d(1);
    Requeue handler;
    RequestObject second(d.data(), 1, "a.bin", 0, &handler);
    handler.loader = &loader;
    handler.next = &second;
    RequestObject first(d.data(), 1, "a.bin", 0, &handler);
    loader.addRequest(&first);
    // flush() must also work off the request that the first handler adds while it runs; if it only
    // served what was queued at the call, calls would stay at 1.
    loader.flush();
    EXPECT_EQ(handler.calls, 2);
    EXPECT_TRUE(loader.isIdle());
}

// A whole session frame by frame: one line per update with the state after it and the
// notifications it made. The expected trace follows the loader's rules: one step per frame,
// at most 102400 bytes read or fed to the decoder per frame, a missing file reported at the
// update after the pick, each request picked one frame after the previous one ended, and a
// block freed during the work released at the first idle frame.
TEST_F(DivideLoaderTest, FrameTraceOfAMixedQueue)
{
    const Bytes plain = Pattern(250000, 7);
    put("big.bin", plain);
    // The fixed seed keeps the packed size, and with it the number of frames, the same on every
    // run. Random bytes hardly compress: each eight cost a flag byte more, so 250000 grow to about
    // 281000.
    std::mt19937 rng(99);
    Bytes noise(250000);
    for (u8& b : noise) b = static_cast<u8>(rng());
    const Bytes packed = orvtool::LzCompress(noise);
    put("noise.lz", packed);
    Bytes small(3000);
    // The text repeats every 12 bytes, so it packs to very little: 12 literals, 166 copies of 18
    // bytes at two bytes each and 23 flag bytes make 367, plus the header 371, well under the 512
    // that the trace for E relies on.
    for (std::size_t i = 0; i < small.size(); ++i) small[i] = static_cast<u8>("small entry "[i % 12]);
    orvtool::MassWriter writer;
    writer.add("entry", Bytes{'e', 'n', 't', 'r', 'y'});
    writer.add("small.lz", orvtool::LzCompress(small));
    put("ARC.dat", writer.build());
    ds::fs::CMassFile mass;
    mass.open("ARC.dat");

    // Adds its letter and a dot for success or an exclamation mark for failure to the shared
    // trace, so the trace also shows the order of the notifications.
    struct Named : RequestObject::NotifyHandler {
        Named(std::string* t, char n) : trace(t), name(n) {}
        std::string* trace;
        char name;
        void notify(u32 failed) override { *trace += std::string(" ") + name + (failed ? "!" : "."); }
    };
    std::string trace;
    Named ha(&trace, 'A'), hb(&trace, 'B'), hc(&trace, 'C'), hd(&trace, 'D'), he(&trace, 'E');
    Bytes da(plain.size()), db(16), dc(noise.size()), dd(5), de(small.size());
    RequestObject a(da.data(), static_cast<u32>(da.size()), "big.bin", 0, &ha);
    RequestObject b(db.data(), 16, "none.bin", 0, &hb);
    RequestObject c(dc.data(), static_cast<u32>(dc.size()), "noise.lz", 1, &hc);
    RequestObject d(dd.data(), &mass, 0, 0, 0, &hd);
    RequestObject e(de.data(), &mass, 1, static_cast<u32>(de.size()), 1, &he);
    for (RequestObject* r : {&a, &b, &c, &d, &e}) ASSERT_NE(loader.addRequest(r), 0u);

    const s32 blocks = ds::CHeap::get_block_count_app();
    // No update has run yet: a filled queue alone is enough to defer the free. The block count was
    // taken just before, so this block is the one above it.
    loader.freeBuffer(ds::CHeap::alloc_app(64));  // deferred: the loader is busy

    std::string expect;
    // Writes one expected line. In these traces 1 is a picked plain file, 2 an opened one, 3 a
    // picked plain entry, 4 a picked packed file, 5 a running stream, 6 a picked packed entry and
    // 0 no current work.
    auto frame = [&](int state, const std::string& notes) { expect += std::to_string(state) + notes + "\n"; };
    // A: pick, open, 102400, 102400, the rest.
    frame(1, ""), frame(2, ""), frame(2, ""), frame(2, ""), frame(0, " A.");
    // B: pick, the open fails.
    frame(1, ""), frame(0, " B!");
    // C: pick, start (header and 508 bytes), then 102400 bytes of input per frame.
    frame(4, "");
    // The start frame has already taken the header's 4 bytes and the first 508 of the stream, so
    // only the rest is spread over the following frames.
    const std::size_t body = packed.size() - 4 - 508;
    // Rounds up, since a last partial portion takes a frame of its own: about 280700 bytes give 3
    // steps. The loop below then adds two lines of state 5, and the third step is the line that
    // ends C.
    const std::size_t steps = (body + 102400 - 1) / 102400;
    frame(5, "");
    for (std::size_t i = 1; i < steps; ++i) frame(5, "");
    frame(0, " C.");
    // D: pick, the whole entry in one read. E: pick; packed below 508 bytes, it expands at its start.
    ASSERT_LT(orvtool::LzCompress(small).size(), 4u + 508u);
    frame(3, ""), frame(0, " D.");
    frame(6, ""), frame(0, " E.");

    // The expected trace has 16 lines; 40 leaves room for a wrong one to show in the comparison
    // while still ending the loop.
    for (int i = 0; i < 40 && !loader.isIdle(); ++i) {
        // Handlers write to the trace during update(), before the new state is known. Their text
        // is cut off here and put back behind the state number, so each line has the same form as
        // those of frame().
        const std::size_t before = trace.size();
        loader.update();
        const std::string notes = trace.substr(before);
        trace.resize(before);
        trace += std::to_string(loader.state()) + notes + "\n";
        // The deferred block (and the decoder's work buffer while it streams) lives on.
        EXPECT_GE(ds::CHeap::get_block_count_app(), blocks + 1);
    }
    EXPECT_EQ(trace, expect);
    loader.update();  // the first idle frame frees the deferred block and the work buffers
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks);
    EXPECT_EQ(da, plain);
    EXPECT_EQ(dc, noise);
    EXPECT_EQ(dd, (Bytes{'e', 'n', 't', 'r', 'y'}));
    EXPECT_EQ(de, small);
}

// These checks end the process, so EXPECT_EXIT runs each constructor in a child process and the
// test itself goes on. 47 characters are the longest name accepted; 48 are refused.
TEST_F(DivideLoaderTest, RequestChecks)
{
    Bytes d(4);
    const std::string name47(47, 'n');
    RequestObject ok(d.data(), 4, name47.c_str(), 0, nullptr);
    EXPECT_STREQ(ok.name(), name47.c_str());
    const std::string name48(48, 'n');
    EXPECT_EXIT(RequestObject(d.data(), 4, name48.c_str(), 0, nullptr), testing::ExitedWithCode(1), "NameSize Over.");
    EXPECT_EXIT(RequestObject(nullptr, 4, "x", 0, nullptr), testing::ExitedWithCode(1), "Destination Is Null.");
    EXPECT_EXIT(RequestObject(d.data(), 4, nullptr, 0, nullptr), testing::ExitedWithCode(1), "Filename Is Null.");

    orvtool::MassWriter writer;
    writer.add("e", Bytes{1});
    put("ARC.dat", writer.build());
    ds::fs::CMassFile mass;
    // Comes before open() on purpose: the same arguments are valid once the archive is open, so
    // only the missing open can cause the exit.
    EXPECT_EXIT(RequestObject(d.data(), &mass, 0, 0, 0, nullptr), testing::ExitedWithCode(1), "Not Opend MassFile.");
    mass.open("ARC.dat");
    EXPECT_EXIT(RequestObject(d.data(), nullptr, 0, 0, 0, nullptr), testing::ExitedWithCode(1),
                "MassFile Handle is NULL.");
    // The archive has one entry, so 0 is its only valid index; -1 and 1 are the nearest wrong ones
    // on either side.
    EXPECT_EXIT(RequestObject(d.data(), &mass, -1, 0, 0, nullptr), testing::ExitedWithCode(1),
                "Invalid MassFile Index.");
    EXPECT_EXIT(RequestObject(d.data(), &mass, 1, 0, 0, nullptr), testing::ExitedWithCode(1),
                "Invalid MassFile Index.");
}

}  // namespace
