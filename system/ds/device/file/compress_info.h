// The 4-byte header of every compressed file or archive entry and the record each archiver
// prepare fills.
//
// CompressedHeader (little-endian u32): bits 0-3 method parameter; bits 4-7 method
// (0x10 LZ77, 0x20 Huffman, 0x30 run-length, 0x80 difference filter); bits 8-31 the
// decompressed size. The compressed stream follows at byte 4.
#pragma once

#include "platform/base/types.h"

namespace ds {

// Method indices of CompressInfo::type.
enum : u32 {
    COMPRESS_LZ77 = 0,
    COMPRESS_HUFFMAN = 1,
    COMPRESS_RL = 2,
    COMPRESS_DIFF = 3,
};

// Results of the archivers' prepare, start, step and extract operations.
enum : u32 {
    ARCHIVER_OK = 0,           // prepared / continue with steps
    ARCHIVER_UNSUPPORTED = 1,  // unsupported method in the header
    ARCHIVER_NOT_FOUND = 2,    // loose file missing
    ARCHIVER_INVALID = 3,      // not prepared, no stream running, or broken data
    ARCHIVER_FINISHED = 4,     // output complete
};

struct CompressInfo {
    u32 type;      // method index (COMPRESS_*)
    u32 param;     // header bits 0-3
    u32 size;      // decompressed size (header >> 8)
    u32 reserved;  // always 0
};
static_assert(sizeof(CompressInfo) == 16);

// Fills info from a header word; false when the method is not one of the four.
bool CompressInfoFromHeader(u32 header, CompressInfo* info);

// The most bytes an LZ77 stream of `streamBytes` bytes (the header not counted) can expand to:
// a flag byte governs eight references of two bytes each, and a reference copies at most 18
// bytes. A header claiming more describes a stream that cannot be whole.
u64 Lz77MostExpanded(u32 streamBytes);

}  // namespace ds
