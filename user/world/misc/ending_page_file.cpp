#include "user/world/misc/ending_page_file.h"

#include <cstring>

namespace world {
namespace {

EndingFileError checkRow(const EndingRow& row)
{
    if (row.layout > kEndingSplit || row.lineCount > kEndingLinesPerRow) return EndingFileError::kBadRow;
    // Lines that cannot be drawn do not count towards the row, so a row that asks for more
    // drawable lines than it has would never finish. Every line up to the count must draw.
    for (u32 k = 0; k < row.lineCount; ++k) {
        if (!row.drawable(k)) return EndingFileError::kBadRow;
    }
    return EndingFileError::kNone;
}

}  // namespace

bool EndingPageFile::page(u32 index, EndingPage* out) const
{
    if (index >= pageCount_) return false;
    const ByteSpan p = bytes_.sub(4 + static_cast<u64>(index) * kEndingPageSize, kEndingPageSize);
    if (!p.data) return false;
    u16 v = 0;
    p.readU16(4, out->screens);
    p.readU16(6, v), out->waitFrames = static_cast<s16>(v);
    p.readU16(8, v), out->showFrames = static_cast<s16>(v);
    p.readU16(10, v), out->fadeInFrames = static_cast<s16>(v);
    p.readU16(12, out->fadeOutFrames);
    for (u32 s = 0; s < 2; ++s) {
        for (u32 r = 0; r < kEndingRowsPerScreen; ++r) {
            const u32 i = s * kEndingRowsPerScreen + r;
            EndingRow& row = out->rows[s][r];
            p.readU8(14 + i, row.lineCount);
            p.readU8(36 + i, row.layout);
            p.readU8(58 + i, row.height);
            p.readU16(80 + 2 * i, v), row.xOffset = static_cast<s16>(v);
            for (u32 k = 0; k < kEndingLinesPerRow; ++k) {
                p.readU8(124 + i * kEndingLinesPerRow + k, row.colour[k]);
                p.readU32(192 + (i * kEndingLinesPerRow + k) * 4, row.message[k]);
            }
        }
    }
    return true;
}

EndingFileError EndingPageFile::parse(ByteSpan bytes)
{
    bytes_ = ByteSpan();
    pageCount_ = 0;
    u32 count = 0;
    if (!bytes.readU32(0, count)) return EndingFileError::kEmpty;
    if (!bytes.contains(4, static_cast<u64>(count) * kEndingPageSize)) return EndingFileError::kPagesPastEnd;
    bytes_ = bytes;
    pageCount_ = count;
    EndingFileError error = EndingFileError::kNone;
    for (u32 i = 0; i < count && error == EndingFileError::kNone; ++i) {
        if (std::memcmp(bytes.data + 4 + static_cast<u64>(i) * kEndingPageSize, "PA02", 4) != 0) {
            error = EndingFileError::kBadMagic;
            break;
        }
        EndingPage pg;
        page(i, &pg);
        // The fades divide by their frame counts, and a negative wait or show would never be
        // reached by the frame counter.
        if (pg.fadeInFrames < 1 || pg.fadeOutFrames < 1 || pg.waitFrames < 0 || pg.showFrames < 0) {
            error = EndingFileError::kBadFrames;
        }
        for (u32 s = 0; s < 2 && error == EndingFileError::kNone; ++s) {
            for (u32 r = 0; r < kEndingRowsPerScreen && error == EndingFileError::kNone; ++r) {
                error = checkRow(pg.rows[s][r]);
            }
        }
    }
    if (error != EndingFileError::kNone) {
        bytes_ = ByteSpan();
        pageCount_ = 0;
    }
    return error;
}

}  // namespace world
