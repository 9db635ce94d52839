// STAND-IN for the debug menu system until the debug tools are built: the enable byte, the
// open state, the root page slots and the per-frame step, under the names the real module
// will have (orv_standin_debug_menu). Pages are kept but never drawn; calls are logged.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"

namespace debug {

// The game's debug factory (draw object and pad): nothing in the stand-in.
class DGFactory {};

class DGMenuSystem {
public:
    // Marks the system initialised.
    static void initialize(DGFactory* factory);
    static bool isInitialized();
    // One formatted line of the current page, at most 127 characters (logged here).
    static void printLine(s32 line, s32 column, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};

}  // namespace debug

void dgSetEnabled(u8 enabled);
bool dgIsEnabled();
// Enabled, open and initialised.
bool dgIsOpen();
// Opening and closing the menu (the debug-menu monitor's operations).
void dgOpenMenu();
void dgCloseMenu();
bool dgIsMenuShown();
// The per-frame step.
void dgFrame();
// Root page slots: index < 20 and a page, else nothing.
void dgSetTopMenu(u32 index, debug::IDGSubMenu* page);
void dgAddTopMenu(debug::IDGSubMenu* page);
void dgClearTopMenu(u32 index);
// Empties the first root slot whose page has that title (nothing for an unknown title).
void dgRemoveTopMenu(const char* title);
// Returns the open menu to its root page.
void dgResetToTopMenu();
// Number of filled root slots.
u32 dgCountTopMenus();
debug::IDGSubMenu* dgGetTopMenu(u32 index);
// The engine's debug pages under top menu 0.
void dgSetupEngineMenus();
// Back to the start state (tests).
void dgStandinReset();
