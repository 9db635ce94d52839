// The music player's table "music_player.bbd": 12-byte records {u16 music id, u16 flag index,
// 8 further bytes}; a partial last record counts, its missing bytes read as zeros. Loading a
// piece of music marks it as heard by setting its flag in bank 0.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kMusicPlayerRecordSize = 12;
inline constexpr const char* kMusicPlayerTableName = "music_player.bbd";

struct MusicPlayerRecord {
    u16 musicId;
    u16 flagIndex;
    u32 titleMessage;
    u16 seconds;  // playing length
};

// Reads the table with ds::g_File into the application heap (replacing a loaded one) and
// prints its record count. A file that cannot be read is a fatal check naming it.
void sfLoadMusicPlayerTable();
// Frees the table (tests, shut-down).
void sfUnloadMusicPlayerTable();
u32 sfGetMusicPlayerCount();
// Record i read field by field; false when i is not below the count.
bool sfGetMusicPlayerRecord(u32 i, MusicPlayerRecord* out);

// The load hook of the engine sound layer: called before each music load. A piece found in
// the table gets its flag (bank 0) set; an unknown piece prints a line.
void sfOnMusicLoad(s32 musicId);
