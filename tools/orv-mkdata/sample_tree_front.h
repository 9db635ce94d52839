// The front end's part of the sample data tree (AddFrontSample): the title's picture
// archive "TITLE_Localize.dat" (entry 0 animation, 1 bitmap, 2 cells: the menu labels, the
// game's name and the bottom line, each text on a coloured plate) and the shared screens
// "TITLE_Localize_Common.dat" (the two logo screens and the title background, each a screen
// entry and a picture entry at the numbers the logo sequence and the title open), and a short
// generated "opening.mkv" (a pan over the title's landscape with the game's name and a tune).
// Text is rasterised from the DejaVu fonts (tools/lettering).
#pragma once

#include <string>

#include "platform/base/types.h"
#include "tools/lettering/picture.h"
#include "tools/movie/movie_writer.h"

namespace orvtool {

// The title archive's cells: their centre-relative rectangles (screen points), plate colours
// and the text written on them.
struct TitleCellSpec {
    s16 x, y, w, h;
    u8 r, g, b;
    const char* text;
};
inline constexpr u32 kTitleCellCount = 6;
// Cells 0 New game, 1 Load, 2 the game's name, 3 Continue, 4 bottom line, 5 Quit.
extern const TitleCellSpec kTitleCells[kTitleCellCount];
// The picture of a cell at its texel size (twice its points); empty with *error when the
// font is missing.
lettering::Picture TitleCellPicture(u32 cell, std::string* error = nullptr);

// Full screens of the common archive: source pixels, drawn at half size over the whole
// 480x320 frame. Each is a 480x320 picture written with every pixel doubled, so the frame
// shows exactly ScreenPicture.
inline constexpr u32 kScreenW = 480, kScreenH = 320;
inline constexpr u32 kScreenTexW = 2 * kScreenW, kScreenTexH = 2 * kScreenH;
struct CommonScreenSpec {
    const char* name;
    u32 screenIndex, characterIndex;
};
inline constexpr u32 kCommonScreenCount = 3;
inline constexpr const char* kTitleCommonArchive = "/TITLE_Localize_Common.dat";
inline constexpr u32 kCommonEntryCount = 20;  // entries 0 .. 19
// 0 the second logo, 1 the first logo, 2 the title background.
extern const CommonScreenSpec kCommonScreens[kCommonScreenCount];
lettering::Picture ScreenPicture(u32 screen, std::string* error = nullptr);

// The opening movie: four seconds at 15 pictures a second, with a tune.
inline constexpr const char* kOpeningMovieName = "opening.mkv";
inline constexpr movietool::MovieWriteSpec kOpeningMovie{240, 160, 15, 60, 22050, 440};
// Picture n of the opening movie (kOpeningMovie's size).
lettering::Picture OpeningMoviePicture(int n, std::string* error = nullptr);

}  // namespace orvtool
