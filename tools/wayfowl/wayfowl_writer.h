// Writers of the side screens' data: the monster reference list "monster_refer.bbd.lz", the
// music player's "music_player.bbd", the theatre's "theater_data.bbd" and the ending's
// "ending_page_file.epf". Records are laid out field by field, little-endian.
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

using Bytes = std::vector<u8>;

struct MonsterReferDesc {
    s16 monsterId = 0;
    u8 background = 0;
    s16 bgm = 0;
    s32 angle = 0;              // degrees, Fixed32
    s32 x = 0, y = 0, z = 0;    // Fixed32
    u32 descriptionMessage = 0;
    u8 flags = 0;               // bit 0 no attack on touch, bit 1 level hidden
};
Bytes WriteMonsterReferTable(const std::vector<MonsterReferDesc>& records);  // 32 bytes each
// The file as stored: the table compressed with LZ77.
Bytes WriteMonsterReferFile(const std::vector<MonsterReferDesc>& records);

struct MusicTrackDesc {
    u16 bgm = 0;
    u16 flagIndex = 0;
    u32 titleMessage = 0;
    u16 seconds = 0;
    u16 spare = 0;
};
Bytes WriteMusicPlayerTable(const std::vector<MusicTrackDesc>& records);  // 12 bytes each

struct TheaterEntryDesc {
    u8 first = 0, second = 0;  // the cut-scene "e%02d_%02d"
    u16 flagIndex = 0;
    u32 titleMessage = 0;
};
Bytes WriteTheaterTable(const std::vector<TheaterEntryDesc>& records);  // 8 bytes each

struct EndingLineDesc {
    u32 message = 0;
    u8 colour = 0;  // 0: the line is not drawn
};
struct EndingRowDesc {
    u8 lineCount = 0;
    u8 layout = 0;  // 0 spread, 1 centred with sides, 2 split
    u8 height = 0;
    s16 xOffset = 0;
    std::array<EndingLineDesc, 3> lines{};
};
struct EndingPageDesc {
    char magic[4] = {'P', 'A', '0', '2'};
    u16 screens = 1;
    s16 waitFrames = 0, showFrames = 0, fadeInFrames = 1;
    u16 fadeOutFrames = 1;
    std::array<std::array<EndingRowDesc, 11>, 2> rows{};  // [screen][row]
};
Bytes WriteEndingPage(const EndingPageDesc& page);  // 456 bytes
// The page count, then the pages.
Bytes WriteEndingPageFile(const std::vector<EndingPageDesc>& pages);

}  // namespace orvtool
