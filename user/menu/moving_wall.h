// The moving wallpaper: a tiled picture on BG2 that scrolls slowly behind menu screens, by a
// random speed of -2, -1 or 1 point per frame on each axis, wrapping within 0-127.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"

namespace menu {

inline constexpr u32 kWallpaperBg = 2;
inline constexpr s16 kWallpaperWrap = 127;

class WallPaperBase {
public:
    virtual ~WallPaperBase() = default;
    virtual void setup() = 0;
    virtual void release() = 0;
    virtual void step() = 0;

    sys2d::Nscr screen;
    sys2d::Ncgr character;
    sys2d::Nclr palette;
};

class MovingWallPaper : public WallPaperBase {
public:
    // Loads the picture from the menu resource file (hidden), draws the speed, offset (0, 0).
    void setup() override;
    void release() override;
    // x = (x + dx) & 127, y = (y + dy) & 127; BG2 of both engines scrolled to (x, y).
    void step() override;
    // Switches the BG's plane bit only when the state changes.
    void setVisible(bool visible);
    bool isHidden() const { return hidden; }

    s16 x = 0, y = 0;
    s16 dx = 1, dy = 1;
    sys2d::BgScreen bgScreen;
    bool hidden = true;
    void* owner = nullptr;
};

// One speed component: rand32(3) - 2, with 0 taken as 1.
s16 wallpaperSpeed(u32 drawn);

}  // namespace menu

// The wallpaper of a holder: made, set up and stored (failure is fatal), or released.
void menuCreateWallpaper(menu::MovingWallPaper** holder, void* owner);
void menuDestroyWallpaper(menu::MovingWallPaper** holder);
