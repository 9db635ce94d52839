/*
 * Serves OS_Alloc and the replaced global operators from the C heap, with every block zero-filled.
 * Ordinary requests go through calloc, over-aligned ones through aligned_alloc and a separate
 * fill, and both kinds can be released by free, which is why every delete form ends in OS_Free.
 * The throwing forms halt on a null block, while OS_Alloc and the nothrow forms hand the null to
 * their caller.
 */
#include "platform/port/alloc.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/base/panic.h"

namespace {

// calloc underneath keeps the blocks visible to the sanitizers' allocator.
void* allocZeroed(std::size_t size)
{
    // calloc may answer a size of 0 with null, which callers would take for exhaustion, so an
    // empty request takes one byte.
    return std::calloc(size ? size : 1, 1);
}

void* allocZeroedAligned(std::size_t size, std::size_t alignment)
{
    // aligned_alloc may refuse an alignment smaller than a pointer, so small ones are raised
    // first.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    if (size > SIZE_MAX - alignment) return nullptr;  // the rounding below would wrap
    // C11 asks aligned_alloc for a size that is a multiple of the alignment: 100 bytes at 64
    // become 163 / 64 * 64 = 128, and 0 bytes become 64.
    const std::size_t rounded = ((size ? size : 1) + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc(alignment, rounded);
    // Unlike calloc, aligned_alloc leaves the memory uninitialised; the padding added by the
    // rounding is cleared too.
    if (block) __builtin_memset(block, 0, rounded);
    return block;
}

// The operators return their block right after this call without a second test, so it must not
// come back.
[[noreturn]] void outOfMemory(std::size_t size)
{
    OS_PanicHalt("os_alloc", __LINE__, "out of memory: request size = %zu", size);
}

}  // namespace

void* OS_Alloc(u32 size) { return allocZeroed(size); }

void OS_Free(void* block)
{
    if (block) std::free(block);
}

// Global operators. The program throws no exceptions, so a failed throwing `new` is fatal.
// They stay under ThreadSanitizer too: that build links the runtime without its own operators
// (cmake/Orvane.cmake), and calloc and free below are seen by it.
void* operator new(std::size_t size)
{
    void* block = allocZeroed(size);
    if (!block) outOfMemory(size);
    return block;
}

void* operator new[](std::size_t size)
{
    void* block = allocZeroed(size);
    if (!block) outOfMemory(size);
    return block;
}

// For a null result of a nothrow form the language skips the constructor, so the caller simply
// receives null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocZeroed(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocZeroed(size); }

// The compiler picks the align_val_t forms for types aligned beyond the default of plain new.
void* operator new(std::size_t size, std::align_val_t alignment)
{
    void* block = allocZeroedAligned(size, static_cast<std::size_t>(alignment));
    if (!block) outOfMemory(size);
    return block;
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    void* block = allocZeroedAligned(size, static_cast<std::size_t>(alignment));
    if (!block) outOfMemory(size);
    return block;
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocZeroedAligned(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocZeroedAligned(size, static_cast<std::size_t>(alignment));
}

// The size and alignment arguments go unused below, because free needs neither.
void operator delete(void* block) noexcept { OS_Free(block); }
void operator delete[](void* block) noexcept { OS_Free(block); }
void operator delete(void* block, std::size_t) noexcept { OS_Free(block); }
void operator delete[](void* block, std::size_t) noexcept { OS_Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { OS_Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { OS_Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { OS_Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { OS_Free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { OS_Free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { OS_Free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { OS_Free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { OS_Free(block); }
