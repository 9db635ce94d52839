#include "user/rules/achievement/manager/achievement_debug_menu.h"
#include "user/debug/menu_open_monitor.h"
#include "system/debug/dg_menu_system.h"
#include "user/framework/part/part_system.h"

void dgSetupGameMenus(sys::MorvoPartSystem* system)
{
    static debug::DGFactory factory;
    debug::DGMenuSystem::initialize(&factory);
    dgSetupEngineMenus();
    achShowDebugMenu();
    system->setDebugMenuMonitor(&debug::MorvoDebugMenuOpenMonitor::instance());
}
