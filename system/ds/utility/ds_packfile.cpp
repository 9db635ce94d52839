#include "system/ds/utility/ds_packfile.h"

#include "platform/base/byte_span.h"

namespace ds {

namespace {

constexpr u64 kModeOffset = 8;
constexpr u64 kTableOffset = 16;

// Offsets of entry i's offset and size words by the file's mode; false when the index is
// past the count or the words lie outside the file.
bool EntryWords(ByteSpan file, u32 index, u64& offsetWord, u64& sizeWord)
{
    u32 count = 0, mode = 0;
    if (!file.readU32(0, count) || index >= count || !file.readU32(kModeOffset, mode)) return false;
    const u64 base = (mode == 0 ? kTableOffset : 0) + 8 * static_cast<u64>(index);
    offsetWord = base;
    sizeWord = base + 4;
    return file.contains(base, 8);
}

}  // namespace

u32 ReadFirstWord(const void* data)
{
    u32 v = 0;
    ByteSpan(data, 4).readU32(0, v);
    return v;
}

u32 PackFile::getCount(const void* pack, std::size_t packSize)
{
    u32 count = 0;
    ByteSpan(pack, packSize).readU32(0, count);
    return count;
}

const void* PackFile::getEntry(const void* pack, std::size_t packSize, u32 index)
{
    const ByteSpan file(pack, packSize);
    u64 offsetWord = 0, sizeWord = 0;
    if (!EntryWords(file, index, offsetWord, sizeWord)) return nullptr;
    // Absence is read from the mode-0 slot whatever the mode.
    u32 present = 0;
    if (!file.readU32(kTableOffset + 8 * static_cast<u64>(index), present) || present == 0) return nullptr;
    u32 offset = 0, size = 0;
    file.readU32(offsetWord, offset);
    file.readU32(sizeWord, size);
    const u64 start = offset & ~3u;
    if (!file.contains(start, size)) return nullptr;
    return file.data + start;
}

u32 PackFile::getEntrySize(const void* pack, std::size_t packSize, u32 index)
{
    const ByteSpan file(pack, packSize);
    u64 offsetWord = 0, sizeWord = 0;
    if (!EntryWords(file, index, offsetWord, sizeWord)) return 0;
    u32 size = 0;
    file.readU32(sizeWord, size);
    return size;
}

}  // namespace ds
