// Empty hooks: calls of the handheld SDK that mean nothing on this platform.
#pragma once

#include "platform/base/panic.h"
#include "platform/base/types.h"

// 64-bit 0: the answer to handheld queries such as the display's BG mode.
u64 ReturnZero64(...);

// Fills a three-word record with 0, the address of a static zero-filled block, 0. The
// words are pointer-sized so the address survives on 64-bit hosts.
struct ZeroRecord {
    std::uintptr_t first;
    std::uintptr_t address;
    std::uintptr_t third;
};
void OS_FillZeroRecord(ZeroRecord* record);
