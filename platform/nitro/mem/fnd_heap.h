// The handheld's expanded heaps. Heaps carry no state on the PC: a handle is an opaque
// non-null value, every block comes from OS_Alloc (zero-filled), sizes are unbounded and
// alignment is never honoured beyond what OS_Alloc gives.
#pragma once

#include "platform/base/types.h"

using FndHeapHandle = void*;

// The one handle every heap creation returns.
inline FndHeapHandle const kFndHeapHandle = reinterpret_cast<FndHeapHandle>(1);

// What a heap reports as its free size: heaps are unbounded (2^28 - 1).
inline constexpr u32 kFndHeapTotalFreeSize = 0x0FFFFFFF;

// Visitor of allocated blocks: (block, heap, user parameter).
using FndHeapVisitor = void (*)(void* block, FndHeapHandle heap, u32 param);

FndHeapHandle FndCreateExpHeapEx(void* start, u32 size, u16 options);
void FndDestroyExpHeap(FndHeapHandle heap);

void* FndAllocFromExpHeapEx(FndHeapHandle heap, u32 size, s32 alignment);
void FndFreeToExpHeap(FndHeapHandle heap, void* block);
u32 FndGetTotalFreeSizeForExpHeap(FndHeapHandle heap);
// Largest allocatable block: 0 here.
u32 FndGetAllocatableSizeForExpHeapEx(FndHeapHandle heap, s32 alignment);
// Returns size; the block is unchanged.
u32 FndHeapResizeBlock(FndHeapHandle heap, void* block, u32 size);

// Allocation groups have no effect: ids read 0, setting one does nothing.
u16 FndGetGroupIDForExpHeap(FndHeapHandle heap);
u16 FndSetGroupIDForExpHeap(FndHeapHandle heap, u16 groupId);
u16 FndGetGroupIDForMBlockExpHeap(const void* block);

// Visits nothing, dumps nothing; the check passes.
void FndVisitAllocatedForExpHeap(FndHeapHandle heap, FndHeapVisitor visitor, u32 param);
void FndDumpHeap(FndHeapHandle heap);
bool FndCheckExpHeap(FndHeapHandle heap, u32 flags);

// Arenas of the handheld's memory map are empty here: bounds read 0, allocations give null.
enum class FndArena : u32 { Main = 0, Dtcm = 5 };
void* FndGetArenaLo(FndArena arena);
void* FndGetArenaHi(FndArena arena);
void* FndAllocFromArenaLo(FndArena arena, u32 size, u32 alignment);

// Interrupt masking has no meaning on the PC.
u32 FndDisableInterrupts();
void FndRestoreInterrupts(u32 state);
