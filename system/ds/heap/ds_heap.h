// The engine's memory front: the system, application and DTCM heaps. Every block is
// zero-filled and a failed allocation stops the program, so callers never see null.
// Allocation group ids are accepted but have no effect: the id reads 0 and freeing by
// group frees nothing; blocks are released one by one.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/mem/fnd_allocator.h"
#include "platform/nitro/mem/fnd_heap.h"

namespace ds {

// One {address, size} pair of the debug heap page's block table.
struct HeapBlockInfo {
    u32 address;
    u32 size;
};

class CHeap {
public:
    // Start-up: sets up the three heaps (system heap of sysSize bytes) and resets the
    // outstanding application block count.
    static void initialize(u32 sysSize);

    static void* alloc_app(u32 size);  // counts the block
    static void* alloc_sys(u32 size);
    static void* alloc_dtcm(u32 size);
    static void free_app(void* block);  // uncounts on every call, null included
    static void free_sys(void* block);
    static void free_dtcm(void* block);

    // 0 for a null block, otherwise the new size (the block is not moved or changed).
    static u32 resize_app(void* block, u32 newSize);
    static s32 get_block_count_app();

    static u32 get_free_size_app();
    static u32 get_free_size_sys();
    static u32 get_allocatable_size_app(s32 alignment);
    static bool check_app(u8 flags);

    // front: allocate from the front (positive alignment); back: negative alignment.
    static void set_alloc_front_app(bool front);

    static u16 get_group_id_app();
    static void set_group_id_app(u16 id);  // ids above 255 are ignored
    static void free_all_block_by_id_app(u16 id);

    static CHeap* get_app();
    static CHeap* get_sys();
    static CHeap* get_dtcm();
    static FndHeapHandle* get_handle_app();
    static FndAllocator* get_allocator_app();

    // Members.
    void* alloc(u32 size);  // fatal on failure
    void free(void* block);
    u32 get_free_size() const;
    u32 get_allocatable_size() const;
    void dump() const;
    void get_block_info(HeapBlockInfo* out, u32 index) const;

    u32 size() const { return m_size; }
    s32 alignment() const { return m_alignment; }
    FndHeapHandle handle() const { return m_handle; }
    FndAllocator* allocator() { return &m_allocator; }
    // The debug heap page's block table (capacity, entries in use, managed size).
    u16 block_capacity() const { return m_blockCapacity; }
    u16 block_count() const { return m_blockCount; }
    u16 managed_size() const { return m_managedSize; }

    // Resets one heap object (start-up).
    void setup(u32 size, s32 alignment, FndHeapHandle handle);

private:
    u32 m_size = 0;
    s32 m_alignment = 0;
    FndHeapHandle m_handle = nullptr;
    FndAllocator m_allocator = {};
    // Block table of the debug heap page; never filled on this platform.
    u16 m_blockCapacity = 0;
    u16 m_blockCount = 0;
    u16 m_managedSize = 0;
    HeapBlockInfo* m_blockTable = nullptr;
};

// Heap visitor used by free_all_block_by_id_app: reports the blocks of group `id` on the
// debug print channel (it frees nothing). An id above 255 is fatal.
void HVFreeAllBlockByID(void* block, FndHeapHandle heap, u32 id);

}  // namespace ds
