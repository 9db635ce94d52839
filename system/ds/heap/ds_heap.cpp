/*
 * Splits the main arena into a system heap and an application heap, lays a third heap over the
 * DTCM arena, and serves blocks from all three. initialize has to run first: it fills the three
 * file-level heap objects, and the static functions then forward to one of them. Requests end in
 * CHeap::alloc, which halts the program when the heap cannot serve them. Code that wants a plain
 * allocator interface gets the one embedded in a heap object, whose callbacks lead back to the
 * same alloc and free. The count of outstanding application blocks is kept by the static alloc_app
 * and free_app, not by the member functions.
 */
#include "system/ds/heap/ds_heap.h"

#include <cstdint>

#include "platform/base/do_nothing.h"
#include "platform/base/panic.h"

namespace ds {
namespace {

constexpr const char* kSource = "system/ds/utility/ds_heap";
constexpr s32 kSysAlignment = 32;
constexpr s32 kAppAlignment = 16;
constexpr s32 kDtcmAlignment = 16;
constexpr u16 kMaxGroupId = 255;

// The handheld's debug print channel: nothing on the PC (the texts are kept all the same).
template <typename... Args>
void debugPrint(const char* fmt, Args... args)
{
    DoNothing(fmt, args...);
}

CHeap g_sys;
CHeap g_app;
CHeap g_dtcm;
std::uintptr_t g_arenaLo = 0;
std::uintptr_t g_arenaHi = 0;
s32 g_appBlockCount = 0;

// The heap pointer here is the CHeap that setup stored, not the raw handle, so allocator requests
// get that heap's alignment and its fatal failure. They go past alloc_app, so the application
// block count does not move.
void* allocatorAlloc(FndAllocator* allocator, u32 size)
{
    return static_cast<CHeap*>(allocator->heap)->alloc(size);
}

void allocatorFree(FndAllocator* allocator, void* block)
{
    static_cast<CHeap*>(allocator->heap)->free(block);
}

constexpr FndAllocatorFunc kAllocatorFuncs = {allocatorAlloc, allocatorFree};

void printEqualsLine() { debugPrint("========================================\n"); }

// Adding 15 before clearing the low four bits leaves aligned values alone: 0x1001 becomes 0x1010
// and 0x1010 stays.
std::uintptr_t roundUp16(std::uintptr_t v) { return (v + 15) & ~static_cast<std::uintptr_t>(15); }
std::uintptr_t roundDown16(std::uintptr_t v) { return v & ~static_cast<std::uintptr_t>(15); }

}  // namespace

void CHeap::setup(u32 size, s32 alignment, FndHeapHandle handle)
{
    *this = CHeap();
    m_size = size;
    m_alignment = alignment;
    m_handle = handle;
    m_allocator.funcs = &kAllocatorFuncs;
    // Points back at this very object, so the allocator inside a copied CHeap would still lead to
    // the original.
    m_allocator.heap = this;
}

void CHeap::initialize(u32 sysSize)
{
    printEqualsLine();

    void* sysStart = FndAllocFromArenaLo(FndArena::Main, sysSize, 16);
    // Read only after the system block is taken, so the application heap starts behind it. The low
    // end rounds up and the high end down to stay inside the arena: 0x1004 to 0x200c becomes
    // 0x1010 to 0x2000, which is 0xff0 bytes.
    g_arenaLo = roundUp16(reinterpret_cast<std::uintptr_t>(FndGetArenaLo(FndArena::Main)));
    g_arenaHi = roundDown16(reinterpret_cast<std::uintptr_t>(FndGetArenaHi(FndArena::Main)));
    // The bounds are unsigned, so a crossed pair would wrap to a huge size; it gives 0 instead.
    const u32 appSize = g_arenaHi > g_arenaLo ? static_cast<u32>(g_arenaHi - g_arenaLo) : 0;
    void* appStart = FndAllocFromArenaLo(FndArena::Main, appSize, 16);

    g_sys.setup(sysSize, kSysAlignment, FndCreateExpHeapEx(sysStart, sysSize, 0));
    g_app.setup(appSize, kAppAlignment, FndCreateExpHeapEx(appStart, appSize, 0));
    debugPrint("HeapSys  : size 0x%08x ( %4dKB ), %4d blocks, align %2d bytes.\n", sysSize, sysSize >> 10, 256,
               kSysAlignment);
    debugPrint("HeapApp  : size 0x%08x ( %4dKB ), %4d blocks, align %2d bytes.\n", appSize, appSize >> 10, 1024,
               kAppAlignment);

    const std::uintptr_t dtcmLo = reinterpret_cast<std::uintptr_t>(FndGetArenaLo(FndArena::Dtcm));
    const std::uintptr_t dtcmHi = reinterpret_cast<std::uintptr_t>(FndGetArenaHi(FndArena::Dtcm));
    const u32 dtcmSize = dtcmHi > dtcmLo ? static_cast<u32>(dtcmHi - dtcmLo) : 0;
    debugPrint("HeapDTCM : size 0x%08x ( %4dKB ), %4d blocks, align %2d bytes.\nDTCM Hi  : 0x%08x\nDTCM Lo  : 0x%08x\n",
               dtcmSize, dtcmSize >> 10, 1024, kDtcmAlignment, dtcmHi, dtcmLo);
    g_dtcm.setup(dtcmSize, kDtcmAlignment,
                 FndCreateExpHeapEx(reinterpret_cast<void*>(dtcmLo), dtcmSize, 0));

    g_appBlockCount = 0;
    printEqualsLine();
}

void* CHeap::alloc(u32 size)
{
    if (void* block = FndAllocFromExpHeapEx(m_handle, size, m_alignment)) return block;
    // This is the total over all free pieces, so the message can show more remaining than was
    // requested: two separate free pieces of 1000 bytes cannot serve 1500.
    const u32 remained = m_handle ? FndGetTotalFreeSizeForExpHeap(m_handle) : 0;
    OS_PanicHalt(nullptr, 0, "### Allocate memory failed ! request size = %d / remained = %d ###\n",
                 static_cast<s32>(size), static_cast<s32>(remained));
}

void CHeap::free(void* block)
{
    if (block) FndFreeToExpHeap(m_handle, block);
}

void* CHeap::alloc_app(u32 size)
{
    // Counting before the allocation needs no undo, because a failed alloc does not return.
    ++g_appBlockCount;
    return g_app.alloc(size);
}

void* CHeap::alloc_sys(u32 size) { return g_sys.alloc(size); }

void* CHeap::alloc_dtcm(u32 size) { return g_dtcm.alloc(size); }

void CHeap::free_app(void* block)
{
    --g_appBlockCount;
    g_app.free(block);
}

void CHeap::free_sys(void* block) { g_sys.free(block); }

void CHeap::free_dtcm(void* block) { g_dtcm.free(block); }

u32 CHeap::resize_app(void* block, u32 newSize)
{
    if (!block) return 0;
    return FndHeapResizeBlock(g_app.m_handle, block, newSize);
}

s32 CHeap::get_block_count_app() { return g_appBlockCount; }

u32 CHeap::get_free_size_app() { return g_app.get_free_size(); }

u32 CHeap::get_free_size_sys() { return g_sys.get_free_size(); }

u32 CHeap::get_free_size() const { return m_handle ? FndGetTotalFreeSizeForExpHeap(m_handle) : 0; }

u32 CHeap::get_allocatable_size() const
{
    return m_handle ? FndGetAllocatableSizeForExpHeapEx(m_handle, m_alignment) : 0;
}

u32 CHeap::get_allocatable_size_app(s32 alignment)
{
    return FndGetAllocatableSizeForExpHeapEx(g_app.m_handle, alignment);
}

bool CHeap::check_app(u8 flags) { return FndCheckExpHeap(g_app.m_handle, flags); }

void CHeap::set_alloc_front_app(bool front)
{
    s32& alignment = g_app.m_alignment;
    // The sign carries the direction and the magnitude the alignment, so the sign flips only when
    // it disagrees with the request. With 16 stored, front = false gives -16, and a second such
    // call changes nothing.
    if (front ? alignment < 0 : alignment > 0) alignment = -alignment;
}

u16 CHeap::get_group_id_app() { return FndGetGroupIDForExpHeap(g_app.m_handle); }

void CHeap::set_group_id_app(u16 id)
{
    // HVFreeAllBlockByID has the same limit but halts above it, while a larger id is silently
    // dropped here.
    if (id <= kMaxGroupId) FndSetGroupIDForExpHeap(g_app.m_handle, id);
}

void CHeap::free_all_block_by_id_app(u16 id)
{
    FndVisitAllocatedForExpHeap(g_app.m_handle, HVFreeAllBlockByID, id);
}

void CHeap::dump() const
{
    if (m_handle) FndDumpHeap(m_handle);
}

// An index at or past the count gives a zero pair instead of a read beyond the table. setup clears
// the count, so every index gives zeros after it.
void CHeap::get_block_info(HeapBlockInfo* out, u32 index) const
{
    *out = (index < m_blockCount && m_blockTable) ? m_blockTable[index] : HeapBlockInfo{0, 0};
}

CHeap* CHeap::get_app() { return &g_app; }
CHeap* CHeap::get_sys() { return &g_sys; }
CHeap* CHeap::get_dtcm() { return &g_dtcm; }
// Hands out the address of the member itself, so a write through it changes the heap that later
// application calls use.
FndHeapHandle* CHeap::get_handle_app() { return &g_app.m_handle; }
FndAllocator* CHeap::get_allocator_app() { return &g_app.m_allocator; }

void HVFreeAllBlockByID(void* block, FndHeapHandle heap, u32 id)
{
    if (id > kMaxGroupId) OS_PanicHalt(kSource, 940, "[HVFreeAllBlockByID()] invalidate id(%d)\n", static_cast<s32>(id));
    if (FndGetGroupIDForMBlockExpHeap(block) != id) return;
    debugPrint("----------------------------------------------------\n");
    debugPrint("id   : %d\n", static_cast<s32>(id));
    debugPrint("addr : 0x%x\n", static_cast<u32>(reinterpret_cast<std::uintptr_t>(block)));
    debugPrint("size : %d\n", 0);  // block sizes are not tracked here
}

}  // namespace ds
