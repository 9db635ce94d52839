/*
 * Keeps one heap object with the archives and messages that menu screens share. menuGetResources
 * only makes the object; menuOpenResources must then open the files before sprites are loaded from
 * them, and menuReleaseResources undoes both steps.
 */
#include "user/menu/menu_resources.h"

#include <new>

#include "platform/base/panic.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/heap/ds_heap.h"
#include "user/state/param/game_parameter.h"
#include "user/menu/layout/layout.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"

namespace {

MenuResources* g_resources = nullptr;
constexpr const char* kSrc = "user/menu/menu_resources";

sys2d::SpriteMassDesc Desc(ds::fs::CMassFile* mass, u32 cells, u32 anim, u32 image)
{
    return sys2d::SpriteMassDesc{mass, cells, anim, image, sys2d::kNoEntry, 0, 0, 0};
}

}  // namespace

MenuResources* menuGetResources()
{
    if (!g_resources) {
        void* block = ds::CHeap::alloc_app(sizeof(MenuResources));
        if (!block) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Allocate.\n");
        // The object is built in a block from the application heap, so plain delete does not fit:
        // menuReleaseResources runs the destructor and frees the block itself.
        g_resources = new (block) MenuResources();
    }
    return g_resources;
}

void menuOpenResources(MenuResources* res)
{
    // Each part is tested on its own, so a repeated call loads only what is not yet there.
    if (!res->common.isOpen()) res->common.open(kMenuCommonArchive);
    if (!res->menu.isOpen()) res->menu.open(kMenuArchive);
    if (!res->messages) res->messages = DGSMsdLoad(kMenuMessageFile);
}

void menuReleaseResources(MenuResources* res)
{
    if (!res) return;
    if (res->messages) DGSMsdRelease(res->messages);
    res->messages = nullptr;
    res->common.unloadAll();
    res->menu.unloadAll();
    if (res->common.isOpen()) res->common.close();
    if (res->menu.isOpen()) res->menu.close();
    res->~MenuResources();
    ds::CHeap::free_app(res);
    // Without this the next menuGetResources would return the freed object instead of making a new
    // one.
    if (res == g_resources) g_resources = nullptr;
}

u32 menuWindowColour()
{
    // A setting of 0x0D gives 5 and 0x0E gives 6, which becomes 0. The wallpaper adds the result
    // to entry 49, so 6 would reach entry 55, its screen data.
    const u32 colour = gpGetGameParameter()->getSetting(1) & 7;
    return colour < kBwColourSetCount ? colour : 0;
}

void menuLoadCursorSprites(MenuResources* res, sys2d::Sprite3d* cursor3d, sys2d::Cell* cursor2d, sys2d::Sprite3d* arrow)
{
    using namespace menures;
    // Both cursors share cells and animation; only the image differs, bitmap for the 3D sprite and
    // character data for the 2D cell.
    const sys2d::SpriteMassDesc c3 = Desc(&res->common, kCursorCells, kCursorAnim, kCursorBitmap);
    const sys2d::SpriteMassDesc c2 = Desc(&res->common, kCursorCells, kCursorAnim, kCursorCharacter);
    const sys2d::SpriteMassDesc ar = Desc(&res->common, kArrowCells, kArrowAnim, kArrowBitmap);
    cursor3d->loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &c3);
    cursor2d->loadMass(sys2d::DS2D_OBJ_PLANE_SUB2D, &c2);
    arrow->loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &ar);
    layout::Layout::instance().setCursorSprites(cursor3d, cursor2d);
    CTouchWidgetMng::instance().setTemplates(cursor3d, arrow);
}
