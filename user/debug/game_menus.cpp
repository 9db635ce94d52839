/*
 * Sets up the debug menu system with its factory first, then adds the engine's and the achievement
 * menus, and gives the part system the menu-open monitor.
 */
#include "system/debug/dg_menu_system.h"
#include "system/debug/engine/ds_debug_pages.h"
#include "user/debug/menu_open_monitor.h"
#include "user/debug/morvo_dg_factory.h"
#include "user/framework/part/part_system.h"
#include "user/rules/achievement/manager/achievement_debug_menu.h"

void dgSetupGameMenus(sys::MorvoPartSystem* system)
{
    debug::DGMenuSystem::initialize(&debug::MorvoDGFactory::instance());
    dgSetupEngineMenus();
    achShowDebugMenu();
    system->setDebugMenuMonitor(&debug::MorvoDebugMenuOpenMonitor::instance());
}
