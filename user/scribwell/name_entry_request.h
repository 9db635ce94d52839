// Asking the name entry part (part 20) to edit a name: the buffer length, where the name
// lives and the caller's mode, sent as the part's three messages. The destination goes
// through a pointer-sized message parameter and must stay valid until the part has ended.
#pragma once

#include "platform/base/types.h"

inline constexpr s32 kNameEntryPartId = 20;

enum NameEntryMessage : u32 {
    kNameEntryBufferLength = 0,  // NSMC_NAME_BUFF_LEN
    kNameEntryDestination = 1,   // NSMC_NAME_DST
    kNameEntryMode = 2,
};

// Modes of the callers.
inline constexpr s32 kNameEntryModeCreature = 1;
inline constexpr s32 kNameEntryModePlayer = 2;
inline constexpr s32 kNameEntryModeSpecial = 3;

// Sends messages 0, 1 and 2 in this order; the caller then requests part 20.
void nepRequestNameEntry(u8 bufferLength, char16_t* destination, s32 mode);
