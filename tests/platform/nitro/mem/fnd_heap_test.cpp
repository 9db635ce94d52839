/*
 * Tests a heap interface that keeps no state of its own: creation returns one constant handle, and
 * the queries give fixed answers. Blocks come zero-filled from the general allocator, so they can
 * be released through the heap or through OS_Free.
 */
#include "platform/nitro/mem/fnd_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/port/alloc.h"

namespace {

bool allZero(const void* block, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(block);
    return std::all_of(p, p + size, [](unsigned char b) { return b == 0; });
}

TEST(FndHeap, BlocksAreZeroFilledWhateverHeapOrAlignment)
{
    // No memory range is handed over; the call still gives the constant handle.
    const FndHeapHandle heap = FndCreateExpHeapEx(nullptr, 0, 0);
    EXPECT_EQ(heap, kFndHeapHandle);
    // Negative alignments are accepted as well as positive ones.
    for (s32 alignment : {4, 16, 32, -16, -32}) {
        void* block = FndAllocFromExpHeapEx(heap, 100, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(allZero(block, 100));
        // Blocks are the allocator's: OS_Free releases them as well.
        if (alignment < 0) OS_Free(block);
        else FndFreeToExpHeap(heap, block);
    }
    FndFreeToExpHeap(heap, nullptr);
    // A null handle serves for allocation and release alike.
    FndFreeToExpHeap(nullptr, FndAllocFromExpHeapEx(nullptr, 1, 4));
}

TEST(FndHeap, ResizeReportsTheNewSizeAndLeavesTheBlock)
{
    auto* block = static_cast<u8*>(FndAllocFromExpHeapEx(kFndHeapHandle, 64, 16));
    std::memset(block, 0x3C, 64);
    // The requested size is echoed whether it shrinks or grows the block, and the 64 bytes written
    // stay as they were.
    EXPECT_EQ(FndHeapResizeBlock(kFndHeapHandle, block, 16), 16u);
    EXPECT_EQ(FndHeapResizeBlock(kFndHeapHandle, block, 4096), 4096u);
    EXPECT_TRUE(std::all_of(block, block + 64, [](u8 b) { return b == 0x3C; }));
    FndFreeToExpHeap(kFndHeapHandle, block);
}

TEST(FndHeap, QueriesAnswerForAnUnboundedStatelessHeap)
{
    EXPECT_EQ(FndGetTotalFreeSizeForExpHeap(kFndHeapHandle), 268435455u);
    EXPECT_EQ(FndGetAllocatableSizeForExpHeapEx(kFndHeapHandle, 16), 0u);
    // The id 120 is not remembered: the next query still answers 0.
    EXPECT_EQ(FndSetGroupIDForExpHeap(kFndHeapHandle, 120), 0);
    EXPECT_EQ(FndGetGroupIDForExpHeap(kFndHeapHandle), 0);
    int block;
    // A local int is no heap block, yet the answer is the same 0.
    EXPECT_EQ(FndGetGroupIDForMBlockExpHeap(&block), 0);
    EXPECT_TRUE(FndCheckExpHeap(kFndHeapHandle, 0));
    EXPECT_EQ(FndGetArenaLo(FndArena::Main), nullptr);
    EXPECT_EQ(FndGetArenaHi(FndArena::Dtcm), nullptr);
    EXPECT_EQ(FndAllocFromArenaLo(FndArena::Main, 0x10000, 16), nullptr);
    EXPECT_EQ(FndDisableInterrupts(), 0u);

    // Static storage lets the lambda count without a capture.
    static int visits = 0;
    FndVisitAllocatedForExpHeap(kFndHeapHandle, [](void*, FndHeapHandle, u32) { ++visits; }, 0);
    EXPECT_EQ(visits, 0);
}

}  // namespace
