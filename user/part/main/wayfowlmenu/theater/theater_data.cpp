/*
 * Loads the theatre's records into one heap block and builds an index of those whose flag is on.
 * The block stays undecoded: the index holds record numbers, and a record is decoded each time it
 * is asked for. Flags are read when the list is built, so a flag turned on later does not add an
 * entry until the next load.
 */
#include "user/part/main/wayfowlmenu/theater/theater_data.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"
#include "user/state/flags/flag_manager.h"

namespace et {
namespace {
constexpr const char* kSrc = "user/part/main/wayfowlmenu/theater/theater_data";

// The low byte comes first: bytes 0x2C 0x01 give 0x012C, which is 300.
u16 readU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

bool decode(const TheaterList* list, u32 record, TheaterRecord* out)
{
    if (record >= list->recordCount) return false;
    const u8* p = list->records + record * kTheaterRecordSize;
    out->first = p[0];
    out->second = p[1];
    out->flagIndex = readU16(p + 2);
    out->titleMessage = static_cast<u32>(readU16(p + 4)) | (static_cast<u32>(readU16(p + 6)) << 16);
    return true;
}
}  // namespace

void theaterDataList(TheaterList* list, const u8* bytes, u32 size)
{
    // The old pointer is overwritten without being freed, so a list that already holds a block
    // must be released first, as theaterDataLoad does.
    list->records = const_cast<u8*>(bytes);
    // Only whole records: a partial last one would be read past the block.
    list->recordCount = bytes ? size / kTheaterRecordSize : 0;
    list->unlockedCount = 0;
    TheaterRecord rec;
    // decode returns false past the last whole record, which ends the loop; 20 bytes hold two
    // records and the last four are ignored.
    for (u32 i = 0; decode(list, i, &rec); ++i) {
        // A flag index outside the bank unlocks nothing.
        if (!evt::FlagManager::isValid(0, rec.flagIndex) || !evt::FlagManager::isOn(0, rec.flagIndex)) continue;
        if (list->unlockedCount >= kTheaterMaxUnlocked) ORV_PANIC(kSrc, "vector size over.");
        // With the flags of records 0, 2 and 5 on, unlocked holds 0, 2, 5, and entry 1 of the page
        // is record 2.
        list->unlocked[list->unlockedCount++] = i;
    }
}

void theaterDataLoad(TheaterList* list)
{
    theaterDataRelease(list);
    u32 size = 0;
    {
        ds::CFile file;
        if (!file.open(kTheaterDataFile)) ORV_PANIC(kSrc, "not load file [ %s ]", kTheaterDataFile);
        size = file.size();
    }
    // An empty file is an empty theatre (only cancel is offered), not a failure.
    if (size == 0) return;
    u8* data = static_cast<u8*>(ds::CHeap::alloc_app(size));
    if (!ds::g_File.load(data, kTheaterDataFile)) {
        ds::CHeap::free_app(data);
        ORV_PANIC(kSrc, "not load file [ %s ]", kTheaterDataFile);
    }
    theaterDataList(list, data, size);
}

void theaterDataRelease(TheaterList* list)
{
    if (list->records) ds::CHeap::free_app(list->records);
    *list = TheaterList{};
}

bool theaterDataGet(const TheaterList* list, u32 index, TheaterRecord* out)
{
    if (index >= list->unlockedCount) return false;
    return decode(list, list->unlocked[index], out);
}

}  // namespace et
