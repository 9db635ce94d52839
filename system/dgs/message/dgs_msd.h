// Message files ("MSDA"): a 16-byte header, a table of 12-byte elements (message number, line
// count, text offset) and UTF-16 texts whose lines each end with a zero unit. The file is
// outside input: DGSMsdValidate checks every count and offset before anything reads the texts.
#pragma once

#include <cstddef>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/mem/fnd_list.h"

inline constexpr u32 MSD_TYPE = 0x4144534D;  // "MSDA"
inline constexpr u32 kMsdHeaderSize = 16;

struct MsdElement {
    u32 number;
    u8 lineCount;
    u8 reserved[3];
    u32 textOffset;  // from the file start
};
static_assert(sizeof(MsdElement) == 12);

// A loaded message file: its list link and the whole file image. The element table is resolved
// from the image on each use; nothing in the image is rewritten.
struct DGSMsd {
    FndLink link;
    u32 size;       // bytes of the file
    u32 count;      // elements
    char name[64];  // for the fatal checks

    // The file follows the record at a 16-byte boundary, then two zero bytes.
    static constexpr std::size_t kImageOffset = (sizeof(FndLink) + 8 + 64 + 15) & ~std::size_t(15);
    u8* image() { return reinterpret_cast<u8*>(this) + kImageOffset; }
    const u8* image() const { return reinterpret_cast<const u8*>(this) + kImageOffset; }
    ByteSpan bytes() const { return ByteSpan(image(), size); }
    const MsdElement* elements() const { return reinterpret_cast<const MsdElement*>(image() + kMsdHeaderSize); }
    const char16_t* textAt(u32 offset) const { return reinterpret_cast<const char16_t*>(image() + offset); }
};
static_assert(sizeof(DGSMsd) <= DGSMsd::kImageOffset);

// Bytes to allocate for a record holding a file of `size` bytes.
std::size_t DGSMsdRecordSize(u32 size);

// Why a file was refused (nullptr when it is sound).
// Checks the signature, the element table against the size, and that every element's text is
// even-aligned and holds its lines (at least one), each ended by a zero unit inside the file.
const char* DGSMsdValidate(ByteSpan file);

// The element of `number` in a validated record, or null.
const MsdElement* DGSMsdFindElement(const DGSMsd* msd, u32 number);
// The start of line `line` of the element's text (line 0 unless 0 < line < line count).
const char16_t* DGSMsdLineText(const DGSMsd* msd, const MsdElement* element, u8 line);
