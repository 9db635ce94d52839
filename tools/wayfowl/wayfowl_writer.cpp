/*
 * Writes the monster, music and theater tables and the ending pages as little-endian binary. The
 * table writers append each record at the buffer's current end and let the stores grow it, so a
 * record must be filled to its full length before the next begins. An ending page is instead a
 * fixed 456-byte block filled in place.
 */
#include "tools/wayfowl/wayfowl_writer.h"

#include "tools/common/byte_writer.h"
#include "tools/lz/lz_writer.h"

namespace orvtool {

using le::PutU16;
using le::PutU32;
using le::PutU8;

Bytes WriteMonsterReferTable(const std::vector<MonsterReferDesc>& records)
{
    Bytes out;
    for (const MonsterReferDesc& d : records) {
        const std::size_t at = out.size();
        PutU16(out, at + 0, static_cast<u16>(d.monsterId));
        PutU8(out, at + 2, d.background);
        PutU16(out, at + 4, static_cast<u16>(d.bgm));
        PutU32(out, at + 8, static_cast<u32>(d.angle));
        PutU32(out, at + 12, static_cast<u32>(d.x));
        PutU32(out, at + 16, static_cast<u32>(d.y));
        PutU32(out, at + 20, static_cast<u32>(d.z));
        PutU32(out, at + 24, d.descriptionMessage);
        PutU8(out, at + 28, d.flags);
        // The last field ends at 29; this fills the record up to 32 bytes, without which the next
        // one would start three bytes early.
        out.resize(at + 32, 0);
    }
    return out;
}

Bytes WriteMonsterReferFile(const std::vector<MonsterReferDesc>& records)
{
    return LzCompress(WriteMonsterReferTable(records));
}

Bytes WriteMusicPlayerTable(const std::vector<MusicTrackDesc>& records)
{
    Bytes out;
    for (const MusicTrackDesc& d : records) {
        const std::size_t at = out.size();
        PutU16(out, at + 0, d.bgm);
        PutU16(out, at + 2, d.flagIndex);
        PutU32(out, at + 4, d.titleMessage);
        PutU16(out, at + 8, d.seconds);
        // Also completes the 12-byte record, so no padding step is needed.
        PutU16(out, at + 10, d.spare);
    }
    return out;
}

Bytes WriteTheaterTable(const std::vector<TheaterEntryDesc>& records)
{
    Bytes out;
    for (const TheaterEntryDesc& d : records) {
        const std::size_t at = out.size();
        PutU8(out, at + 0, d.first);
        PutU8(out, at + 1, d.second);
        PutU16(out, at + 2, d.flagIndex);
        PutU32(out, at + 4, d.titleMessage);
    }
    return out;
}

// A page stores its rows as parallel arrays, not as records: line counts at 14, layouts at 36,
// heights at 58, x offsets at 80, line colours at 124 and messages at 192. The 22 rows of three
// lines give 66 messages, ending at 192 + 264 = 456.
Bytes WriteEndingPage(const EndingPageDesc& p)
{
    Bytes out(456, 0);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<u8>(p.magic[i]);
    PutU16(out, 4, p.screens);
    PutU16(out, 6, static_cast<u16>(p.waitFrames));
    PutU16(out, 8, static_cast<u16>(p.showFrames));
    PutU16(out, 10, static_cast<u16>(p.fadeInFrames));
    PutU16(out, 12, p.fadeOutFrames);
    for (int s = 0; s < 2; ++s) {
        for (int r = 0; r < 11; ++r) {
            const EndingRowDesc& row = p.rows[s][r];
            // Both screens share one row index. Screen 1, row 6 is i = 17: its x offset is at 114,
            // its colours start at 175 and its messages at 396.
            const int i = s * 11 + r;
            PutU8(out, 14 + i, row.lineCount);
            PutU8(out, 36 + i, row.layout);
            PutU8(out, 58 + i, row.height);
            PutU16(out, 80 + 2 * i, static_cast<u16>(row.xOffset));
            for (int k = 0; k < 3; ++k) {
                PutU8(out, 124 + i * 3 + k, row.lines[k].colour);
                PutU32(out, 192 + (i * 3 + k) * 4, row.lines[k].message);
            }
        }
    }
    return out;
}

Bytes WriteEndingPageFile(const std::vector<EndingPageDesc>& pages)
{
    Bytes out;
    // Pages follow this count directly, page n at 4 + 456 * n; an empty list leaves just a zero
    // count.
    PutU32(out, 0, static_cast<u32>(pages.size()));
    for (const EndingPageDesc& p : pages) {
        const Bytes page = WriteEndingPage(p);
        out.insert(out.end(), page.begin(), page.end());
    }
    return out;
}

}  // namespace orvtool
