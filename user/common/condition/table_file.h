// Whole-file master tables (".bbd"): arrays of fixed-size records loaded into one block of
// the application heap. The block is padded with zeros to whole records, so a count that
// is rounded up reads the missing bytes of a partial last record as zeros, never past the
// block.
#pragma once

#include "platform/base/types.h"

namespace common {

struct TableFileRequest {
    const char* name;         // the data file
    u32 recordSize;
    bool roundUp;             // count = size / recordSize, rounded up or down
    const char* source;       // fatal check source
    int line;                 // fatal check line
    const char* failMessage;  // fatal check message; the file name follows it
};

// Loads the file; fatal when it is missing, empty or cannot be read whole. Returns the block
// (release with ds::CHeap::free_app) and sets *count.
void* LoadTableFile(const TableFileRequest& request, u32* count);

}  // namespace common
