// The menu resources every menu screen shares: the archives "./MENU_Common.dat" (what other
// code calls the menu resource file) and "./MENU.dat", and the message file
// "morvo_menu.msd". One object, made on first use and released by the last menu scene.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_msd.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

inline constexpr const char* kMenuCommonArchive = "./MENU_Common.dat";
inline constexpr const char* kMenuArchive = "./MENU.dat";
inline constexpr const char* kMenuMessageFile = "morvo_menu.msd";

struct MenuResources {
    ds::fs::CMassFile common;  // ./MENU_Common.dat
    ds::fs::CMassFile menu;    // ./MENU.dat
    DGSMsd* messages = nullptr;
};

// Entries of the menu resource file (cell bank, animation, bitmap or character data).
namespace menures {
inline constexpr u32 kCursorCells = 18, kCursorAnim = 16, kCursorBitmap = 17, kCursorCharacter = 19;
inline constexpr u32 kConfirmCursorBitmap = 17;
inline constexpr u32 kArrowCells = 11, kArrowAnim = 10, kArrowBitmap = 12;
inline constexpr u32 kHostCells = 36, kHostAnim = 34, kHostBitmap = 35, kHostCharacter = 37;
inline constexpr u32 kPerformanceCharacter = 26;
inline constexpr u32 kWallpaperCharacter = 49;  // + window colour
inline constexpr u32 kWallpaperScreen = 55;
// ./MENU.dat
inline constexpr u32 kMenuHostCells = 2, kMenuHostAnim = 0, kMenuHostBitmap = 1;
}  // namespace menures

MenuResources* menuGetResources();
void menuOpenResources(MenuResources* res);
void menuReleaseResources(MenuResources* res);

// The window colour setting (bits 0-2 of settings byte 1); the two values without a colour
// set (6 and 7) are taken as set 0.
u32 menuWindowColour();

// The cursor and arrow sprites of the menu resource file, loaded into the given sprites:
// the pointing cursor as a 3D sprite (display 0) and as a 2D cell on the second display, and
// the page arrows as a 3D sprite. Then they become the layout's cursor sprites and the touch
// widget manager's cursor and arrow templates.
void menuLoadCursorSprites(MenuResources* res, sys2d::Sprite3d* cursor3d, sys2d::Cell* cursor2d, sys2d::Sprite3d* arrow);
