// The front end's part of the sample data tree (AddFrontSample): the title's picture
// archive "TITLE_Localize.dat" (entry 0 animation, 1 bitmap, 2 cells; menu labels, logo and
// bottom picture as plain coloured cells) and the shared screens "TITLE_Localize_Common.dat"
// (the two logo screens and the title background, each a screen entry and a picture entry at
// the numbers the logo sequence and the title open), and a short generated "opening.mkv".
#pragma once

#include "platform/base/types.h"
#include "tools/movie/movie_writer.h"

namespace orvtool {

// The title archive's cells: their centre-relative rectangles (screen points) and colours.
struct TitleCellSpec {
    s16 x, y, w, h;
    u8 r, g, b;
};
inline constexpr u32 kTitleCellCount = 6;
// Cells 0 New game, 1 Load, 2 logo, 3 Continue, 4 bottom, 5 Quit.
extern const TitleCellSpec kTitleCells[kTitleCellCount];

// Full screens of the common archive: source pixels, drawn at half size over the whole
// 480x320 frame.
inline constexpr u32 kScreenTexW = 960, kScreenTexH = 640;
struct CommonScreenSpec {
    const char* name;
    u32 screenIndex, characterIndex;
    u8 top[3], bottom[3];  // colours of the upper and lower half
};
inline constexpr u32 kCommonScreenCount = 3;
inline constexpr const char* kTitleCommonArchive = "/TITLE_Localize_Common.dat";
inline constexpr u32 kCommonEntryCount = 20;  // entries 0 .. 19
extern const CommonScreenSpec kCommonScreens[kCommonScreenCount];

// The opening movie: three seconds, a colour a second, with a tone.
inline constexpr const char* kOpeningMovieName = "opening.mkv";
inline constexpr movietool::MovieWriteSpec kOpeningMovie{128, 96, 15, 45, 22050, 440};

}  // namespace orvtool
