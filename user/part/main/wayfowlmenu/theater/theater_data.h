// The event theatre's list "theater_data.bbd": 8-byte records {u8 first, u8 second (the
// cut-scene "e%02d_%02d"), u16 unlock flag (bank 0), u32 title message}, no header.
#pragma once

#include "platform/base/types.h"

namespace et {

inline constexpr const char* kTheaterDataFile = "theater_data.bbd";
inline constexpr u32 kTheaterRecordSize = 8;
inline constexpr u32 kTheaterMaxUnlocked = 40;

struct TheaterRecord {
    u8 first;
    u8 second;
    u16 flagIndex;
    u32 titleMessage;
};

struct TheaterList {
    u8* records = nullptr;  // application heap
    u32 recordCount = 0;
    u32 unlocked[kTheaterMaxUnlocked] = {};  // record indices, file order
    u32 unlockedCount = 0;
};

// Reads the file whole and lists the records whose flag is on. A file that cannot be read is
// fatal ("not load file"); a 41st unlocked record is fatal ("vector size over.").
void theaterDataLoad(TheaterList* list);
// Lists the unlocked records of a block from the application heap, which the list takes.
void theaterDataList(TheaterList* list, const u8* bytes, u32 size);
void theaterDataRelease(TheaterList* list);
// Unlocked entry index; false when index is not below the unlocked count.
bool theaterDataGet(const TheaterList* list, u32 index, TheaterRecord* out);

}  // namespace et
