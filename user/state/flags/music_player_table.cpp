/*
 * Keeps the music player's table in memory as raw file bytes and decodes a record each time one is
 * asked for. Loading first frees the old table, then publishes the new block and its count
 * together. The music load hook walks the records by id and sets the matching flag through
 * FlagManager, so the table must be loaded before pieces can be marked as heard.
 */
#include "user/state/flags/music_player_table.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/heap/ds_heap.h"
#include "user/state/flags/flag_manager.h"

namespace {
constexpr const char* kSrc = "user/event/sound_flag";

struct MusicPlayerTable {
    u8* data = nullptr;
    u32 count = 0;
};
MusicPlayerTable g_table;

// Built from single bytes, low byte first, so neither alignment nor the host's byte order matters.
u16 readU16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
}  // namespace

void sfUnloadMusicPlayerTable()
{
    if (g_table.data) ds::CHeap::free_app(g_table.data);
    // Clearing pointer and count together makes a second unload do nothing and record reads return
    // false.
    g_table = {};
}

void sfLoadMusicPlayerTable()
{
    sfUnloadMusicPlayerTable();
    const u32 size = ds::g_File.getFileSize(kMusicPlayerTableName);
    if (size == 0) ORV_PANIC(kSrc, "not load file [ %s ]", kMusicPlayerTableName);
    // The count rounds up; the block is padded with zeros to whole records, so the last,
    // partial record reads its missing bytes as zeros and nothing lies past the block.
    const u32 count = (size + kMusicPlayerRecordSize - 1) / kMusicPlayerRecordSize;
    // A 30-byte file gives (30 + 11) / 12 = 3 records, so 36 bytes are allocated.
    u8* data = static_cast<u8*>(ds::CHeap::alloc_app(count * kMusicPlayerRecordSize));
    if (!ds::g_File.load(data, kMusicPlayerTableName)) {
        ds::CHeap::free_app(data);
        ORV_PANIC(kSrc, "not load file [ %s ]", kMusicPlayerTableName);
    }
    // Set only after the load has succeeded; until then the table stays empty.
    g_table.data = data;
    g_table.count = count;
    std::printf("////////////////////////////////////////\n");
    std::printf("- Max MPData Number : [%d]\n", static_cast<int>(g_table.count));
    std::printf("////////////////////////////////////////\n");
}

u32 sfGetMusicPlayerCount() { return g_table.count; }

bool sfGetMusicPlayerRecord(u32 i, MusicPlayerRecord* out)
{
    // An unloaded table has count 0, so its null data pointer is not used.
    if (i >= g_table.count) return false;
    const u8* rec = g_table.data + i * kMusicPlayerRecordSize;
    out->musicId = readU16(rec);
    out->flagIndex = readU16(rec + 2);
    // Two 16-bit halves, low one first: 0x0002 then 0x0001 gives 0x00010002.
    out->titleMessage = static_cast<u32>(readU16(rec + 4)) | (static_cast<u32>(readU16(rec + 6)) << 16);
    out->seconds = readU16(rec + 8);
    return true;
}

void sfOnMusicLoad(s32 musicId)
{
    MusicPlayerRecord rec;
    for (u32 i = 0; sfGetMusicPlayerRecord(i, &rec); ++i) {
        // Compared as signed 32-bit values, so a negative musicId matches no record.
        if (static_cast<s32>(rec.musicId) != musicId) continue;
        // The flag index comes from the data file: one outside the bank marks nothing.
        if (!evt::FlagManager::isValid(0, rec.flagIndex)) {
            std::fprintf(stderr, "\nMiss! BGM[ %d ] flag %d out of range in %s\n", musicId, rec.flagIndex,
                         kMusicPlayerTableName);
            return;
        }
        evt::FlagManager::set(0, rec.flagIndex);
        // The first match decides; later records with the same id are not looked at.
        return;
    }
    std::printf("\nMiss! Not Find Out this BGM[ %d ]\n", musicId);
}
