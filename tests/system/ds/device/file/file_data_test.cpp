/*
 * Loads whole files and archive entries into buffers that the data object makes itself, plain or
 * LZ77 packed, both at once and through the divided loader. A load at once gives its full result
 * as the return value; a queued one returns whether the request was accepted and reports the
 * outcome to the handler later. The tests share one set of sources with the same 5000 bytes in
 * every form, and compare the heap's block count with a baseline to show that nothing is left
 * behind.
 */
#include "system/ds/device/file/ds_file_data.h"

#include <gtest/gtest.h>

#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "tests/system/ds/device/file/data_tree_fixture.h"
#include "tools/mass/mass_writer.h"

namespace {

using namespace filetest;

class FileDataTest : public DataTreeTest {
protected:
    void SetUp() override
    {
        DataTreeTest::SetUp();
        data_ = Pattern(5000, 8);
        put("plain.bin", data_);
        put("packed.lz", orvtool::LzCompress(data_));
        // Ten bytes are missing at the end while the header is whole, so the size is accepted and
        // the buffer made before the stream proves too short. This is the failure that has a
        // buffer to give back.
        Bytes cut = orvtool::LzCompress(data_);
        cut.resize(cut.size() - 10);
        put("cut.lz", cut);
        orvtool::MassWriter writer;
        writer.add("plain", data_);
        writer.add("packed", orvtool::LzCompress(data_));
        writer.add("cut", cut);
        put("ARC.dat", writer.build());
        mass_.open("ARC.dat");
        ds::g_FileDivideLoader.initialize();
        // Taken last, after the archive is open and the loader is initialized, so that blocks they
        // hold belong to the baseline and only those of a test's own loads count as a difference.
        blocks_ = ds::CHeap::get_block_count_app();
    }
    void TearDown() override
    {
        // The loader goes before the archive is closed, since requests still queued may point to
        // it.
        ds::g_FileDivideLoader.destroy();
        mass_.close();
        DataTreeTest::TearDown();
    }

    // Copies the bytes out for comparison. After a queued load the size is set before the contents
    // are there, so the loader has to be flushed first.
    Bytes held(const ds::CFileData& f) const
    {
        const u8* p = static_cast<const u8*>(f.data());
        return Bytes(p, p + f.size());
    }

    Bytes data_;
    ds::fs::CMassFile mass_;
    s32 blocks_ = 0;
};

// The second argument of load() and the third of loadFromMass() say whether the source is packed;
// the size held afterwards is the expanded one in both cases.
TEST_F(FileDataTest, LoadsAtOnce)
{
    ds::CFileData a, b, c, d;
    ASSERT_TRUE(a.load("plain.bin", 0));
    EXPECT_EQ(held(a), data_);
    ASSERT_TRUE(b.load("packed.lz", 1));
    EXPECT_EQ(held(b), data_);
    EXPECT_TRUE(Logged("[packed.lz] : \n"));
    ASSERT_TRUE(c.loadFromMass(&mass_, 0, 0));
    EXPECT_EQ(held(c), data_);
    ASSERT_TRUE(d.loadFromMass(&mass_, 1, 1));
    EXPECT_EQ(held(d), data_);
    for (ds::CFileData* f : {&a, &b, &c, &d}) f->release();
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks_);
}

// One object goes through all the failures in turn, so a buffer kept by any of them would show in
// the pointer or the block count at the end.
TEST_F(FileDataTest, FailuresReturnFalseAndKeepNothing)
{
    ds::CFileData f;
    EXPECT_FALSE(f.load("missing.bin", 0));
    EXPECT_TRUE(Logged("[missing.bin] not found!!\n"));
    EXPECT_FALSE(f.load("missing.lz", 1));
    EXPECT_TRUE(Logged("[missing.lz] analysis failed!!\n"));
    EXPECT_FALSE(f.load("cut.lz", 1));
    EXPECT_TRUE(Logged("[cut.lz] uncompress failed!!\n"));
    // Entry 2 is the cut stream. Its message carries no name, unlike those for loose files.
    EXPECT_FALSE(f.loadFromMass(&mass_, 2, 1));
    EXPECT_TRUE(Logged("※ Warning : uncompress failed!!\n"));
    EXPECT_FALSE(f.loadFromMass(&mass_, 0, 1)) << "plain data is no compressed header";
    EXPECT_EQ(f.data(), nullptr);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks_);
    // The archive has entries 0 to 2, so 3 is the first index past the end. A wrong index ends the
    // process, whereas bad contents only return false.
    EXPECT_EXIT(f.loadFromMass(&mass_, 3, 0), testing::ExitedWithCode(1), "Invalid MassFile Index.");
    ds::fs::CMassFile closed;
    EXPECT_EXIT(f.loadFromMass(&closed, 0, 0), testing::ExitedWithCode(1), "Not Opend MassFile.");
}

TEST_F(FileDataTest, LoadsThroughTheLoader)
{
    ds::CFileData a, b, c;
    Recorder ra, rb, rc;
    ASSERT_TRUE(a.loadAsync("packed.lz", 1, &ra));
    // The expanded size is already known when the request is only queued, before any update has
    // run.
    EXPECT_EQ(a.size(), data_.size());
    ASSERT_TRUE(b.loadFromMassAsync(&mass_, 1, 1, &rb));
    ASSERT_TRUE(c.loadFromMassAsync(&mass_, 0, 0, &rc));
    EXPECT_EQ(ds::g_FileDivideLoader.getRequestCount(), 3u);
    ds::g_FileDivideLoader.flush();
    EXPECT_EQ(ra.calls, std::vector<u32>{0});
    EXPECT_EQ(rb.calls, std::vector<u32>{0});
    EXPECT_EQ(rc.calls, std::vector<u32>{0});
    EXPECT_EQ(held(a), data_);
    EXPECT_EQ(held(b), data_);
    EXPECT_EQ(held(c), data_);
    for (ds::CFileData* f : {&a, &b, &c}) f->release();
    // The loader lets go of work buffers and deferred blocks in an idle update, so one is run
    // before the count is compared.
    ds::g_FileDivideLoader.update();
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks_);
}

TEST_F(FileDataTest, RefusedRequestsReportFalseAndFreeTheBuffer)
{
    Bytes dst(4);
    ds::fs::RequestObject filler(dst.data(), 4, "plain.bin", 0, nullptr);
    // Fills every place in the queue and runs no update, so both loads below are refused for lack
    // of room and not for their source.
    for (u32 i = 0; i < FileDivideLoader::kQueueCapacity; ++i) ds::g_FileDivideLoader.addRequest(&filler);
    const s32 before = ds::CHeap::get_block_count_app();
    ds::CFileData f;
    Recorder rec;
    EXPECT_FALSE(f.loadAsync("plain.bin", 0, &rec));
    EXPECT_FALSE(f.loadFromMassAsync(&mass_, 0, 0, &rec));
    EXPECT_EQ(f.data(), nullptr);
    // No update lies between the refusals and this check, so the buffers were not left to the
    // loader's deferred free. The handler is no sign of a refusal; the caller has to look at the
    // return value.
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before) << "refused buffers are freed at once";
    ds::g_FileDivideLoader.clear();
}

// The data is made as large as an LZ77 header says before its stream is read; a size the
// source's bytes cannot expand to (17 stream bytes: at most 144 from one full group of a flag
// byte and eight references, plus one longest copy of 18) is refused before anything is made,
// at once and through the loader, in an archive and as a loose file.
TEST_F(FileDataTest, LzSizeBeyondWhatTheSourceCanExpandToMakesNothing)
{
    // Builds a type byte 0x10, the size in three bytes with the lowest first, and a stream of
    // zeros. For 163 the header is 10 A3 00 00.
    const auto entry = [](u32 size, std::size_t streamBytes) {
        Bytes bytes{0x10, static_cast<u8>(size), static_cast<u8>(size >> 8), static_cast<u8>(size >> 16)};
        bytes.resize(4 + streamBytes, 0);
        return bytes;
    };
    // 162 and 163 lie on either side of the limit 144 + 18. The byte counts in the messages
    // include the header, 4 + 17 = 21 and 4 + 8 = 12, and 0xFFFFFF is the largest size the three
    // bytes can hold.
    const struct {
        const char* name;
        Bytes bytes;
        const char* refusal;  // nullptr: expanded (and found short)
    } cases[] = {
        {"at.lz", entry(162, 17), nullptr},
        {"over.lz", entry(163, 17), "※ Warning : uncompress failed!! (21 bytes cannot expand to 163)"},
        {"huge.lz", entry(0xFFFFFF, 8), "※ Warning : uncompress failed!! (12 bytes cannot expand to 16777215)"},
    };
    orvtool::MassWriter writer;
    for (const auto& c : cases) {
        writer.add(c.name, c.bytes);
        put(c.name, c.bytes);
    }
    put("EDGE.dat", writer.build());
    ds::fs::CMassFile mass;
    mass.open("EDGE.dat");
    for (int i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        // Ways 0 and 1 load at once, 2 and 3 through the loader; even ones read the archive, odd
        // ones the loose file. The entries were added in the order of the cases, so i is also the
        // index.
        for (int way = 0; way < 4; ++way) {
            // Without this the refusal logged by the way before would satisfy the check for this
            // one.
            Log().clear();
            ds::CFileData f;
            Recorder rec;
            const bool queued = way == 0   ? f.loadFromMass(&mass, i, 1)
                                : way == 1 ? f.load(c.name, 1)
                                : way == 2 ? f.loadFromMassAsync(&mass, i, 1, &rec)
                                           : f.loadAsync(c.name, 1, &rec);
            ds::g_FileDivideLoader.flush();
            const bool refused = c.refusal && Logged(c.refusal);
            EXPECT_EQ(refused, c.refusal != nullptr) << c.name << " way " << way;
            if (c.refusal) {
                EXPECT_FALSE(queued) << c.name << " way " << way;
                EXPECT_TRUE(rec.calls.empty()) << c.name << " way " << way;
                EXPECT_EQ(f.data(), nullptr) << c.name << " way " << way;
            } else if (way < 2) {
                EXPECT_FALSE(queued) << "17 zero bytes expand to 16, not 162";
                EXPECT_FALSE(Logged("cannot expand")) << c.name << " way " << way;
            } else {
                // An acceptable size gets the request queued, and the short stream is noticed only
                // during the work, so the failure arrives as a notification of 1 after a true
                // return.
                EXPECT_TRUE(queued) << c.name << " way " << way;
                EXPECT_EQ(rec.calls, std::vector<u32>{1}) << c.name << " way " << way;
            }
            f.release();
        }
    }
    mass.close();
    ds::g_FileDivideLoader.update();
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks_);
}

}  // namespace
