/*
 * Holds the single allocator behind library blocks and list nodes as a borrowed pointer, which its
 * installer must keep alive.
 */
#include "efcfords/eld_memory.h"

#include "platform/base/panic.h"

namespace eld {
namespace {
IAllocator* g_allocator = nullptr;
}

IAllocator& allocator()
{
    if (!g_allocator) ORV_PANIC("eld_server_app", "No effect server is set up.");
    return *g_allocator;
}

void setAllocator(IAllocator* a) { g_allocator = a; }

}  // namespace eld
