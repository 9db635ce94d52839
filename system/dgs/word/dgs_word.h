// Replaceable words of message text: 64 word slots that game code fills, and the tag handlers
// that expand the other tags ("%NAME%") of the texts. The message system calls DGSExpandTag
// for every '%' that opens a tag.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kDGSWordSlotCount = 64;
inline constexpr u32 kDGSWordLength = 48;  // units of text; unit 48 of a slot is always 0
inline constexpr u32 kDGSTagHandlerCount = 16;
inline constexpr u32 kDGSTagLength = 64;  // a tag of this many units or more is fatal
// Room (terminator included) of the buffer a handler writes its expansion into.
inline constexpr u32 kDGSTagExpansionRoom = 256;

// A handler writes the expansion of `tag` into dst, at most room - 1 units and a terminator,
// and returns true; false leaves the tag to the next handler.
using DGSTagHandler = bool (*)(const char16_t* tag, char16_t* dst, u32 room);

// Slots 64 and above are ignored. At most 48 units are kept.
void DGSSetWord(u32 slot, const char16_t* text);
// Formats (Str16VPrintf) into a 256-unit buffer, then DGSSetWord.
void DGSSetWordFormat(u32 slot, const char16_t* format, ...);
// Null for slots past 63.
const char16_t* DGSGetWord(u32 slot);
// Empties every slot (start-up and tests).
void DGSClearWords();

// Appends a handler; a 17th is refused with a fatal check.
void DGSAddTagHandler(DGSTagHandler handler);
// Removes every handler (tests).
void DGSClearTagHandlers();
u32 DGSGetTagHandlerCount();

// *src points at the '%' that opens a tag. Consumes the tag up to its closing '%' (or up to
// the text's terminator, which is never passed) and writes its expansion at *dst, at most
// dstRoom - 1 units and a terminator; *dst is left on that terminator. "SCCn" with n 0-63 is
// word slot n; other tags go to the handlers in registration order; a tag nobody expands
// writes nothing.
void DGSExpandTag(const char16_t** src, char16_t** dst, u32 dstRoom);

// Every '%' among the first n units (up to the terminator) becomes U+FF05, so that text typed
// by the player cannot open a tag.
void DGSReplacePercent(char16_t* text, u32 n);
// Str16NCopy of at most n units, then DGSReplacePercent on dst.
void DGSCopyReplacePercent(char16_t* dst, const char16_t* src, u32 n);
