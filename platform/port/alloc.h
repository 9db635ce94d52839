// The program's one allocator. Every dynamic block (game objects, containers, engine heaps,
// whole-file buffers) comes from here, so any block can be released with OS_Free.
#pragma once

#include "platform/base/types.h"

// A block of `size` bytes, every byte 0; null when the system cannot give it (nothing is
// reported). A size of 0 gives a valid, releasable block.
void* OS_Alloc(u32 size);

// Releases a block of OS_Alloc (or of a whole-file loader); null is ignored.
void OS_Free(void* block);

// The global allocation operators are replaced in alloc.cpp: `new` hands out zero-filled
// memory from OS_Alloc, so an object's fields read 0 before its constructor runs. The
// nothrow forms return null on exhaustion; the others stop the program with a fatal check,
// since their callers cannot see a null block.
