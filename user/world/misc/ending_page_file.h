// The ending's page file "ending_page_file.epf": a u32 page count, then 456-byte pages
// {"PA02", u16 screens, i16 wait, i16 show, i16 fade-in, u16 fade-out, per row (screen × 11 +
// row) the line count, layout, height, x offset, and per line a colour and a message number}.
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace world {

inline constexpr const char* kEndingPageFile = "ending_page_file.epf";
inline constexpr u32 kEndingPageSize = 456;
inline constexpr u32 kEndingRowsPerScreen = 11;
inline constexpr u32 kEndingLinesPerRow = 3;

enum EndingLayout : u8 { kEndingSpread = 0, kEndingCentred = 1, kEndingSplit = 2 };

struct EndingRow {
    u8 lineCount;
    u8 layout;
    u8 height;
    s16 xOffset;
    u8 colour[kEndingLinesPerRow];   // 0: the line is not drawn
    u32 message[kEndingLinesPerRow]; // 0: none
    bool drawable(u32 line) const { return line < kEndingLinesPerRow && colour[line] != 0 && message[line] != 0; }
};

struct EndingPage {
    u16 screens;  // bit 0 upper screen, bit 1 lower screen
    s16 waitFrames;
    s16 showFrames;
    s16 fadeInFrames;
    u16 fadeOutFrames;
    EndingRow rows[2][kEndingRowsPerScreen];
};

enum class EndingFileError {
    kNone,
    kEmpty,          // fewer than the count's four bytes
    kPagesPastEnd,   // the count names pages the file does not hold
    kBadMagic,
    kBadFrames,      // a fade of fewer than one frame, or a negative wait or show
    kBadRow,         // a layout above 2, more than three lines, or lines that cannot be drawn
};

// A checked view of the file's bytes (held by the caller). Every page is checked when the
// view is made, so that the page machine never meets a page it cannot finish.
class EndingPageFile {
public:
    EndingFileError parse(ByteSpan bytes);
    u32 pageCount() const { return pageCount_; }
    // Page index decoded field by field; false past the count.
    bool page(u32 index, EndingPage* out) const;

private:
    ByteSpan bytes_;
    u32 pageCount_ = 0;
};

}  // namespace world
