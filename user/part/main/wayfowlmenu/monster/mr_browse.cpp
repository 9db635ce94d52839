/*
 * Builds the list of monsters the book shows and answers what the page asks while browsing it. The
 * met and new marks are read from and written to MonsterMania; the list itself holds ids only, so
 * it stays valid when marks change.
 */
#include "user/part/main/wayfowlmenu/monster/mr_browse.h"

#include "platform/base/panic.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/character/monster/book/mr_data.h"

namespace mr {
namespace {
constexpr const char* kSrc = "user/part/main/wayfowlmenu/monster/mr_sub_state";
}

void mrBuildList(MRList* list, bool (*shown)(s16 id))
{
    list->count = 0;
    for (u32 i = 0; i < kListCapacity; ++i) list->ids[i] = 0xFFFF;
    for (u32 i = 0; const u8* e = mrReferGet(i); ++i) {
        const s16 id = MonsterReferenceList::monsterId(e);
        if (id < 0 || id >= MonsterMania::kEntryCount) continue;  // no reference-flag entry
        if (shown && !shown(id)) continue;
        if (list->count >= kListCapacity) ORV_PANIC(kSrc, "vector size over.");
        list->ids[list->count++] = static_cast<u16>(id);
    }
}

bool mrIsMet(s16 id) { return MonsterMania::testBit(id, MonsterMania::kBitMet); }

s32 mrStepToMet(const MRList& list, s32 selection, s32 direction)
{
    const s32 count = static_cast<s32>(list.count);
    if (count == 0) return selection;
    s32 s = selection;
    // At most one round: a list with no other met monster keeps the selection.
    for (s32 i = 0; i < count; ++i) {
        // Adding count before the second remainder keeps the row from going negative: with 5 rows,
        // -1 from row 0 gives -1, then 4.
        s = ((s + direction) % count + count) % count;
        if (mrIsMet(static_cast<s16>(list.ids[s]))) return s;
    }
    return selection;
}

void mrMarkViewed(s16 id) { MonsterMania::clearBit(id, MonsterMania::kBitNew); }

s32 mrListTopOnReturn(s32 noted, s32 selection)
{
    // Row 10 allows 220 to 400: a noted offset of 100 becomes 220, and 500 becomes 400.
    const s32 low = kRowHeight * selection - kListBand;
    const s32 high = kRowHeight * selection;
    return noted < low ? low : (noted > high ? high : noted);
}

}  // namespace mr
