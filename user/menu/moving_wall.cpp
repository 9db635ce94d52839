/*
 * Makes a scrolling background on the heap and ties it to a caller's holder pointer. setup loads
 * the picture, hides it and draws a random speed; step then moves the offset, and setVisible shows
 * or hides the plane. The shared menu resources must already be open when a wallpaper is created.
 */
#include "user/menu/moving_wall.h"

#include <new>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/utility/ds_random.h"
#include "user/menu/menu_resources.h"

namespace menu {

s16 wallpaperSpeed(u32 drawn)
{
    const s16 v = static_cast<s16>(static_cast<s32>(drawn) - 2);
    // Draws of 0, 1 and 2 give -2, -1 and 1; a speed of 0 would leave that axis standing still.
    return v == 0 ? 1 : v;
}

void MovingWallPaper::setup()
{
    MenuResources* res = menuGetResources();
    const sys2d::BgMassDesc desc{&res->common, menures::kWallpaperScreen,
                                 menures::kWallpaperCharacter + menuWindowColour(), 0, 0, 0, 0};
    bgScreen.loadMass(&desc);
    bgScreen.setupDefault(kWallpaperBg, true);
    // setVisible returns early when the state already matches, so hidden must first say that the
    // BG is shown, or the next call would leave it on screen.
    hidden = false;  // the set-up shows the BG
    setVisible(false);
    // The picture is uploaded: the files are no longer needed.
    bgScreen.screen.release();
    bgScreen.character.release();
    bgScreen.palette.release();
    dx = wallpaperSpeed(ds::rand32(3));
    dy = wallpaperSpeed(ds::rand32(3));
    x = y = 0;
}

void MovingWallPaper::release() { bgScreen.release(); }

void MovingWallPaper::step()
{
    // The mask also wraps negative sums: 0 - 2 gives 126, and 127 + 1 gives 0.
    x = static_cast<s16>((x + dx) & kWallpaperWrap);
    y = static_cast<s16>((y + dy) & kWallpaperWrap);
    Main2dSetBg2Offset(x, y);
    Sub2dSetBg2Offset(x, y);
}

void MovingWallPaper::setVisible(bool visible)
{
    if (visible == !hidden) return;
    hidden = !visible;
    const u32 bg = bgScreen.bg;
    // BGs 0-3 belong to the main engine and higher numbers to the sub engine, each with its own
    // four plane bits: BG 2 and BG 6 both use bit 2.
    const u32 bit = 1u << (bg & 3);
    if (bg < 4) {
        const u32 planes = GX_GetMainVisiblePlanes();
        GX_SetMainVisiblePlanes(visible ? planes | bit : planes & ~bit);
    } else {
        const u32 planes = GX_GetSubVisiblePlanes();
        GX_SetSubVisiblePlanes(visible ? planes | bit : planes & ~bit);
    }
}

}  // namespace menu

void menuCreateWallpaper(menu::MovingWallPaper** holder, void* owner)
{
    void* block = ds::CHeap::alloc_app(sizeof(menu::MovingWallPaper));
    if (!block) OS_PanicHalt("user/menu/moving_wall", __LINE__, "\nMiss! Can't Setup.\n");
    // Built in place in a heap block, so menuDestroyWallpaper calls the destructor and frees the
    // block by hand.
    auto* wall = new (block) menu::MovingWallPaper();
    wall->owner = owner;
    *holder = wall;
    wall->setup();
}

void menuDestroyWallpaper(menu::MovingWallPaper** holder)
{
    if (!*holder) return;
    (*holder)->release();
    (*holder)->~MovingWallPaper();
    ds::CHeap::free_app(*holder);
    *holder = nullptr;
}
