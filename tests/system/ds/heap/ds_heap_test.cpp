/*
 * Exercises the static and per-object interface of ds::CHeap over its system, application and DTCM
 * heaps. Those heaps and the application block count are shared static state, so the fixture runs
 * initialize before each of its tests, and the counts they expect start from zero. Memory is taken
 * and given back through the static calls, through an FndAllocator record, or through the group
 * calls, and the tests pin which of these routes move the count. The death tests do not use the
 * fixture and expect a fatal exit with code 1.
 */
#include "system/ds/heap/ds_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/alloc_checks.h"

namespace {

using orvtest::AllZero;

class EngineHeap : public testing::Test {
protected:
    void SetUp() override { ds::CHeap::initialize(0x10000); }
};

TEST_F(EngineHeap, StartUpState)
{
    const ds::CHeap* sys = ds::CHeap::get_sys();
    const ds::CHeap* app = ds::CHeap::get_app();
    const ds::CHeap* dtcm = ds::CHeap::get_dtcm();
    EXPECT_EQ(sys->size(), 0x10000u);
    EXPECT_EQ(sys->alignment(), 32);
    EXPECT_EQ(app->size(), 0u);  // the platform's arenas are empty
    EXPECT_EQ(app->alignment(), 16);
    EXPECT_EQ(dtcm->size(), 0u);
    EXPECT_EQ(dtcm->alignment(), 16);
    // Even the heaps of size 0 must have a handle, since a heap without one answers the size
    // queries with 0 instead of 268435455.
    for (const ds::CHeap* heap : {sys, app, dtcm}) EXPECT_NE(heap->handle(), nullptr);
    EXPECT_EQ(*ds::CHeap::get_handle_app(), app->handle());
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 0);
}

TEST_F(EngineHeap, ApplicationBlocksAreCountedOnEveryCall)
{
    // A request for zero bytes still returns a pointer and counts as a block, so the count below
    // is 2 and the pointer needs its own free.
    void* empty = ds::CHeap::alloc_app(0);
    EXPECT_NE(empty, nullptr);
    void* block = ds::CHeap::alloc_app(256);
    EXPECT_TRUE(AllZero(block, 256));
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 2);
    ds::CHeap::free_app(block);
    ds::CHeap::free_app(empty);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 0);
    ds::CHeap::free_app(nullptr);  // counted down all the same
    EXPECT_EQ(ds::CHeap::get_block_count_app(), -1);

    // The count belongs to the application heap alone: two allocations and four frees on the other
    // heaps leave it at -1.
    void* sys = ds::CHeap::alloc_sys(64);
    void* dtcm = ds::CHeap::alloc_dtcm(64);
    EXPECT_TRUE(AllZero(sys, 64));
    EXPECT_TRUE(AllZero(dtcm, 64));
    ds::CHeap::free_sys(sys);
    ds::CHeap::free_dtcm(dtcm);
    ds::CHeap::free_sys(nullptr);
    ds::CHeap::free_dtcm(nullptr);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), -1);

    ds::CHeap::initialize(0x10000);  // start-up resets the count
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 0);
}

TEST_F(EngineHeap, AllocationDirectionFlipsTheSignOfTheAlignment)
{
    struct Step {
        bool front;
        s32 alignment;
    };
    // Each direction is set twice in a row, because the call must set the sign and not toggle it.
    // A toggle would turn the second false into +16.
    const Step steps[] = {{false, -16}, {false, -16}, {true, 16}, {true, 16}, {false, -16}};
    for (const Step& s : steps) {
        ds::CHeap::set_alloc_front_app(s.front);
        EXPECT_EQ(ds::CHeap::get_app()->alignment(), s.alignment);
    }
    // Ends on the front direction, the positive alignment that StartUpState expects, because the
    // setting lives in a shared static heap.
    ds::CHeap::set_alloc_front_app(true);
}

TEST_F(EngineHeap, SizeQueriesOfUnboundedHeaps)
{
    EXPECT_EQ(ds::CHeap::get_free_size_app(), 268435455u);
    EXPECT_EQ(ds::CHeap::get_free_size_sys(), 268435455u);
    EXPECT_EQ(ds::CHeap::get_allocatable_size_app(16), 0u);
    EXPECT_TRUE(ds::CHeap::check_app(0));
    for (ds::CHeap* heap : {ds::CHeap::get_sys(), ds::CHeap::get_app(), ds::CHeap::get_dtcm()}) {
        EXPECT_EQ(heap->get_free_size(), 268435455u);
        EXPECT_EQ(heap->get_allocatable_size(), 0u);
        // Seeded with ones so that the zeros below prove that get_block_info wrote both fields.
        ds::HeapBlockInfo info = {1, 1};
        heap->get_block_info(&info, 0);
        EXPECT_EQ(info.address, 0u);
        EXPECT_EQ(info.size, 0u);
        heap->dump();
    }
    ds::CHeap unset;  // no handle: the queries give 0
    EXPECT_EQ(unset.get_free_size(), 0u);
    EXPECT_EQ(unset.get_allocatable_size(), 0u);
}

TEST_F(EngineHeap, ResizeLeavesTheBlockAsItWas)
{
    auto* block = static_cast<u8*>(ds::CHeap::alloc_app(128));
    std::memset(block, 0x42, 128);
    // The call reports the requested 32, yet the full 128 bytes must keep their pattern, so the
    // block is neither cut nor refilled. A null block reports 0.
    EXPECT_EQ(ds::CHeap::resize_app(block, 32), 32u);
    EXPECT_TRUE(std::all_of(block, block + 128, [](u8 b) { return b == 0x42; }));
    EXPECT_EQ(ds::CHeap::resize_app(nullptr, 32), 0u);
    ds::CHeap::free_app(block);
}

TEST_F(EngineHeap, GroupIdsAreAcceptedAndFreeNothing)
{
    const u16 saved = ds::CHeap::get_group_id_app();
    EXPECT_EQ(saved, 0);
    // The block is allocated while 120 is set, which makes it the one that freeing group 120 would
    // hit if that call released anything.
    ds::CHeap::set_group_id_app(120);
    auto* block = static_cast<u8*>(ds::CHeap::alloc_app(48));
    ds::CHeap::set_group_id_app(saved);
    EXPECT_EQ(ds::CHeap::get_group_id_app(), 0);
    // 256 is one above the highest id that HVFreeAllBlockByID accepts. Setting it is not fatal,
    // and the id still reads 0.
    ds::CHeap::set_group_id_app(256);
    EXPECT_EQ(ds::CHeap::get_group_id_app(), 0);

    ds::CHeap::free_all_block_by_id_app(120);
    std::memset(block, 1, 48);  // still ours: the sanitizer would catch a release
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 1);
    ds::CHeap::free_app(block);
}

TEST_F(EngineHeap, AllocatorRecordServesTheApplicationHeapUncounted)
{
    FndAllocator* allocator = ds::CHeap::get_allocator_app();
    EXPECT_EQ(allocator->heap, ds::CHeap::get_app());
    // Allocation through the record yields zeroed memory like alloc_app but bypasses the counter,
    // so such a block must go back through the record; free_app would take the count to -1.
    void* block = FndAllocFromAllocator(allocator, 80);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllZero(block, 80));
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 0);
    FndFreeToAllocator(allocator, block);
    FndFreeToAllocator(allocator, nullptr);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 0);

    FndAllocator* sysAllocator = ds::CHeap::get_sys()->allocator();
    EXPECT_EQ(sysAllocator->heap, ds::CHeap::get_sys());
    FndFreeToAllocator(sysAllocator, FndAllocFromAllocator(sysAllocator, 8));
}

// Every block reads group 0 here, so freeing group 0 visits a matching block and still
// releases nothing.
TEST_F(EngineHeap, FreeingAGroupReleasesNoBlock)
{
    auto* block = static_cast<u8*>(ds::CHeap::alloc_app(48));
    std::fill(block, block + 48, u8{0x5A});
    ds::HVFreeAllBlockByID(block, *ds::CHeap::get_handle_app(), 0);
    ds::CHeap::free_all_block_by_id_app(0);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 1);
    EXPECT_TRUE(std::all_of(block, block + 48, [](u8 b) { return b == 0x5A; }));
    ds::CHeap::free_app(block);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), 0);
}

TEST(EngineHeapDeathTest, GroupVisitorRejectsIdsAbove255)
{
    // A stack variable poses as the block, so an actual release for id 255 would hand the heap an
    // address it does not own.
    int block = 0;
    ds::HVFreeAllBlockByID(&block, kFndHeapHandle, 255);  // accepted, frees nothing
    EXPECT_EXIT(ds::HVFreeAllBlockByID(&block, kFndHeapHandle, 256), testing::ExitedWithCode(1),
                "ds_heap.*940.*\\[HVFreeAllBlockByID\\(\\)\\] invalidate id\\(256\\)");
}

#ifdef ORV_TEST_ASAN
TEST(EngineHeapDeathTest, FailedAllocationIsFatal)
{
    // Plain TEST has no fixture, so the heaps are set up here. The message prints the size as
    // signed, hence 0xFFFFFFFF appears as -1.
    ds::CHeap::initialize(0x10000);
    EXPECT_EXIT(ds::CHeap::alloc_app(0xFFFFFFFFu), testing::ExitedWithCode(1),
                "### Allocate memory failed ! request size = -1 / remained = 268435455 ###");
    EXPECT_EXIT(ds::CHeap::alloc_sys(0xFFFFFFF0u), testing::ExitedWithCode(1), "Allocate memory failed");
}
#endif

}  // namespace
