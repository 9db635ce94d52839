// The layout of the expanded item pack: the first four pack entries are the record runs of
// the four categories. Checked against the bytes held before any record is read.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

enum class ItemPackError {
    None,
    TooFewEntries,  // fewer than four pack entries
    EntryOutside,   // an entry's size word claims bytes the pack does not hold
    TooManyItems,   // more than 383 records in all
    TooManyImportant,  // more than 127 important records
};

struct ItemPackLayout {
    ByteSpan runs[4];  // each category's bytes
    s32 counts[4];     // records per category, a partial last record counted
};

ItemPackError ParseItemPack(ByteSpan pack, ItemPackLayout& layout);
