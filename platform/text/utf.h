// Conversions between the game's 16-bit (UTF-16) texts and the platform's UTF-8 texts.
// Only the basic plane is carried: surrogate units are encoded one by one, and UTF-8
// sequences of four or more bytes become U+FF1F (full-width question mark).
#pragma once

#include "platform/base/types.h"

// Encodes `units` units of src into dst; no terminator. Stops before a character that would
// not fit and returns the bytes written. capacity 0 only counts (dst may be null).
// Null src, zero units, or null dst with non-zero capacity give 0.
u32 Utf16ToUtf8(u8* dst, u32 capacity, const char16_t* src, u32 units);

// Decodes `bytes` bytes of src into dst; no terminator. A leading byte-order mark is skipped.
// A stray continuation byte or 0xFE/0xFF anywhere makes the result 0; a sequence cut off by
// the end of the input ends the conversion. Stops when dst is full and returns the units
// written. capacity 0 only counts (dst may be null).
u32 Utf8ToUtf16(char16_t* dst, u32 capacity, const u8* src, u32 bytes);

// A zero-terminated 16-bit copy of a UTF-8 text in a shared 512-unit buffer; valid only
// until the next call (the buffer is cleared on every call). Texts of 512 units or more are
// cut to 511. Main thread only.
char16_t* Str16FromUtf8Temp(const char* utf8);
