// Routines over zero-terminated 16-bit strings (lengths and counts in units) and the
// printf-style formatter whose format is itself a 16-bit string.
#pragma once

#include <cstdarg>

#include "platform/base/types.h"

u32 Str16Len(const char16_t* s);
// Copies src with its terminator.
void Str16Copy(char16_t* dst, const char16_t* src);
// Copies at most n units of src, its terminator included; when src has n units or more no
// terminator is written. The rest of dst is left as it was.
char16_t* Str16NCopy(char16_t* dst, const char16_t* src, u32 n);
// Copies exactly count units.
char16_t* Str16MemCopy(char16_t* dst, const char16_t* src, u32 count);
void Str16Cat(char16_t* dst, const char16_t* src);
// Appends at most n units of src, then a terminator.
char16_t* Str16NCat(char16_t* dst, const char16_t* src, u32 n);
// 0 when the first n units match (or both end equal within them); otherwise the difference
// of the first differing units taken as unsigned.
int Str16NCmp(const char16_t* a, const char16_t* b, u32 n);
// First unit equal to c before the terminator; null when none, and for c == 0.
const char16_t* Str16Chr(const char16_t* s, char16_t c);
char16_t* Str16Chr(char16_t* s, char16_t c);
// Optional '-', then decimal digits up to the first other unit; no digits give 0.
int Str16ToInt(const char16_t* s);

// Formats with the C library's 8-bit printf rules (%s takes an 8-bit string) after
// converting the format to UTF-8, then converts the result back into dst. dst receives at
// most maxChars units and a terminator (maxChars + 1 units of room); the result is the
// length of the whole converted text in units, which may exceed maxChars.
u32 Str16Printf(char16_t* dst, u32 maxChars, const char16_t* format, ...);
u32 Str16VPrintf(char16_t* dst, u32 maxChars, const char16_t* format, va_list args);
