// STAND-IN: see item_holder_standin.h.
#include "user/item/data/standin/item_holder_standin.h"

#include "user/item/data/item_holder.h"

namespace {
constexpr s32 kCharacterCount = 15;

// The function-local table is the one state that the two setters write and ItemHolderLevel()
// reads.
u8* levels()
{
    static u8 table[kCharacterCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    return table;
}
}  // namespace

void standinSetHolderLevel(s32 characterId, u8 level)
{
    // Ids outside 0-14 are ignored.
    if (characterId >= 0 && characterId < kCharacterCount) levels()[characterId] = level;
}

void standinResetHolderLevels()
{
    for (s32 i = 0; i < kCharacterCount; ++i) levels()[i] = 1;
}

// The output is written only on success, so after false the caller's variable keeps its old value.
bool ItemHolderLevel(s32 characterId, u8* level)
{
    // Unknown characters meet the null player, whose record is missing.
    if (characterId < 0 || characterId >= kCharacterCount) return false;
    *level = levels()[characterId];
    return true;
}
