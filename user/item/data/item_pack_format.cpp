/*
 * Turns the byte lengths of the first four pack entries into record counts and rejects a layout
 * that breaks the limits, before a caller reads a record.
 */
#include "user/item/data/item_pack_format.h"

#include "system/ds/utility/ds_packfile.h"
#include "user/item/data/item_manager.h"

ItemPackError ParseItemPack(ByteSpan pack, ItemPackLayout& layout)
{
    layout = {};
    if (ds::PackFile::getCount(pack.data, pack.size) < ItemManager::kCategoryCount) return ItemPackError::TooFewEntries;
    u32 total = 0;
    for (s32 c = 0; c < ItemManager::kCategoryCount; ++c) {
        const void* entry = ds::PackFile::getEntry(pack.data, pack.size, c);
        const u32 size = ds::PackFile::getEntrySize(pack.data, pack.size, c);
        // A missing entry of size 0 is accepted as an empty category.
        if (!entry && size != 0) return ItemPackError::EntryOutside;
        layout.runs[c] = entry ? ByteSpan(entry, size) : ByteSpan();
        const u32 recordSize = ItemManager::kRecordSizes[c];
        const u32 bytes = static_cast<u32>(layout.runs[c].size);
        // Rounds up: 100 bytes of 88-byte weapons give 1 whole record and a remainder of 12, so 2.
        layout.counts[c] = static_cast<s32>(bytes / recordSize + (bytes % recordSize != 0 ? 1 : 0));
        total += static_cast<u32>(layout.counts[c]);
    }
    // The limit applies to all four categories together: 200 + 100 + 50 + 33 = 383 passes, one
    // more fails.
    if (total > static_cast<u32>(ItemManager::kMaxItems)) return ItemPackError::TooManyItems;
    if (layout.counts[ItemManager::kCategoryImportant] > ItemManager::kMaxImportantItems)
        return ItemPackError::TooManyImportant;
    return ItemPackError::None;
}
