/*
 * Stores a state's name in the state's own fixed buffer and takes the memory for states from the
 * platform's allocator, checking the block before handing it out.
 */
#include "user/world/state/world_state.h"

#include <cstring>

#include "platform/base/panic.h"
#include "platform/port/alloc.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/world_state";
}

WorldState::WorldState() = default;
WorldState::~WorldState() = default;

void WorldState::wsSetString(const char* name)
{
    ORV_ASSERT_PTR(kSrc, name);
    if (std::strlen(name) >= kNameBytes) ORV_PANIC(kSrc, "WorldState::wsSetString() string size over.");
    std::memset(m_name, 0, sizeof m_name);
    // A 31-character name fills the buffer exactly, with the terminator as the 32nd byte copied.
    std::memcpy(m_name, name, std::strlen(name) + 1);
}

void* WorldState::operator new(std::size_t size)
{
    void* block = OS_Alloc(static_cast<u32>(size));
    ORV_ASSERT_PTR(kSrc, block);
    return block;
}

void WorldState::operator delete(void* block) { OS_Free(block); }

}  // namespace world
