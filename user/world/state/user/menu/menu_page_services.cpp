/*
 * Forwards page requests through an installed table of function pointers, so callers need not know
 * the pages. Each forwarder tests the table and then its own entry, which lets a table be only
 * partly filled. The loaded game handler is kept apart from the table and is only stored and
 * handed back.
 */
#include "user/world/state/user/menu/menu_page_services.h"

namespace world {

namespace {
// Only the pointer is held, so the forwarders see later changes to the table's entries.
const MenuPageServices* g_services = nullptr;
// Removing the services leaves this handler in place.
LoadedGameHandler g_loadedGameHandler = nullptr;
}  // namespace

void mssSetPageServices(const MenuPageServices* services) { g_services = services; }

void mssResetLowerBackdrop()
{
    if (g_services && g_services->resetLowerBackdrop) g_services->resetLowerBackdrop();
}
void mssSetLowerPriorities()
{
    if (g_services && g_services->setLowerPriorities) g_services->setLowerPriorities();
}
void mssSaveEffectSlots()
{
    if (g_services && g_services->saveEffectSlots) g_services->saveEffectSlots();
}
void mssRestoreEffectSlots()
{
    if (g_services && g_services->restoreEffectSlots) g_services->restoreEffectSlots();
}
void mssAddShopDebugPage(debug::IDGSubMenu* parent)
{
    if (g_services && g_services->addShopDebugPage) g_services->addShopDebugPage(parent);
}
void mssAddEquipmentDebugPage(debug::IDGSubMenu* parent)
{
    if (g_services && g_services->addEquipmentDebugPage) g_services->addEquipmentDebugPage(parent);
}
void mssRemoveShopDebugPage(debug::IDGSubMenu* parent)
{
    if (g_services && g_services->removeShopDebugPage) g_services->removeShopDebugPage(parent);
}
void mssRemoveEquipmentDebugPage(debug::IDGSubMenu* parent)
{
    if (g_services && g_services->removeEquipmentDebugPage) g_services->removeEquipmentDebugPage(parent);
}
s32 mssChipLocationText(const char* chipName)
{
    return g_services && g_services->chipLocationText ? g_services->chipLocationText(chipName) : 0;
}

void mssCopyMapViewPlayerIcon(MenuSubState* mapView, u8 shown)
{
    // A null page is stopped here, so the installed function can use its argument without a test.
    if (mapView && g_services && g_services->copyMapViewPlayerIcon) g_services->copyMapViewPlayerIcon(mapView, shown);
}

void mssSetLoadedGameHandler(LoadedGameHandler handler) { g_loadedGameHandler = handler; }
// The result is null when no handler was set, so the caller tests it before calling.
LoadedGameHandler mssLoadedGameHandler() { return g_loadedGameHandler; }

}  // namespace world
