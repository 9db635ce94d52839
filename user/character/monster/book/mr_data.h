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

// One entry read field by field.
struct MonsterReferenceRecord {
    s16 monsterId;
    u8 background;        // battle background of the view (24: the rotating one)
    s16 bgm;
    s32 angle;            // facing in degrees, Fixed32
    s32 x, y, z;          // model position, Fixed32 (12.0 is taken off x when placed)
    u32 descriptionMessage;
    u8 flags;
};
inline constexpr u8 kMonsterReferNoAttack = 0x01;    // no attack motion on a touch
inline constexpr u8 kMonsterReferLevelHidden = 0x02;  // level shown as two minus signs
bool mrDecodeRecord(const u8* entry, MonsterReferenceRecord* out);

// The program-wide list (null until the start-up creates it).
MonsterReferenceList* mrGetList();
void mrSetList(MonsterReferenceList* list);

// Entry of the program-wide list by monster id (first match) or by index; null when absent.
const u8* mrReferFind(s16 id);
const u8* mrReferGet(u32 index);

// Percentage of the listed monsters defeated at least once (met and a count of 1 or more),
// truncated; 0 for an empty list. Also formats it for the reference screen.
s32 mrCompletionPercent();
// The last formatted percentage ("%d").
const char* mrCompletionText();
