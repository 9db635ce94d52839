// Bounds-checked views of file data. Every reader of outside bytes goes through these so
// that offsets, counts and sizes taken from a file are checked against the bytes held.
#pragma once

#include <cstring>

#include "platform/base/types.h"

struct ByteSpan {
    const u8* data = nullptr;
    std::size_t size = 0;

    ByteSpan() = default;
    ByteSpan(const void* p, std::size_t n) : data(static_cast<const u8*>(p)), size(p ? n : 0) {}

    // True when [offset, offset + length) lies inside the span (no overflow).
    bool contains(u64 offset, u64 length) const
    {
        return offset <= size && length <= size - offset;
    }

    // The sub-span, or an empty span when it does not fit.
    ByteSpan sub(u64 offset, u64 length) const
    {
        return contains(offset, length) ? ByteSpan(data + offset, static_cast<std::size_t>(length)) : ByteSpan();
    }

    // Little-endian reads; false when the value does not fit.
    bool readU8(u64 offset, u8& out) const { return read(offset, &out, 1); }
    bool readU16(u64 offset, u16& out) const
    {
        u8 b[2];
        if (!read(offset, b, 2)) return false;
        out = static_cast<u16>(b[0] | (b[1] << 8));
        return true;
    }
    bool readU32(u64 offset, u32& out) const
    {
        u8 b[4];
        if (!read(offset, b, 4)) return false;
        out = static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
              (static_cast<u32>(b[3]) << 24);
        return true;
    }
    bool read(u64 offset, void* out, u64 length) const
    {
        if (!contains(offset, length)) return false;
        if (length) std::memcpy(out, data + offset, static_cast<std::size_t>(length));
        return true;
    }
};

// Resolves an offset kept in file data against the start of the block holding it. Data that
// the handheld turned into pointers in place keeps its offsets here; the pointer is made on
// each use and is null when `count` elements of T do not fit in the block or the offset
// is misaligned for T.
template <typename T>
const T* ResolveOffset(ByteSpan base, u64 offset, u64 count = 1)
{
    if (count > base.size / (sizeof(T) ? sizeof(T) : 1) + 1) return nullptr;
    if (!base.contains(offset, count * sizeof(T))) return nullptr;
    const u8* p = base.data + offset;
    if (reinterpret_cast<std::uintptr_t>(p) % alignof(T) != 0) return nullptr;  // corrupt offset
    return reinterpret_cast<const T*>(p);
}
