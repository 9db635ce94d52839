// The typewriter's tag buffers: 26 buffers of 52 units held as a stack of free buffers. A
// buffer holds an expansion of up to 48 units, the resume mark, the two units of the resume
// position and a terminator.
#pragma once

#include "platform/base/types.h"

namespace dgs {

inline constexpr u32 kScratchBufferCount = 26;
inline constexpr u32 kScratchBufferUnits = 52;
inline constexpr u32 kScratchExpansionRoom = kScratchBufferUnits - 3;  // 48 units and a terminator

class ScratchPool {
public:
    // Fills the stack with all 26 buffers.
    void fill();
    // Fatal when empty ("Failed assertion !empty()").
    char16_t* pop();
    // Fatal when full ("Failed assertion pointer_ < MaxNumElements").
    void push(char16_t* buffer);
    u32 freeCount() const { return pointer_; }

private:
    char16_t buffers_[kScratchBufferCount][kScratchBufferUnits] = {};
    char16_t* stack_[kScratchBufferCount] = {};
    u32 pointer_ = 0;
};

ScratchPool& GetScratchPool();

}  // namespace dgs
