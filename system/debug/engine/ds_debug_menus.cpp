/*
 * Builds the engine's debug pages and hangs them under one library category in root slot 0, with
 * heap and loader categories as groups below it. The tree holds plain pointers while the pages are
 * owned here, so a repeated call first unhooks the old pages, then frees them, and only then makes
 * new ones.
 */
#include <memory>

#include "system/debug/dg_menu_system.h"
#include "system/debug/engine/ds_debug_pages.h"
#include "system/dgs/console/dgs_debug_categories.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/utility/engine_stop_watch.h"

namespace {

// The engine's pages, made by the set-up and kept for the program's life.
struct EnginePages {
    std::unique_ptr<debug::DsHeapInformationMenu> systemHeap;
    std::unique_ptr<debug::DsHeapInformationMenu> applicationHeap;
    std::unique_ptr<debug::DsVramInformationMenu> vram;
    std::unique_ptr<debug::DsPerformanceInformationMenu> performance;
    std::unique_ptr<debug::DsRenderInformationMenu> render;
    std::unique_ptr<debug::DsFDLCurrentNodeDebugMenu> currentNode;
    std::unique_ptr<debug::DsFDLRequestListDebugMenu> requestList;
    std::unique_ptr<debug::DsDebugMenuSetting> setting;
};

EnginePages& pages()
{
    static EnginePages set;
    return set;
}

}  // namespace

void dgSetupEngineMenus()
{
    debug::DGCategory& library = dgs::DebugLibraryCategory();
    debug::DGCategory& heap = dgs::DebugHeapCategory();
    debug::DGCategory& loader = dgs::DebugFileLoaderCategory();
    // Slot 5 can stay, as this function puts only the loader category there, which it does not
    // free.
    for (u32 slot = 1; slot <= 4; ++slot) library.clearSubMenu(slot);
    dgClearTopMenu(0);
    // Out of the tree before they go, and the menu back at the top in case it showed one.
    EnginePages& set = pages();
    // A setting page exists only after an earlier call, so the first set-up leaves the menu's
    // position alone.
    if (set.setting) dgResetToTopMenu();
    for (u32 slot = 0; slot < 2; ++slot) {
        heap.clearSubMenu(slot);
        loader.clearSubMenu(slot);
    }
    library.clearSubMenu(0);
    // Frees all the old pages at once; no slot or shown-page pointer may still lead to them here.
    set = EnginePages();

    library.setSubMenu(1, &heap);
    set.setting = std::make_unique<debug::DsDebugMenuSetting>();
    library.setSubMenu(0, set.setting.get());
    set.vram = std::make_unique<debug::DsVramInformationMenu>();
    library.setSubMenu(2, set.vram.get());
    set.performance = std::make_unique<debug::DsPerformanceInformationMenu>();
    library.setSubMenu(3, set.performance.get());
    set.render = std::make_unique<debug::DsRenderInformationMenu>();
    library.setSubMenu(4, set.render.get());
    library.setSubMenu(5, &loader);
    dgSetTopMenu(0, &library);

    // The pages keep the heap pointers read at this moment, and one given null prints nothing.
    set.systemHeap = std::make_unique<debug::DsHeapInformationMenu>(ds::CHeap::get_sys(), 0, "System Heap");
    set.applicationHeap = std::make_unique<debug::DsHeapInformationMenu>(ds::CHeap::get_app(), 0, "Application Heap");
    heap.setSubMenu(0, set.systemHeap.get());
    heap.setSubMenu(1, set.applicationHeap.get());

    set.currentNode = std::make_unique<debug::DsFDLCurrentNodeDebugMenu>();
    set.requestList = std::make_unique<debug::DsFDLRequestListDebugMenu>(0);
    loader.setSubMenu(0, set.currentNode.get());
    loader.setSubMenu(1, set.requestList.get());

    // Until it has these lines the performance page draws nothing.
    set.performance->setStopWatchLines(&ds::engineStopWatchLines());
}
