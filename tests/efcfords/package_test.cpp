// Package registration: checks against the package bytes, marking once, link and prepare
// order, release on unregistration, shadowing, and the reference-counted blocks.
#include <gtest/gtest.h>

#include "efcfords/eld_package.h"
#include "tests/efcfords/eld_fixture.h"
#include "tools/common/byte_writer.h"

namespace {

using namespace eldtest;
using Entry = TestFactory::Entry;

TEST_F(ServerTest, RegisterUnregisterRegisterMarksOnceLeavesTheOffsetsAndPreparesAgain)
{
    efptool::RecordDesc r = TestRecord(3);
    r.blockA = {1, 2, 3, 4};
    HeapPackage p = add({r});
    // The copy is taken after the first registration and starts past the flags, so the comparison
    // below covers what unregistering and registering again do to the rest of the bytes.
    const std::vector<u8> before(p.data + 8, p.data + p.size);
    EXPECT_EQ(eld::efp::flags(p.data), eld::efp::FLAG_RELOCATED | eld::efp::FLAG_REGISTERED);
    const eld::Record first = server.manager()->findRecord(3);
    ASSERT_TRUE(first);
    // The third byte of blockA, reached through the resolved link even though the package still
    // stores an offset.
    EXPECT_EQ(first.link(eld::rec::kLinkA)[2], 3);
    EXPECT_TRUE(server.unregisterEfp(p.data));
    // Unregistering clears the registered bit and leaves the relocated one, so the second
    // registration meets a package that is already marked.
    EXPECT_EQ(eld::efp::flags(p.data), eld::efp::FLAG_RELOCATED);
    EXPECT_FALSE(server.unregisterEfp(p.data));
    EXPECT_TRUE(server.registerEfp(p.data, p.size));
    // Offsets stay offsets in the bytes: nothing past the flags changed.
    EXPECT_EQ(std::vector<u8>(p.data + 8, p.data + p.size), before);
    // The same address as before the round trip: registering again does not move the record.
    EXPECT_EQ(server.manager()->findRecord(3).data(), first.data());
    EXPECT_EQ(factory.log, (std::vector<Entry>{{'P', 3, 0}, {'R', 3, 0}, {'P', 3, 0}}));
}

TEST_F(ServerTest, EarlierRecordsOfTheKindAreLinkedInOrderBeforeEachPrepare)
{
    efptool::RecordDesc other = TestRecord(99);
    other.key[0] ^= 0xFF;  // a key no factory serves: ignored
    add({TestRecord(1), other, TestRecord(2), TestRecord(3)});
    // A record is linked with its predecessors, oldest first, and then prepared: record 1 has
    // none, record 2 gets (1, 2), record 3 gets (1, 3) and (2, 3). Record 99 sits between 1 and 2
    // in the package but leaves no entry.
    EXPECT_EQ(factory.log, (std::vector<Entry>{{'P', 1, 0},
                                               {'L', 1, 2},
                                               {'P', 2, 0},
                                               {'L', 1, 3},
                                               {'L', 2, 3},
                                               {'P', 3, 0}}));
    // A record of an unserved kind does not fail the registration and can still be found; creating
    // an object from it gives null.
    EXPECT_TRUE(server.manager()->findRecord(99));
    EXPECT_EQ(server.manager()->createFromRecord(server.manager()->findRecord(99)), nullptr);
}

TEST_F(ServerTest, ThePackageRegisteredFirstShadowsALaterOneWithTheSameId)
{
    HeapPackage a = add({TestRecord(7)});
    HeapPackage b = add({TestRecord(7), TestRecord(8)});
    EXPECT_EQ(server.manager()->findRecord(7).package, a.data);
    EXPECT_EQ(server.manager()->findRecord(8).package, b.data);
    server.unregisterEfp(a.data);
    // The later record 7 must stay known while it is shadowed, because it takes over as soon as
    // the first package goes.
    EXPECT_EQ(server.manager()->findRecord(7).package, b.data);
}

// Damage applied to a good two-record package; each must be refused with nothing kept.
TEST_F(ServerTest, PackagesWhoseOffsetsCountsOrBodiesDoNotFitAreRefused)
{
    efptool::RecordDesc r = TestRecord(1);
    r.blockA = {9, 9, 9, 9};
    const std::vector<u8> good = efptool::WritePackage({r, TestRecord(2)});
    const u32 rec0 = eld::rd32(good.data() + 16);
    // A case writes the low bytes of value at offset at, then drops cut bytes from the end; the
    // last one leaves 40 bytes.
    struct Case {
        const char* name;
        std::size_t at;
        u64 value;
        std::size_t bytes;
        std::size_t cut;  // bytes dropped from the end
    } cases[] = {
        {"count beyond the table", 4, 900, 2, 0},
        {"record offset outside", 16, good.size(), 4, 0},
        {"record offset inside the table", 16, 8, 4, 0},
        {"record offset misaligned", 16, rec0 + 2, 4, 0},
        {"nested offset outside", rec0 + 24, good.size() + 8, 4, 0},
        {"nested offset misaligned", rec0 + 28, rec0 + 1, 4, 0},
        {"body fails the kind's check", rec0 + 32, 0x1234, 4, 0},
        {"cut short", 0, 0x20504645, 4, good.size() - 40},
    };
    for (const Case& c : cases) {
        // Starting from a fresh copy keeps one case's damage out of the next.
        std::vector<u8> bad = good;
        orvtool::le::Put(bad, c.at, c.value, c.bytes);
        bad.resize(bad.size() - c.cut);
        HeapPackage p = ToHeap(bad);
        owned.push_back(p);
        EXPECT_FALSE(server.registerEfp(p.data, p.size)) << c.name;
        EXPECT_FALSE(server.manager()->isRegistered(p.data)) << c.name;
        EXPECT_EQ(eld::efp::flags(p.data), 0) << c.name;
    }
    // Even the intact second record was never prepared, so a refusal comes before any factory
    // call.
    EXPECT_TRUE(factory.log.empty());
    // The undamaged bytes register, which ties the refusals above to the damage and shows that
    // they left nothing in the way.
    HeapPackage ok = ToHeap(good);
    owned.push_back(ok);
    EXPECT_TRUE(server.registerEfp(ok.data, ok.size));
}

TEST_F(ServerTest, BlocksCountEveryUserAndFreeOnlyWhenTheLastIsGone)
{
    const std::vector<u8> bytes = efptool::WritePackage({TestRecord(1), TestRecord(2)});
    u8* pkg = static_cast<u8*>(ds::CHeap::alloc_app(static_cast<u32>(bytes.size())));
    std::memcpy(pkg, bytes.data(), bytes.size());
    // Counted after the allocation, so the last release must bring it down by one; the test never
    // frees pkg itself.
    const s32 blocksBefore = ds::CHeap::get_block_count_app();
    server.retainBlock(pkg, static_cast<u32>(bytes.size()));
    server.retainBlock(pkg + 40, 1);  // inside: counts the same block
    EXPECT_EQ(server.blockCount(pkg), 2u);
    server.releaseBlock(pkg + 60);
    EXPECT_EQ(server.blockCount(pkg), 1u);
    // The end of the range is exclusive: one past the last byte belongs to no block.
    server.releaseBlock(pkg + bytes.size());  // outside every block: nothing
    EXPECT_EQ(server.blockCount(pkg), 1u);
    server.releaseBlock(pkg);
    EXPECT_EQ(server.blockCount(pkg), 0u);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocksBefore - 1);

    // A record of a package nobody retained gets a block of its own that frees nothing.
    HeapPackage q = add({TestRecord(5)});
    const eld::Record r = server.manager()->findRecord(5);
    // The record lies inside q's memory, so dropping its last user must leave the heap's block
    // count alone.
    const s32 before = ds::CHeap::get_block_count_app();
    server.retainBlock(r.data(), 1);
    server.releaseBlock(r.data());
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before);
    EXPECT_EQ(server.blockCount(r.data()), 0u);
    (void)q;
}

}  // namespace
