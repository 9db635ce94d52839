// The monster reference book's list "monster_refer.bbd.lz": 32-byte entries whose first
// field is the i16 monster id. Loaded once at start-up and held program-wide.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kMonsterReferenceEntrySize = 32;
inline constexpr const char* kMonsterReferenceFile = "monster_refer.bbd.lz";

struct MonsterReferenceList {
    u8* entries;  // application heap
    u32 count;

    // Expands the file through the archiver into the application heap. A file that cannot
    // be read is a fatal check naming it.
    void load();
    void unload();
    // Entry index, or null when index is not below the count.
    static const u8* getEntry(const MonsterReferenceList* list, u32 index);
    // The i16 monster id at the start of an entry.
    static s16 monsterId(const u8* entry);
};

// The program-wide list (null until the start-up creates it).
MonsterReferenceList* mrGetList();
void mrSetList(MonsterReferenceList* list);

// Percentage of the listed monsters defeated at least once (met and a count of 1 or more),
// truncated; 0 for an empty list. Also formats it for the reference screen.
s32 mrCompletionPercent();
// The last formatted percentage ("%d").
const char* mrCompletionText();
