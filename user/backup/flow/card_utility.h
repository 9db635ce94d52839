// Card utilities of the save and load screens: slot scans, the suspend-save and init-marker
// checks, block header checks and the slot status table.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/card/ds_save_header.h"

enum SlotStatus : u8 {
    SLOT_ACCESS_ERROR = 0,
    SLOT_INVALID_HEADER = 1,
    SLOT_NO_DATA = 2,
    SLOT_VALID = 3,
};

// A block of blockSize bytes (header included): game code "MORvo", version 32, a payload
// size that fits the block, and its checksum.
bool gpCheckBlock(const void* block, u32 blockSize);
// Game code and version only.
bool gpCheckBlockMagic(const void* block);
// A game block (15,808 bytes): payload size 15,772, then gpCheckBlock.
bool gpCheckSaveHeader(const void* block);
// A common block (2,096 bytes): payload size 2,060, then gpCheckBlock.
bool gpCheckCommonHeader(const void* block);
// Game code, version 32, generation 0 and the checksum of an empty payload.
void gpStampSlotHeader(ds::SaveHeader* header);

bool cuProbeCard();
bool cuIsCardOk();
// The backup device was not obtained (result 100).
bool cuIsBackupUnavailable();
u8 cuGetSlotStatus(u8 slot);
void cuSetSlotStatus(u8 slot, u8 status);
// Scans slots 0-2: the number of valid slots, or -1 when there is none. A slot that holds
// something but scans as status 1 is damaged: *damaged (when given) is set, and a slot newly
// found so is named on the console and the save file is kept beside it as it is.
s32 cuScanSaveSlots(bool* damaged = nullptr);
// The suspend save (slot 3) holds a valid block with a party.
bool cuCheckSuspendData();
bool cuCheckInitCode();
void cuSaveCommonData();
