/*
 * Checks that compressed data expands to the original bytes from loose files and from archive
 * entries, both in one call and in bounded steps. A source is first prepared, which reads its
 * header into a CompressInfo; the caller sizes the output from that and then extracts or starts.
 * In the stepwise form, start makes the first read and may already finish, and ARCHIVER_OK means
 * that more steps are due. The remaining tests cover refused methods, damaged streams, calls out
 * of order and misuse that ends the process.
 */
#include "system/ds/device/file/ds_archiver.h"

#include <gtest/gtest.h>

#include <string>

#include "system/ds/device/file/ds_archiver_imp.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "tests/system/ds/device/file/data_tree_fixture.h"
#include "tools/mass/mass_writer.h"

namespace {

using namespace filetest;
using ds::ARCHIVER_FINISHED;
using ds::ARCHIVER_INVALID;
using ds::ARCHIVER_OK;
using ds::ARCHIVER_UNSUPPORTED;

// Adds nothing to the fixture; it gives the loose-file tests their own suite name.
class ArchiverTest : public DataTreeTest {};

TEST_F(ArchiverTest, ExtractsLooseFilesOfEverySize)
{
    // Shorter than the first 508-byte read, one work buffer, several 16 KB steps.
    for (std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{16384}, std::size_t{70000}}) {
        const Bytes data = Pattern(size, static_cast<u32>(size));
        put("data.bin.lz", orvtool::LzCompress(data));
        ds::Archiver archiver;
        ds::CompressInfo info = {};
        ASSERT_EQ(archiver.prepare(&info, "data.bin.lz"), ARCHIVER_OK);
        EXPECT_EQ(info.type, ds::COMPRESS_LZ77);
        EXPECT_EQ(info.size, size);
        // The destination is sized from the header that prepare read, so prepare has to succeed
        // before this line; hence the ASSERT above.
        Bytes out(info.size);
        ASSERT_EQ(archiver.extract(out.data(), out.size()), ARCHIVER_FINISHED) << size;
        EXPECT_EQ(out, data) << size;
        // Finishing uses up the preparation, so another extract on this object needs a new prepare
        // first.
        EXPECT_FALSE(archiver.engine()->isPrepared());
        EXPECT_EQ(archiver.engine()->work(), nullptr) << "whole extraction frees its work buffer";
    }
}

TEST_F(ArchiverTest, PrepareResults)
{
    ds::Archiver archiver;
    ds::CompressInfo info = {};
    EXPECT_EQ(archiver.prepare(&info, "missing.lz"), ds::ARCHIVER_NOT_FOUND);
    EXPECT_TRUE(Logged("Not Found Analysys File [ missing.lz ]."));

    // An unknown method is refused while preparing, and the file opened to read the header is
    // closed again.
    put("m40.lz", orvtool::LzHeader(8, 0x40));
    EXPECT_EQ(archiver.prepare(&info, "m40.lz"), ds::ARCHIVER_UNSUPPORTED);
    EXPECT_TRUE(Logged("※ Warning : Invalid Compress Type.\n"));
    EXPECT_FALSE(archiver.engine()->isFileOpen());

    // Two bytes cannot hold the 4-byte header, so the result is the same as for an unknown method.
    put("short.lz", Bytes{0x10, 0x01});
    EXPECT_EQ(archiver.prepare(&info, "short.lz"), ds::ARCHIVER_UNSUPPORTED);

    // The method byte carries two values: for 0x85 the high nibble 8 selects COMPRESS_DIFF and the
    // low nibble 5 ends up in param. The size 0x123 comes from the rest of the header.
    put("m83.lz", orvtool::LzHeader(0x123, 0x85));
    ASSERT_EQ(archiver.prepare(&info, "m83.lz"), ARCHIVER_OK);
    EXPECT_EQ(info.type, ds::COMPRESS_DIFF);
    EXPECT_EQ(info.param, 5u);
    EXPECT_EQ(info.size, 0x123u);
    EXPECT_EQ(info.reserved, 0u);
}

TEST_F(ArchiverTest, HuffmanAndRunLengthFinishWithoutWriting)
{
    for (u8 method : {u8{0x20}, u8{0x30}}) {
        Bytes file = orvtool::LzHeader(16, method);
        file.resize(40, 0x55);
        put("m.lz", file);
        ds::Archiver archiver;
        ds::CompressInfo info = {};
        ASSERT_EQ(archiver.prepare(&info, "m.lz"), ARCHIVER_OK);
        EXPECT_EQ(info.type, method == 0x20 ? ds::COMPRESS_HUFFMAN : ds::COMPRESS_RL);
        // The 0xAB fill shows that the output stays untouched. For these two methods
        // ARCHIVER_FINISHED therefore does not mean that the buffer holds expanded data; info.type
        // tells the cases apart.
        Bytes out(16, 0xAB);
        EXPECT_EQ(archiver.extract(out.data(), out.size()), ARCHIVER_FINISHED);
        EXPECT_EQ(out, Bytes(16, 0xAB));
    }
}

// The difference filter is a method the archiver knows but cannot expand: a file or entry
// that holds one is refused by every way of loading it, and the program goes on.
TEST_F(ArchiverTest, DifferenceFilterStreamIsRefused)
{
    Bytes diff = orvtool::LzHeader(16, 0x80);
    diff.resize(24, 0x11);
    put("diff.lz", diff);
    {
        ds::Archiver archiver;
        ds::CompressInfo info = {};
        // Preparing accepts this method and reports its type; the refusal comes from extract, so a
        // caller has to check both results.
        ASSERT_EQ(archiver.prepare(&info, "diff.lz"), ARCHIVER_OK);
        EXPECT_EQ(info.type, ds::COMPRESS_DIFF);
        Bytes out(16, 0xAB);
        // Clears messages logged so far, so that the Logged check below can be met only by what
        // extract writes.
        Log().clear();
        // Capturing has to begin before the call under test and be ended by GetCapturedStderr
        // before the next capture starts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(archiver.extract(out.data(), out.size()), ARCHIVER_UNSUPPORTED);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "diff.lz: difference-filter stream, cannot be expanded; not loaded\n");
        EXPECT_EQ(out, Bytes(16, 0xAB));
        EXPECT_TRUE(Logged("※ Warning : Invalid Compress Type.\n"));
    }
    // In an archive the line names the archive and the entry (the second one here).
    orvtool::MassWriter w;
    w.add("ok.lz", orvtool::LzCompress(Bytes(16, 3)));
    w.add("diff.lz", diff);
    put("DIFF.dat", w.build());
    ds::fs::CMassFile mass;
    mass.open("DIFF.dat");
    const std::string line = "DIFF.dat (diff.lz): difference-filter stream, cannot be expanded; not loaded\n";
    ds::CFileData whole;
    testing::internal::CaptureStderr();
    // The refusal reaches the caller as false with no data kept, so a null data() is the state to
    // expect after a failed load.
    EXPECT_FALSE(whole.loadFromMass(&mass, 1, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_EQ(whole.data(), nullptr);
    ds::DivideArchiver divide;
    ds::CompressInfo info = {};
    ASSERT_EQ(divide.prepareMass(&info, &mass, 1), ARCHIVER_OK);
    Bytes out(16);
    testing::internal::CaptureStderr();
    // In the stepwise form the refusal comes from startMass, after a successful prepareMass, and
    // leaves no stream to step or abandon.
    EXPECT_EQ(divide.startMass(out.data(), out.size(), ds::ARCHIVER_EXTRACT_CHUNK), ARCHIVER_UNSUPPORTED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_FALSE(divide.isStreaming());
    // The archiver is ready for the next load.
    put("ok.lz", orvtool::LzCompress(Bytes(16, 7)));
    ds::Archiver next;
    ASSERT_EQ(next.prepare(&info, "ok.lz"), ARCHIVER_OK);
    EXPECT_EQ(next.extract(out.data(), out.size()), ARCHIVER_FINISHED);
    EXPECT_EQ(out, Bytes(16, 7));
    mass.close();
}

TEST_F(ArchiverTest, ExtractWithoutPrepareAndEmptyOutput)
{
    ds::Archiver archiver;
    u8 out[4] = {};
    // With no prepared source, extract returns an error instead of ending the process.
    EXPECT_EQ(archiver.extract(out, sizeof out), ARCHIVER_INVALID);

    put("empty.lz", orvtool::LzHeader(0));
    ds::DivideArchiver divide;
    ds::CompressInfo info = {};
    ASSERT_EQ(divide.prepareFile(&info, "empty.lz"), ARCHIVER_OK);
    // A header size of zero is complete at once: start reports ARCHIVER_FINISHED without opening a
    // stream, which is why the step that follows is invalid.
    EXPECT_EQ(divide.startFile(out, 0, 512), ARCHIVER_FINISHED);
    EXPECT_FALSE(divide.isStreaming());
    EXPECT_EQ(divide.stepFile(512), ARCHIVER_INVALID) << "no stream running";
}

TEST_F(ArchiverTest, StepwiseExtractionMatchesAndCountsSteps)
{
    const Bytes data = Pattern(30000, 3);
    const Bytes packed = orvtool::LzCompress(data);
    put("s.lz", packed);
    ds::DivideArchiver divide;
    ds::CompressInfo info = {};
    ASSERT_EQ(divide.prepareFile(&info, "s.lz"), ARCHIVER_OK);
    Bytes out(info.size);
    u32 result = divide.startFile(out.data(), out.size(), 512);
    ASSERT_EQ(result, ARCHIVER_OK);
    EXPECT_TRUE(divide.isStreaming());
    u32 steps = 0;
    // The limit turns a stream that stops advancing into a failed check instead of an endless
    // loop.
    while (result == ARCHIVER_OK && steps < 10000) {
        result = divide.stepFile(512);
        ++steps;
    }
    EXPECT_EQ(result, ARCHIVER_FINISHED);
    EXPECT_EQ(out, data);
    // The engine counts the stepFile calls but not the read made by startFile.
    EXPECT_EQ(divide.stepCount(), steps);
    // The first read takes 508 bytes, each step 512.
    EXPECT_EQ(steps, (packed.size() - 4 - 508 + 511) / 512);
    EXPECT_FALSE(divide.isStreaming());
}

TEST_F(ArchiverTest, PrepareWhileStreamingAbandonsTheStream)
{
    put("a.lz", orvtool::LzCompress(Pattern(5000, 1)));
    const Bytes second = Pattern(300, 2);
    put("b.lz", orvtool::LzCompress(second));
    ds::DivideArchiver divide;
    ds::CompressInfo info = {};
    ASSERT_EQ(divide.prepareFile(&info, "a.lz"), ARCHIVER_OK);
    Bytes out(info.size);
    ASSERT_EQ(divide.startFile(out.data(), out.size(), 512), ARCHIVER_OK);
    // Preparing again is allowed in the middle of a stream: it drops a.lz with a warning and
    // succeeds, so the half-filled first buffer must not be taken as complete.
    ASSERT_EQ(divide.prepareFile(&info, "b.lz"), ARCHIVER_OK);
    EXPECT_TRUE(Logged("※ Warning : Suspend Streaming.\n"));
    Bytes out2(info.size);
    // b.lz is small enough for the first read to take it whole, so start finishes with no step.
    EXPECT_EQ(divide.startFile(out2.data(), out2.size(), 512), ARCHIVER_FINISHED);
    EXPECT_EQ(out2, second);
}

TEST_F(ArchiverTest, StartNeedsAPreparedIdleSource)
{
    put("a.lz", orvtool::LzCompress(Pattern(5000, 1)));
    ds::DivideArchiver divide;
    ds::CompressInfo info = {};
    u8 out[5000];
    // Start is refused both before a prepare and while a stream runs. The second refusal, below,
    // also logs a warning and leaves the running stream as it was.
    EXPECT_EQ(divide.startFile(out, sizeof out, 512), ARCHIVER_INVALID);
    ASSERT_EQ(divide.prepareFile(&info, "a.lz"), ARCHIVER_OK);
    ASSERT_EQ(divide.startFile(out, sizeof out, 512), ARCHIVER_OK);
    EXPECT_EQ(divide.startFile(out, sizeof out, 512), ARCHIVER_INVALID);
    EXPECT_TRUE(Logged("※ Warning : Invalid Prepare Timing"));
    EXPECT_TRUE(divide.isStreaming()) << "a refused start changes nothing";
}

TEST_F(ArchiverTest, WorkBufferSizesAndHeaps)
{
    put("a.lz", orvtool::LzCompress(Pattern(100, 1)));
    // Pins the boundary between the heaps: a buffer of exactly 16384 bytes takes no
    // application-heap block, and one byte more takes one.
    struct Case {
        u32 chunk;
        s32 appBlocks;  // application-heap blocks the buffer takes
    } const cases[] = {{512, 0}, {16384, 0}, {16385, 1}};
    for (const Case& c : cases) {
        ds::DivideArchiver divide;
        ds::CompressInfo info = {};
        ASSERT_EQ(divide.prepareFile(&info, "a.lz"), ARCHIVER_OK);
        Bytes out(info.size);
        // Counted after prepareFile, so the difference covers just what startFile allocates.
        const s32 before = ds::CHeap::get_block_count_app();
        EXPECT_EQ(divide.startFile(out.data(), out.size(), c.chunk), ARCHIVER_FINISHED);
        EXPECT_EQ(divide.engine()->workSize(), c.chunk);
        EXPECT_EQ(ds::CHeap::get_block_count_app() - before, c.appBlocks) << c.chunk;
        // Unlike whole extraction, the stepwise archiver still holds its work buffer after
        // finishing. Releasing it brings the block count back to the starting value.
        divide.releaseWorkFile();
        EXPECT_EQ(ds::CHeap::get_block_count_app(), before);
    }
    // 511 is one byte below the smallest accepted work buffer. EXPECT_EXIT runs the block in a
    // child process, so the fatal exit does not end the test run.
    EXPECT_EXIT(
        {
            ds::DivideArchiver divide;
            ds::CompressInfo info = {};
            divide.prepareFile(&info, "a.lz");
            u8 out[100];
            divide.startFile(out, sizeof out, 511);
        },
        testing::ExitedWithCode(1), "Shortage WorkSize.");
}

TEST_F(ArchiverTest, ReleasingWorkWhileReadingIsFatal)
{
    put("a.lz", orvtool::LzCompress(Pattern(5000, 1)));
    // A 512-byte chunk leaves a.lz unfinished after startFile, so the work buffer is still in use
    // when its release is requested. The stream has to finish or be abandoned first.
    EXPECT_EXIT(
        {
            ds::DivideArchiver divide;
            ds::CompressInfo info = {};
            divide.prepareFile(&info, "a.lz");
            Bytes out(info.size);
            divide.startFile(out.data(), out.size(), 512);
            divide.releaseWorkFile();
        },
        testing::ExitedWithCode(1), "Now reading.");
}

// One damaged stream with the output size to offer for it. dstSize is kept apart from the header's
// size because one case makes the two disagree; what labels a failure.
struct Broken {
    const char* what;
    Bytes file;
    std::size_t dstSize;
};

TEST_F(ArchiverTest, BrokenDataFailsInsteadOfHangingOrOverrunning)
{
    const Bytes data = Pattern(40000, 9);
    Bytes truncated = orvtool::LzCompress(data);
    truncated.resize(truncated.size() / 2);
    // Nothing has been written when the first token is decoded, so a backward reference there has
    // no valid source.
    Bytes badRef = orvtool::LzHeader(64);
    badRef.insert(badRef.end(), {0x80, 0xF0, 0x10});  // a reference before the output start
    Bytes cutAfterHeader = orvtool::LzHeader(1000);
    // Keeps the 4-byte header and exactly the 508 bytes of the first read. That read succeeds, and
    // the shortage shows only when the next one finds no data.
    Bytes cutAt508 = orvtool::LzLiteralsOnly(Pattern(2000, 4));
    cutAt508.resize(4 + 508);

    // The first, fourth and fifth cases run out of input, the second has a bad reference, and the
    // third offers 39999 bytes for a 40000-byte result, which must fail rather than be cut short.
    const Broken cases[] = {
        {"truncated in the middle", truncated, data.size()},
        {"reference before the start", badRef, 64},
        {"header size above the destination", orvtool::LzCompress(data), data.size() - 1},
        {"nothing after the header", cutAfterHeader, 1000},
        {"ends right after the first read", cutAt508, 2000},
    };
    for (const Broken& c : cases) {
        put("broken.lz", c.file);
        {
            ds::Archiver archiver;
            ds::CompressInfo info = {};
            ASSERT_EQ(archiver.prepare(&info, "broken.lz"), ARCHIVER_OK) << c.what;
            Bytes out(c.dstSize);
            EXPECT_EQ(archiver.extract(out.data(), out.size()), ARCHIVER_INVALID) << c.what;
            // A failed extraction drops the preparation just as a successful one does, so a retry
            // has to prepare again.
            EXPECT_FALSE(archiver.engine()->isPrepared()) << c.what;
        }
        {
            ds::DivideArchiver divide;
            ds::CompressInfo info = {};
            ASSERT_EQ(divide.prepareFile(&info, "broken.lz"), ARCHIVER_OK);
            Bytes out(c.dstSize);
            u32 result = divide.startFile(out.data(), out.size(), 512);
            // A stream stuck at ARCHIVER_OK leaves the loop at the limit and then fails the result
            // check below.
            int steps = 0;
            while (result == ARCHIVER_OK && ++steps < 1000) result = divide.stepFile(512);
            EXPECT_EQ(result, ARCHIVER_INVALID) << c.what << " (stepwise)";
            EXPECT_FALSE(divide.isStreaming());
        }
    }
}

// Builds one archive for the tests below, which address its entries by the order of adding: 0 is
// intact, 1 is cut short, 2 is the zero filler and 3 is too short for a header.
class MassArchiverTest : public DataTreeTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because put needs the data tree.
        DataTreeTest::SetUp();
        first_ = Pattern(20000, 5);
        orvtool::MassWriter writer;
        writer.add("first.lz", orvtool::LzCompress(first_));
        Bytes cut = orvtool::LzCompress(Pattern(3000, 6));
        // Removes 40 bytes from the end but leaves the header alone, so it still promises 3000
        // bytes that the entry can no longer supply.
        cut.resize(cut.size() - 40);
        writer.add("cut.lz", cut);
        // Literal bytes that would let a reader running past "cut.lz" finish "successfully".
        writer.add("after", Bytes(4096, 0));
        writer.add("plain", Bytes{1, 2, 3});
        put("ARC.dat", writer.build());
        mass_.open("ARC.dat");
    }
    void TearDown() override
    {
        // Closes the archive before the base class takes down the tree that holds it.
        mass_.close();
        DataTreeTest::TearDown();
    }

    ds::fs::CMassFile mass_;
    // The uncompressed content of entry 0, kept to compare with the expanded output.
    Bytes first_;
};

TEST_F(MassArchiverTest, WholeAndStepwiseEntries)
{
    ds::MassArchiver whole;
    ds::CompressInfo info = {};
    ASSERT_EQ(whole.prepare(&info, &mass_, 0), ARCHIVER_OK);
    Bytes out(info.size);
    ASSERT_EQ(whole.extract(out.data(), out.size()), ARCHIVER_FINISHED);
    EXPECT_EQ(out, first_);

    ds::DivideArchiver divide;
    ASSERT_EQ(divide.prepareMass(&info, &mass_, 0), ARCHIVER_OK);
    Bytes out2(info.size);
    // 700 is not a multiple of 512, so the chunk borders do not line up with the first read.
    u32 result = divide.startMass(out2.data(), out2.size(), 700);
    while (result == ARCHIVER_OK) result = divide.stepMass(700);
    EXPECT_EQ(result, ARCHIVER_FINISHED);
    EXPECT_EQ(out2, first_);
}

// Stepwise expansion gives the same bytes whatever the chunk, from a loose file and from an
// archive entry, and needs as many steps as the chunk size implies.
TEST_F(MassArchiverTest, StepwiseExpansionForSeveralChunkSizes)
{
    // The loose file holds the same packed bytes as entry 0, so one expected output and one step
    // count serve both sources.
    put("first.lz", orvtool::LzCompress(first_));
    const std::size_t packed = orvtool::LzCompress(first_).size();
    for (u32 chunk : {512u, 700u, 4096u, 16384u, 1u << 18}) {  // 512 is the smallest work buffer
        SCOPED_TRACE(chunk);
        for (bool mass : {false, true}) {
            ds::DivideArchiver divide;
            ds::CompressInfo info = {};
            // Prepare, start and step have to come from the same family, file or mass, so one flag
            // picks all three.
            ASSERT_EQ(mass ? divide.prepareMass(&info, &mass_, 0) : divide.prepareFile(&info, "first.lz"), ARCHIVER_OK);
            ASSERT_EQ(info.size, first_.size());
            Bytes out(info.size);
            u32 result = mass ? divide.startMass(out.data(), out.size(), chunk) : divide.startFile(out.data(), out.size(), chunk);
            u32 steps = 0;
            while (result == ARCHIVER_OK && steps < 100000) {
                result = mass ? divide.stepMass(chunk) : divide.stepFile(chunk);
                ++steps;
            }
            EXPECT_EQ(result, ARCHIVER_FINISHED) << (mass ? "entry" : "file");
            EXPECT_EQ(out, first_) << (mass ? "entry" : "file");
            // The first read takes 508 bytes of the body; each step at most one chunk.
            EXPECT_GE(steps, (packed - 4 - std::min<std::size_t>(packed - 4, 508) + chunk - 1) / chunk);
            // One step above the rounded-up quotient is allowed. With 1400 bytes left and a chunk
            // of 700 the quotient is 2, so 2 or 3 steps pass. Taking the smaller of the body size
            // and 508 keeps the unsigned subtraction from wrapping on a short body.
            EXPECT_LE(steps, (packed - 4 - std::min<std::size_t>(packed - 4, 508) + chunk - 1) / chunk + 1);
        }
    }
}

TEST_F(MassArchiverTest, TruncatedEntryNeverReadsTheNextEntry)
{
    ds::MassArchiver whole;
    ds::CompressInfo info = {};
    ASSERT_EQ(whole.prepare(&info, &mass_, 1), ARCHIVER_OK);
    Bytes out(info.size);
    // The input has to end at the entry's own size. Reading on into the zeros of entry 2 would
    // fill the buffer and wrongly report success.
    EXPECT_EQ(whole.extract(out.data(), out.size()), ARCHIVER_INVALID);

    ds::DivideArchiver divide;
    ASSERT_EQ(divide.prepareMass(&info, &mass_, 1), ARCHIVER_OK);
    u32 result = divide.startMass(out.data(), out.size(), 512);
    // This loop is bounded as well, so a stream that makes no progress fails the check instead of
    // hanging.
    int steps = 0;
    while (result == ARCHIVER_OK && ++steps < 100) result = divide.stepMass(512);
    EXPECT_EQ(result, ARCHIVER_INVALID);
}

TEST_F(MassArchiverTest, PlainEntryIsAnUnsupportedMethod)
{
    ds::MassArchiver archiver;
    ds::CompressInfo info = {};
    EXPECT_EQ(archiver.prepare(&info, &mass_, 3), ds::ARCHIVER_UNSUPPORTED);  // 3 bytes: no header
}

TEST_F(MassArchiverTest, BadArchiveArgumentsAreFatal)
{
    ds::CompressInfo info = {};
    // A null archive, an index outside 0 to 3 and an archive that was not opened end the process
    // with code 1 rather than returning a result, so callers have to check these before prepare.
    EXPECT_EXIT(ds::MassArchiver().prepare(&info, nullptr, 0), testing::ExitedWithCode(1),
                "Failed assertion NULL != pMass");
    // The archive has four entries, so 4 is the first index past the end; -1 covers the lower
    // side.
    EXPECT_EXIT(ds::MassArchiver().prepare(&info, &mass_, 4), testing::ExitedWithCode(1),
                "Invalid MassFile Index.");
    EXPECT_EXIT(ds::MassArchiver().prepare(&info, &mass_, -1), testing::ExitedWithCode(1),
                "Invalid MassFile Index.");
    ds::fs::CMassFile closed;
    EXPECT_EXIT(ds::MassArchiver().prepare(&info, &closed, 0), testing::ExitedWithCode(1),
                "Not Opend MassFile.");
}

}  // namespace
