// The layout of an expanded ".beld" effect file: a header with T record types, T record
// counts and T offsets, then the records of each type back to back. Every number of the
// header is checked against the bytes held before any record is touched.
#pragma once

#include <vector>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace common {

inline constexpr u32 kBeldFileCode = 0x444C4542;  // "BELD"
// Records carry their id at +0 and the item code reads up to +16; shorter records answer 0
// for the fields they lack.
inline constexpr u32 kBeldMinRecordSize = 4;

enum class BeldError {
    None,
    TooShort,       // no room for the file code and the type count
    BadCode,        // the first word is not "BELD"
    NoTypes,        // T is 0
    TableOutside,   // the count and offset tables do not fit
    NoRecords,      // a type's count is 0
    BadRecordSize,  // offsets out of order or outside the file, or records under 4 bytes
    RecordsOutside, // the records walked from the header's end run past the file
};

struct BeldType {
    u32 count;
    u32 recordSize;
    u32 firstOffset;  // where the walk from 8 + 8T puts its first record
};

// Reads and checks the header; on success fills types (one per record type).
BeldError ParseBeld(ByteSpan file, std::vector<BeldType>& types);

}  // namespace common
