/*
 * Holds the monster reference book's entries in one heap block and answers lookups, record
 * decoding and the completion percentage from it. A list is filled by its load and published
 * through the setter; lookups by id or index then go through the same bounds-checked entry access.
 * That access hands out pointers into the block itself, so they die with the next load or unload
 * of the list. The percentage joins the list with the defeat data kept elsewhere and leaves its
 * text in a shared buffer.
 */
#include "user/character/monster/book/mr_data.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/heap/ds_heap.h"
#include "user/character/monster/data/monster_mania.h"

namespace {
constexpr const char* kSrc = "user/part/main/wayfowlmenu/monster/mr_data";
MonsterReferenceList* g_list = nullptr;
char g_percentText[16] = "0";

[[noreturn]] void notLoaded() { OS_PanicHalt(kSrc, 81, "not load file [ %s ]", kMonsterReferenceFile); }
}  // namespace

void MonsterReferenceList::load()
{
    // Releases an earlier block, so loading twice does not leak. The struct gives its fields no
    // initial values, so entries must already be null or a heap block here.
    unload();
    ds::Archiver archiver;
    ds::CompressInfo info = {};
    if (archiver.prepare(&info, kMonsterReferenceFile) != ds::ARCHIVER_OK) notLoaded();
    u8* data = static_cast<u8*>(ds::CHeap::alloc_app(info.size));
    if (archiver.extract(data, info.size) != ds::ARCHIVER_FINISHED) {
        ds::CHeap::free_app(data);
        notLoaded();
    }
    archiver.close();
    entries = data;
    // Only whole entries: a partial last one would be read past the block.
    count = info.size / kMonsterReferenceEntrySize;
}

void MonsterReferenceList::unload()
{
    if (entries) ds::CHeap::free_app(entries);
    entries = nullptr;
    count = 0;
}

const u8* MonsterReferenceList::getEntry(const MonsterReferenceList* list, u32 index)
{
    if (!list || index >= list->count) return nullptr;
    return list->entries + index * kMonsterReferenceEntrySize;
}

s16 MonsterReferenceList::monsterId(const u8* entry)
{
    return static_cast<s16>(entry[0] | (entry[1] << 8));
}

namespace {
// The top byte is widened to unsigned before the shift, so a set top bit does not overflow a
// signed int. Bytes 00 C0 00 00 give 49152.
s32 readS32(const u8* p) { return static_cast<s32>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24)); }
}  // namespace

// Reads fixed offsets without a length, so the pointer must have a whole 32-byte entry behind it.
// Bytes 3, 6, 7 and 29 to 31 are not carried over.
bool mrDecodeRecord(const u8* e, MonsterReferenceRecord* out)
{
    if (!e || !out) return false;
    out->monsterId = static_cast<s16>(e[0] | (e[1] << 8));
    out->background = e[2];
    out->bgm = static_cast<s16>(e[4] | (e[5] << 8));
    out->angle = readS32(e + 8);
    out->x = readS32(e + 12);
    out->y = readS32(e + 16);
    out->z = readS32(e + 20);
    out->descriptionMessage = static_cast<u32>(readS32(e + 24));
    out->flags = e[28];
    return true;
}

const u8* mrReferFind(s16 id)
{
    // Entry access returns null both past the end and for a null list, so this one condition ends
    // the search in either case.
    for (u32 i = 0; const u8* e = MonsterReferenceList::getEntry(g_list, i); ++i) {
        if (MonsterReferenceList::monsterId(e) == id) return e;
    }
    return nullptr;
}

const u8* mrReferGet(u32 index) { return MonsterReferenceList::getEntry(g_list, index); }

MonsterReferenceList* mrGetList() { return g_list; }
void mrSetList(MonsterReferenceList* list) { g_list = list; }

s32 mrCompletionPercent()
{
    const MonsterReferenceList* list = g_list;
    ORV_ASSERT_PTR(kSrc, list);
    u32 defeated = 0;
    for (u32 i = 0; i < list->count; ++i) {
        const u8* entry = MonsterReferenceList::getEntry(list, i);
        ORV_ASSERT_PTR(kSrc, entry);
        const u16 mania = MonsterMania::getEntry(MonsterReferenceList::monsterId(entry));
        // Bit 0 must be set and something must stand above the low four bits: 0x11 counts, 0x10
        // lacks bit 0, and 0x0F has nothing above them.
        if ((mania & 1) != 0 && mania > 15) ++defeated;
    }
    // An empty list has nothing to complete.
    const u32 percent = list->count == 0 ? 0 : defeated * 100 / list->count;
    // The text changes only here, so a screen must compute the percentage before fetching the
    // text, or it shows the previous one.
    std::snprintf(g_percentText, sizeof(g_percentText), "%d", static_cast<int>(percent));
    return static_cast<s32>(percent);
}

const char* mrCompletionText() { return g_percentText; }
