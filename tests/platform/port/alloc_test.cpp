/*
 * Checks that OS_Alloc and the replaced global new operators hand out zero-filled memory from one
 * shared allocator, so a block from either side can be released by the other. Most checks fill a
 * block with a pattern, free it and allocate the same size again, so that stale bytes would show.
 */
#include "platform/port/alloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "tests/support/alloc_checks.h"

namespace {

using orvtest::AllZero;

TEST(OsAlloc, BlocksAreZeroFilledForEverySize)
{
    // Size 0 must also give a non-null block, which can be freed like the others.
    for (u32 size : {0u, 1u, 3u, 16u, 17u, 4096u, 1u << 20}) {
        // Dirty a block of the same size first so reused memory would show.
        void* dirty = OS_Alloc(size);
        ASSERT_NE(dirty, nullptr) << size;
        std::memset(dirty, 0xA5, size);
        OS_Free(dirty);

        void* block = OS_Alloc(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_TRUE(AllZero(block, size)) << size;
        std::memset(block, 0x5A, size);  // the whole block is usable
        OS_Free(block);
    }
}

TEST(OsAlloc, FreeOfNullDoesNothing) { OS_Free(nullptr); }

TEST(OsAlloc, GlobalOperatorsHandOutZeroFilledMemory)
{
    void* plain = ::operator new(333);
    EXPECT_TRUE(AllZero(plain, 333));
    ::operator delete(plain);

    void* array = ::operator new[](1000);
    EXPECT_TRUE(AllZero(array, 1000));
    ::operator delete[](array);

    void* nothrow = ::operator new(77, std::nothrow);
    ASSERT_NE(nothrow, nullptr);
    EXPECT_TRUE(AllZero(nothrow, 77));
    ::operator delete(nothrow);

    void* aligned = ::operator new(100, std::align_val_t(64));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    EXPECT_TRUE(AllZero(aligned, 100));
    ::operator delete(aligned, std::align_val_t(64));

    void* zero = ::operator new(0);
    EXPECT_NE(zero, nullptr);
    ::operator delete(zero);
}

// Because the constructor is user-provided, the language does not zero the fields, so any zeros
// found there come from the allocator.
struct Record {
    int fields[8];
    Record() {}  // leaves fields as the allocator gave them
};

TEST(OsAlloc, ObjectsCreatedWithNewStartZeroed)
{
    auto* dirty = new Record;
    std::memset(dirty->fields, 0x77, sizeof dirty->fields);
    delete dirty;
    auto* record = new Record;
    EXPECT_TRUE(AllZero(record->fields, sizeof record->fields));
    delete record;
}

TEST(OsAlloc, BlocksMayBeReleasedWithDelete)
{
    // One allocator serves both paths.
    void* block = OS_Alloc(40);
    ::operator delete(block);
    void* other = ::operator new(40);
    OS_Free(other);
}

#ifdef ORV_TEST_ASAN
TEST(OsAlloc, ExhaustionGivesNull)
{
    EXPECT_EQ(OS_Alloc(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(::operator new(std::size_t(1) << 40, std::nothrow), nullptr);
    // Rounded up to a multiple of 64, this size would wrap round to 0, so the overflow has to be
    // caught before the rounding.
    EXPECT_EQ(::operator new(SIZE_MAX - 8, std::align_val_t(64), std::nothrow), nullptr);
}

TEST(OsAllocDeathTest, FailedThrowingNewIsFatal)
{
    // The throwing form ends the process with code 1 and a message, so callers do not get
    // std::bad_alloc to catch.
    EXPECT_EXIT((void)::operator new(std::size_t(1) << 40), testing::ExitedWithCode(1), "out of memory");
}
#endif

}  // namespace
