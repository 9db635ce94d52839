// Library allocations: every block goes through the current server's allocator as a counted
// array (a 16-byte header whose first word is the element count, then zero-filled elements).
#pragma once

#include <cstring>
#include <new>
#include <utility>

#include "efcfords/eld_interfaces.h"
#include "platform/base/types.h"

namespace eld {

// The allocator of the current server; fatal when no server has been set up.
IAllocator& allocator();
// Installed by the server's set-up, cleared by its clean-up.
void setAllocator(IAllocator* a);

inline constexpr u32 kArrayHeader = 16;

template <typename T, typename... A>
T* newArray(u32 count, A&&... args)
{
    static_assert(alignof(T) <= kArrayHeader);
    const u64 bytes = u64{kArrayHeader} + u64{sizeof(T)} * count;
    if (bytes > 0xFFFFFFFFull) return nullptr;
    u8* block = static_cast<u8*>(allocator().alloc(static_cast<u32>(bytes)));
    if (!block) return nullptr;
    std::memset(block, 0, static_cast<std::size_t>(bytes));
    std::memcpy(block, &count, 4);
    T* items = reinterpret_cast<T*>(block + kArrayHeader);
    for (u32 i = 0; i < count; ++i) new (items + i) T(args...);
    return items;
}

template <typename T, typename... A>
T* newOne(A&&... args)
{
    static_assert(alignof(T) <= kArrayHeader);
    u8* block = static_cast<u8*>(allocator().alloc(kArrayHeader + sizeof(T)));
    if (!block) return nullptr;
    std::memset(block, 0, kArrayHeader + sizeof(T));
    const u32 one = 1;
    std::memcpy(block, &one, 4);
    return new (block + kArrayHeader) T(std::forward<A>(args)...);
}

template <typename T>
void deleteArray(T* items)
{
    if (!items) return;
    u8* block = reinterpret_cast<u8*>(items) - kArrayHeader;
    u32 count;
    std::memcpy(&count, block, 4);
    for (u32 i = 0; i < count; ++i) items[i].~T();
    allocator().free(block);
}

}  // namespace eld
