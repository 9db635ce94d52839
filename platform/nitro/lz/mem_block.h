// The handheld's memory block routines (copy, clear, fill). The source comes first in the
// copies, as on the handheld.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Copies size bytes; returns dst.
void* MemCopy(const void* src, void* dst, std::size_t size);

// Copies size bytes; returns size.
std::size_t MemCopyCount(const void* src, std::size_t size, void* dst);

void MemClear(void* dst, std::size_t size);

void MemFill(void* dst, u8 value, std::size_t size);

// Writes size / 2 halfwords of value (an odd last byte is left alone; nothing for size < 2).
void MemFill16(void* dst, u16 value, std::size_t size);
