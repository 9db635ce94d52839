/*
 * Forwards level queries to one installed function pointer, answering false while it is null.
 */
#include "user/item/data/item_holder.h"

namespace {
ItemHolderLevelSource g_source = nullptr;
}

void SetItemHolderLevelSource(ItemHolderLevelSource source) { g_source = source; }

bool ItemHolderLevel(s32 characterId, u8* level) { return g_source && g_source(characterId, level); }
