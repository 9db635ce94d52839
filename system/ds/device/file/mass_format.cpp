/*
 * Checks and reads the table of a packed archive held in memory, and compares or copies its
 * fixed-width names.
 */
#include "system/ds/device/file/mass_format.h"

#include <cstring>

namespace ds::fs {

bool MassReadEntry(ByteSpan image, u32 index, MassEntry* out)
{
    // Computed in 64 bits, so a huge index lands outside the image instead of wrapping into it.
    const u64 at = MASS_HEAD_SIZE + u64{MASS_ENTRY_SIZE} * index;
    if (!image.contains(at, MASS_ENTRY_SIZE)) return false;
    image.readU32(at, out->offset);
    image.readU32(at + 4, out->size);
    image.read(at + 8, out->name, MASS_NAME_SIZE);
    return true;
}

MassCheck MassCheckImage(ByteSpan image, u32* count)
{
    u32 signature = 0;
    u32 n = 0;
    if (!image.readU32(0, signature) || !image.readU32(4, n)) return MassCheck::TooShort;
    if (signature != MASS_SIGNATURE) return MassCheck::BadSignature;
    const u64 dataStart = MassDataStart(n);
    // This must precede the subtraction below, which would otherwise underflow.
    if (dataStart > image.size) return MassCheck::BadTable;
    const u64 dataSize = image.size - dataStart;
    for (u32 i = 0; i < n; ++i) {
        MassEntry e;
        if (!MassReadEntry(image, i, &e)) return MassCheck::BadTable;
        // Testing the offset first keeps the subtraction from wrapping. With dataSize 100, offset
        // 60 and size 50, 50 exceeds 40 and the entry is bad.
        if (u64{e.offset} > dataSize || u64{e.size} > dataSize - e.offset) return MassCheck::BadEntry;
    }
    *count = n;
    return MassCheck::Ok;
}

bool MassNameEquals(const MassEntry& entry, const char* name)
{
    const std::size_t len = strnlen(name, MASS_NAME_SIZE + 1);
    if (len > MASS_NAME_SIZE) return false;
    if (std::memcmp(entry.name, name, len) != 0) return false;
    // A full-width name has no terminator; a shorter one must end here, so "ab" does not match
    // "abc".
    return len == MASS_NAME_SIZE || entry.name[len] == '\0';
}

void MassEntryName(const MassEntry& entry, char out[MASS_NAME_SIZE + 1])
{
    std::memcpy(out, entry.name, MASS_NAME_SIZE);
    out[MASS_NAME_SIZE] = '\0';
}

}  // namespace ds::fs
