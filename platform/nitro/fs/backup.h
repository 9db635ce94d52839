// The handheld's backup memory: the 65,536-byte file SAVE.BIN at the save path
// (OS_GetSaveFilePath). Each access opens and closes the file.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kBackupImageSize = 0x10000;

// Reads size bytes at offset into dst. dst is zero-filled first, a missing file is created
// empty, and bytes past the end of a short file read as 0. Returns 1, or 0 when the file
// cannot be opened or created or a read error occurs.
s32 CARD_ReadSaveFile(u32 offset, void* dst, u32 size);

// Writes size bytes at offset. A missing file, or one that is not exactly 65,536 bytes, is
// first replaced by the whole in-memory image. Returns 1, or 0 when the range lies outside
// the backup memory or the file cannot be written.
s32 CARD_WriteSaveFile(u32 offset, const void* src, u32 size);

// The same, for the engine's raw slot accesses.
s32 CARD_ReadBackupData(u32 offset, void* dst, u32 size);
s32 CARD_WriteBackupData(u32 offset, const void* src, u32 size);

// Copies src into the in-memory image at offset and writes the whole image to the save
// path. False when the range lies outside the image or the file does not open or write.
bool OS_WriteSaveImage(const void* src, u32 offset, u32 size);

// Returns the in-memory image to zeros (tests).
void OS_ResetSaveImage();
