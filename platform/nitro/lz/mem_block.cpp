/*
 * Byte-block copies and fills that touch nothing when the size is 0. The copies use memmove, so
 * source and destination may overlap.
 */
#include "platform/nitro/lz/mem_block.h"

#include <cstring>

void* MemCopy(const void* src, void* dst, std::size_t size)
{
    if (size) std::memmove(dst, src, size);
    return dst;
}

std::size_t MemCopyCount(const void* src, std::size_t size, void* dst)
{
    if (size) std::memmove(dst, src, size);
    return size;
}

void MemClear(void* dst, std::size_t size)
{
    if (size) std::memset(dst, 0, size);
}

void MemFill(void* dst, u8 value, std::size_t size)
{
    if (size) std::memset(dst, value, size);
}

void MemFill16(void* dst, u16 value, std::size_t size)
{
    u8* out = static_cast<u8*>(dst);
    // Written low byte first at any alignment: 0x1234 over 5 bytes gives 34 12 34 12.
    const u8 lo = static_cast<u8>(value);
    const u8 hi = static_cast<u8>(value >> 8);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        out[i] = lo;
        out[i + 1] = hi;
    }
}
