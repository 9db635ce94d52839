/*
 * Checks the header of an expanded effect file and turns it into one BeldType per record type.
 * Checks run from the fixed fields to the tables and then to each type's extent, and the first
 * failure is returned. types is usable only when the result is None, as a later type can fail
 * after earlier ones were added.
 */
#include "user/common/efficacy/beld_format.h"

namespace common {

BeldError ParseBeld(ByteSpan file, std::vector<BeldType>& types)
{
    types.clear();
    u32 code = 0;
    u8 typeCount = 0;
    if (!file.readU32(0, code) || !file.readU8(4, typeCount)) return BeldError::TooShort;
    if (code != kBeldFileCode) return BeldError::BadCode;
    if (typeCount == 0) return BeldError::NoTypes;
    const u64 t = typeCount;
    // With T = 2 the counts start at 8, the offsets at 16 and the records at 24.
    const u64 recordsStart = 8 + 8 * t;
    if (!file.contains(0, recordsStart)) return BeldError::TableOutside;

    std::vector<u32> counts(typeCount), offsets(typeCount);
    for (u32 i = 0; i < typeCount; ++i) {
        // The read results can be ignored, since the whole header was found to lie inside the
        // file.
        file.readU32(8 + 4 * static_cast<u64>(i), counts[i]);
        file.readU32(8 + 4 * t + 4 * static_cast<u64>(i), offsets[i]);
        if (counts[i] == 0) return BeldError::NoRecords;
    }
    // Sizes come from the gaps between offsets (the last from the file's end); the records
    // themselves are walked from the end of the header.
    u64 walk = recordsStart;
    for (u32 i = 0; i < typeCount; ++i) {
        const u64 start = offsets[i];
        const u64 end = i + 1 < typeCount ? offsets[i + 1] : file.size;
        if (start < recordsStart || end < start || end > file.size) return BeldError::BadRecordSize;
        // The division drops any remainder: a gap of 26 bytes with 3 records gives 8 bytes each,
        // so walk advances by 24 and the next type starts 2 bytes before its stated offset.
        const u64 recordSize = (end - start) / counts[i];
        if (recordSize < kBeldMinRecordSize) return BeldError::BadRecordSize;
        const u64 bytes = recordSize * counts[i];
        if (!file.contains(walk, bytes)) return BeldError::RecordsOutside;
        types.push_back({counts[i], static_cast<u32>(recordSize), static_cast<u32>(walk)});
        walk += bytes;
    }
    return BeldError::None;
}

}  // namespace common
