// The MASS archive format (little-endian): "SSAM" signature (u32 0x4D415353), u32 entry
// count N, N entry records of 40 bytes, then the data area. An entry's data lies at
// 8 + 40 * N + offset.
//
// These functions check an archive image against the bytes held; the archive reader stops
// the program on a broken archive, the checks themselves never do.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace ds::fs {

constexpr u32 MASS_SIGNATURE = 0x4D415353;  // 'MASS'
constexpr u32 MASS_HEAD_SIZE = 8;
constexpr u32 MASS_ENTRY_SIZE = 40;
constexpr u32 MASS_NAME_SIZE = 32;

// One entry record as held in memory (read field by field from the file).
struct MassEntry {
    u32 offset;                 // from the start of the data area
    u32 size;                   // bytes
    char name[MASS_NAME_SIZE];  // NUL-terminated in well-formed archives
};
static_assert(sizeof(MassEntry) == MASS_ENTRY_SIZE);

enum class MassCheck {
    Ok,
    TooShort,      // fewer than 8 bytes
    BadSignature,  // not "SSAM"
    BadTable,      // the entry table runs past the file
    BadEntry,      // an entry's data runs past the file
};

// Checks the head, the table and every entry's range. On Ok, *count holds N.
MassCheck MassCheckImage(ByteSpan image, u32* count);

// Reads record `index` (no range check of its data). False when it is not in the image.
bool MassReadEntry(ByteSpan image, u32 index, MassEntry* out);

// Offset of the data area in the file.
inline u64 MassDataStart(u32 count) { return MASS_HEAD_SIZE + u64{MASS_ENTRY_SIZE} * count; }

// Compares a record's name with `name` as the archive does (exact, case-sensitive); the
// record's name is bounded by its 32 bytes.
bool MassNameEquals(const MassEntry& entry, const char* name);

// The record's name as a terminated string (at most 31 characters) in out[32].
void MassEntryName(const MassEntry& entry, char out[MASS_NAME_SIZE + 1]);

}  // namespace ds::fs
