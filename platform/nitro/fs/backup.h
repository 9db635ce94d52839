// The handheld's backup memory: the 65,536-byte file SAVE.BIN at the save path
// (OS_GetSaveFilePath). Each access opens and closes the file. Every write replaces the
// whole file at once (see platform/port/user_file.h), so a kill or power cut leaves either
// the old or the new image.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kBackupImageSize = 0x10000;

// Reads size bytes at offset into dst. dst is zero-filled first, a missing file is created
// empty, and bytes past the end of a short file read as 0. Returns 1, or 0 when the file
// cannot be opened or created or a read error occurs.
s32 CARD_ReadSaveFile(u32 offset, void* dst, u32 size);

// Writes size bytes at offset: the file is read into the in-memory image, the bytes are put
// in, and the whole image replaces the file. A missing file starts from the image as it
// stands (zeros plus the blocks written since start). A file of another size keeps what it
// holds (the rest reads as zeros) and is first kept as "SAVE.BIN.bad-<date>", and a
// 65,536-byte write at offset 0 over a file that is not all zeros (a format) keeps a copy
// the same way; a line on standard error names the copy. Returns 1, or 0 when the range
// lies outside the backup memory, the old file cannot be read or copied, or the new one
// cannot be written (a line on standard error then names the folder and the cause).
s32 CARD_WriteSaveFile(u32 offset, const void* src, u32 size);

// The same, for the engine's raw slot accesses.
s32 CARD_ReadBackupData(u32 offset, void* dst, u32 size);
s32 CARD_WriteBackupData(u32 offset, const void* src, u32 size);

// Copies src into the in-memory image at offset and writes the whole image to the save
// path. False when the range lies outside the image or the file cannot be written.
bool OS_WriteSaveImage(const void* src, u32 offset, u32 size);

// Returns the in-memory image to zeros (tests).
void OS_ResetSaveImage();
