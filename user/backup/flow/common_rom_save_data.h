// CommonRomSaveData: the 2,096-byte block shared by all save slots, at backup offset 63,280.
// Packed, little-endian, no pointers: the block is written as it stands.
#pragma once

#include <bit>
#include <cstddef>

#include "platform/base/types.h"

static_assert(std::endian::native == std::endian::little, "the common block is little-endian");

#pragma pack(push, 1)
struct CommonRomRecord {
    char16_t texts[3][16];
    u16 value96;
    u32 value98;
    u16 value102;
};

struct CommonRomSaveImage {
    static constexpr u32 kRecordCount = 10;

    u8 header[36];  // ds::SaveHeader, through its byte form
    u16 coverNumber;  // 0-99
    u32 value38;
    CommonRomRecord records[kRecordCount];
    u8 unused1082[1002];
    u8 lastUsedSlot;  // 0-2
    u8 unused2085[11];
};
#pragma pack(pop)

static_assert(sizeof(CommonRomRecord) == 104);
static_assert(sizeof(CommonRomSaveImage) == 2096);
static_assert(offsetof(CommonRomSaveImage, coverNumber) == 36);
static_assert(offsetof(CommonRomSaveImage, value38) == 38);
static_assert(offsetof(CommonRomSaveImage, records) == 42);
static_assert(offsetof(CommonRomSaveImage, lastUsedSlot) == 2084);

class CommonRomSaveData {
public:
    static constexpr u32 kAddress = 63280;
    static constexpr u32 kBlockSize = sizeof(CommonRomSaveImage);
    static constexpr u32 kPayloadSize = kBlockSize - 36;  // 2,060
    static constexpr u16 kCoverMax = 99;

    // Payload size set; cover number, the word and the records cleared; last slot 0.
    static void initialize();
    // Probes the backup and reads the block; false on any backup error.
    static bool load();
    // Current slot byte from the block; the creature companion refreshed.
    static void apply();
    // Header stamped, last slot recorded; returns the checksum stored.
    static u32 prepareSave();
    // Writes and waits for the backup manager; false on a backup error.
    static bool saveSync();
    // Issues the write; completion is polled by the caller.
    static bool saveAsync();

    static CommonRomSaveImage& image();
    static u16 getCoverNumber() { return image().coverNumber; }
    static void setCoverNumber(u16 n) { image().coverNumber = n; }
};

// Cover number steps: down wraps through 65,535 and values of 99 or more read 99; up stops
// at 99.
void cuCoverNumberDown(u16* n);
void cuCoverNumberUp(u16* n);
