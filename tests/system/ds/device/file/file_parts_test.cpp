// The smaller pieces of the file layer: the four decoders on their own, copies of load
// requests, and the allocation functions an archive loads its blocks with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/file/ds_request_object.h"
#include "system/ds/device/file/ds_types_archiver.h"
#include "tests/system/ds/device/file/data_tree_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"

namespace {

using namespace filetest;

// The decoders are called directly here, with no loader or file between, so the log holds only
// what they print themselves.
class FilePartsTest : public DataTreeTest {};

// Whole-image decoding: only LZ77 writes; the others answer 0 and leave the destination.
TEST_F(FilePartsTest, WholeImageDecodersWriteOnlyForLz77)
{
    const Bytes plain = Pattern(300, 4);
    const Bytes image = orvtool::LzCompress(plain);
    ds::ArchiveImpLz77 lz;
    // The fill value makes bytes the decoder did not write stand out from the expected contents.
    Bytes out(300, 0xAB);
    EXPECT_EQ(lz.extract(out.data(), out.size(), image.data(), image.size()), 0);
    EXPECT_EQ(out, plain);
    // A source cut short leaves the rest of the output missing, which the decoder reports.
    Bytes cut(300, 0xAB);
    // Half the stream cannot fill 300 bytes. A result other than 0 means failure.
    EXPECT_NE(lz.extract(cut.data(), cut.size(), image.data(), image.size() / 2), 0);

    ds::ArchiveImpHuffman huffman;
    ds::ArchiveImpRL rl;
    ds::ArchiveImpDiff diff;
    // The three get a valid LZ77 image and still answer 0, the same value LZ77 gives for success.
    // So 0 alone does not prove that anything was written; a caller has to know which decoder it
    // holds.
    for (ds::ITypesArchiver* d : std::vector<ds::ITypesArchiver*>{&huffman, &rl, &diff}) {
        Bytes untouched(300, 0xCD);
        EXPECT_EQ(d->extract(untouched.data(), untouched.size(), image.data(), image.size()), 0);
        EXPECT_EQ(untouched, Bytes(300, 0xCD));
    }
    EXPECT_TRUE(Log().empty());
}

// The difference filter's stream calls only print that they are not implemented.
TEST_F(FilePartsTest, DifferenceFilterStreamCallsPrintAndAnswerZero)
{
    ds::ArchiveImpDiff diff;
    Bytes out(16, 0xCD);
    // The type is in the low byte and the size in the 24 bits above it: 16 << 8 is 0x1000, and
    // with 0x80 the word is 0x1080.
    const u32 header = (16u << 8) | 0x80u;
    const Bytes data(24, 0x11);
    EXPECT_EQ(diff.initStream(out.data(), out.size(), &header), 0u);
    // Comparing the whole log, not searching it, shows that each call prints exactly one message.
    EXPECT_EQ(Log(), std::vector<std::string>{"Not Implement Diff Streaming."});
    EXPECT_EQ(diff.feed(data.data(), static_cast<s32>(data.size())), 0u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Not Implement Diff Streaming.", "Not Implement Diff Streaming."}));
    EXPECT_EQ(out, Bytes(16, 0xCD));
}

// A copy carries every word of the kind it copies.
TEST_F(FilePartsTest, CopiedRequestsKeepEveryField)
{
    // The three sizes differ, so the 13 found in the entry request further down can only be the
    // size of entry 2.
    orvtool::MassWriter w;
    w.add("a.bin", Bytes(5, 1));
    w.add("b.bin", Bytes(9, 2));
    w.add("c.bin", Bytes(13, 3));
    put("REQ.dat", w.build());
    ds::fs::CMassFile mass;
    mass.open("REQ.dat");
    Recorder handler;
    u8 first[32] = {};
    u8 second[32] = {};

    ds::fs::RequestObject byName(first, sizeof first, "folder/name.bin", 1, &handler);
    // The id is set by hand because these requests never pass through the loader, which otherwise
    // gives it in addRequest().
    byName.setId(7);
    const ds::fs::RequestObject nameCopy(byName);
    EXPECT_EQ(nameCopy.kind(), ds::fs::RequestObject::KIND_NAME);
    EXPECT_STREQ(nameCopy.name(), "folder/name.bin");
    // A request by name has no archive, and one by entry has an empty name, so kind() decides
    // which of the two fields to use.
    EXPECT_EQ(nameCopy.mass(), nullptr);
    EXPECT_EQ(nameCopy.destination(), first);
    EXPECT_EQ(nameCopy.destinationSize(), sizeof first);
    EXPECT_EQ(nameCopy.compressed(), 1u);
    EXPECT_EQ(nameCopy.id(), 7u);
    EXPECT_EQ(nameCopy.handler(), &handler);

    ds::fs::RequestObject byEntry(second, &mass, 2, 0, 0, nullptr);
    byEntry.setId(9);
    const ds::fs::RequestObject entryCopy(byEntry);
    EXPECT_EQ(entryCopy.kind(), ds::fs::RequestObject::KIND_MASS);
    EXPECT_STREQ(entryCopy.name(), "");
    EXPECT_EQ(entryCopy.mass(), &mass);
    EXPECT_EQ(entryCopy.index(), 2);
    EXPECT_EQ(entryCopy.size(), 13u) << "size 0 became the entry's size";
    EXPECT_EQ(entryCopy.destination(), second);
    EXPECT_EQ(entryCopy.destinationSize(), 13u);
    EXPECT_EQ(entryCopy.compressed(), 0u);
    EXPECT_EQ(entryCopy.id(), 9u);
    EXPECT_EQ(entryCopy.handler(), nullptr);
    mass.close();
}

// Allocation functions that record what the archive asks of them.
struct AllocationLog {
    // Element i of sizes and of blocks belong to the same allocation, so the two must be filled
    // together.
    std::vector<u32> sizes;
    std::vector<void*> blocks;
    std::vector<void*> freed;
};
// Global because the archive takes plain function pointers, which leave no way to hand the
// functions an object of the test.
AllocationLog g_allocations;

void* RecordingAlloc(u32 size)
{
    void* p = std::malloc(size);
    g_allocations.sizes.push_back(size);
    g_allocations.blocks.push_back(p);
    return p;
}

void RecordingFree(void* p)
{
    // Noted before the free, since a pointer's value must not be used once its block is gone.
    // Later checks compare these values but never read through them.
    g_allocations.freed.push_back(p);
    std::free(p);
}

// Stands for an exhausted heap.
void* NoMemory(u32) { return nullptr; }

class MassAllocatorTest : public DataTreeTest {
protected:
    void SetUp() override
    {
        DataTreeTest::SetUp();
        // The record outlives each test, so it is emptied here; otherwise the indexes 0 and 1 used
        // below could mean blocks of an earlier test.
        g_allocations = {};
        orvtool::MassWriter w;
        w.add("one.bin", Bytes{'o', 'n', 'e', '!', '?'});
        w.add("two.bin", Pattern(40, 2));
        put("ALLOC.dat", w.build());
    }
};

TEST_F(MassAllocatorTest, BlocksComeFromAndGoBackToTheArchivesFunctions)
{
    ds::fs::CMassFile mass;
    // Set before anything is loaded, so that every block has been made by the function whose
    // partner will free it.
    mass.setAllocator(RecordingAlloc, RecordingFree);
    mass.open("ALLOC.dat");
    // Offset 0 and size 0 load the whole entry, here 5 bytes; the second call takes 16 bytes from
    // offset 8 on.
    ds::fs::MassBlock* one = mass.load(0, 0, 0);
    ds::fs::MassBlock* two = mass.load(1, 8, 16);
    ASSERT_EQ(g_allocations.blocks.size(), 2u);
    EXPECT_EQ(static_cast<void*>(one), g_allocations.blocks[0]);
    EXPECT_EQ(static_cast<void*>(two), g_allocations.blocks[1]);
    // Each block holds its data and four zero bytes after it.
    const auto* base0 = static_cast<const u8*>(g_allocations.blocks[0]);
    const auto* data0 = static_cast<const u8*>(one->data());
    // The data does not start at the block's first byte, so the room needed is the distance up to
    // it plus 5 data bytes plus 4 zeros. The test leaves open how large the part in front is.
    EXPECT_GE(g_allocations.sizes[0], static_cast<u32>(data0 - base0) + 5 + 4);
    EXPECT_EQ(std::memcmp(data0, "one!?\0\0\0\0", 9), 0);
    const auto* base1 = static_cast<const u8*>(g_allocations.blocks[1]);
    const auto* data1 = static_cast<const u8*>(two->data());
    EXPECT_GE(g_allocations.sizes[1], static_cast<u32>(data1 - base1) + 16 + 4);
    const Bytes expected = Pattern(40, 2);
    EXPECT_EQ(std::memcmp(data1, expected.data() + 8, 16), 0);
    // The piece ends at byte 24 of an entry of 40, so these zeros stand where the entry's own next
    // bytes would follow.
    EXPECT_EQ(data1[16] | data1[17] | data1[18] | data1[19], 0);
    // 16 - 5 = 11: the part in front and the four zeros cost the same in both blocks, and sizes
    // are not rounded up.
    EXPECT_EQ(g_allocations.sizes[1] - g_allocations.sizes[0], 11u) << "the blocks differ by their data only";

    // The count is raised by hand as if a second user held the block. The first release takes it
    // from 2 to 1 and keeps it, the second reaches 0 and frees it.
    two->refCount = 2;
    mass.releaseBlock(two);
    EXPECT_TRUE(g_allocations.freed.empty()) << "a block still referenced stays";
    mass.releaseBlock(two);
    EXPECT_EQ(g_allocations.freed, std::vector<void*>{g_allocations.blocks[1]});
    // Frees what is still loaded, which is only the first block; the second must not appear again,
    // as that would be a double free.
    mass.unloadAll();
    EXPECT_EQ(g_allocations.freed, (std::vector<void*>{g_allocations.blocks[1], g_allocations.blocks[0]}));
    mass.close();
}

using MassAllocatorDeathTest = MassAllocatorTest;

// GoogleTest runs suites whose names end in DeathTest before the others, hence the alias. The
// statement runs in a child process, so the exit and the replaced allocator do not touch the test
// itself. The parentheses and the last dot are escaped because the message is matched as a regular
// expression.
TEST_F(MassAllocatorDeathTest, AnAllocationThatFailsIsFatal)
{
    EXPECT_EXIT(
        {
            ds::fs::CMassFile mass;
            mass.setAllocator(NoMemory, RecordingFree);
            mass.open("ALLOC.dat");
            mass.load(0, 0, 0);
        },
        testing::ExitedWithCode(1), "CMassFile::load\\(\\) memory allocation error\\.");
}

}  // namespace
