// Pack files: tables of {offset, size} entries inside one loaded file, read in place.
// u32 entry count at +0, u32 mode word at +8; entry i is {u32 offset, u32 size} at +16+8i
// in mode 0, at +8i otherwise. An entry whose word at +16+8i is 0 is absent. Offsets count
// from the start of the file with their two low bits dropped.
//
// The file is outside input: every read is checked against the size held, and an index
// past the count or an entry reaching past the file reads as absent.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace ds {

class PackFile {
public:
    // The entry's address, or null when absent or out of bounds.
    static const void* getEntry(const void* pack, std::size_t packSize, u32 index);
    // The entry's size word; 0 when the index or its table slot is out of bounds.
    static u32 getEntrySize(const void* pack, std::size_t packSize, u32 index);
    // The entry count (the first word); 0 for a file shorter than 4 bytes.
    static u32 getCount(const void* pack, std::size_t packSize);
};

// The first little-endian word of a block.
u32 ReadFirstWord(const void* data);

}  // namespace ds
