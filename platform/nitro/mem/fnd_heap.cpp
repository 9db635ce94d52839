#include "platform/nitro/mem/fnd_heap.h"

#include "platform/port/alloc.h"

FndHeapHandle FndCreateExpHeapEx(void* /*start*/, u32 /*size*/, u16 /*options*/) { return kFndHeapHandle; }

void FndDestroyExpHeap(FndHeapHandle /*heap*/) {}

void* FndAllocFromExpHeapEx(FndHeapHandle /*heap*/, u32 size, s32 /*alignment*/) { return OS_Alloc(size); }

void FndFreeToExpHeap(FndHeapHandle /*heap*/, void* block) { OS_Free(block); }

u32 FndGetTotalFreeSizeForExpHeap(FndHeapHandle /*heap*/) { return kFndHeapTotalFreeSize; }

u32 FndGetAllocatableSizeForExpHeapEx(FndHeapHandle /*heap*/, s32 /*alignment*/) { return 0; }

u32 FndHeapResizeBlock(FndHeapHandle /*heap*/, void* /*block*/, u32 size) { return size; }

u16 FndGetGroupIDForExpHeap(FndHeapHandle /*heap*/) { return 0; }

u16 FndSetGroupIDForExpHeap(FndHeapHandle /*heap*/, u16 /*groupId*/) { return 0; }

u16 FndGetGroupIDForMBlockExpHeap(const void* /*block*/) { return 0; }

void FndVisitAllocatedForExpHeap(FndHeapHandle /*heap*/, FndHeapVisitor /*visitor*/, u32 /*param*/) {}

void FndDumpHeap(FndHeapHandle /*heap*/) {}

bool FndCheckExpHeap(FndHeapHandle /*heap*/, u32 /*flags*/) { return true; }

void* FndGetArenaLo(FndArena /*arena*/) { return nullptr; }

void* FndGetArenaHi(FndArena /*arena*/) { return nullptr; }

void* FndAllocFromArenaLo(FndArena /*arena*/, u32 /*size*/, u32 /*alignment*/) { return nullptr; }

u32 FndDisableInterrupts() { return 0; }

void FndRestoreInterrupts(u32 /*state*/) {}
