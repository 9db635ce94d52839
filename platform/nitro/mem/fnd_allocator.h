// The handheld system library's allocator record: a two-entry function table and the heap
// it serves. The 3D library allocates through it.
#pragma once

#include "platform/base/types.h"

struct FndAllocator;

struct FndAllocatorFunc {
    void* (*alloc)(FndAllocator* allocator, u32 size);
    void (*free)(FndAllocator* allocator, void* block);
};

struct FndAllocator {
    const FndAllocatorFunc* funcs;
    void* heap;  // the heap object the functions act on
};

inline void* FndAllocFromAllocator(FndAllocator* allocator, u32 size)
{
    return allocator->funcs->alloc(allocator, size);
}

inline void FndFreeToAllocator(FndAllocator* allocator, void* block)
{
    allocator->funcs->free(allocator, block);
}
