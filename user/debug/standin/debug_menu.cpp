// STAND-IN: see debug_menu.h.
#include "system/debug/dg_menu_system.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "user/common/standin/standin_trace.h"

namespace {
// All the state of the menu system. The page pointers are borrowed: nothing here deletes a page,
// so its owner must take it out of the table before destroying it.
struct MenuState {
    u8 enabled = 0;
    bool open = false;
    bool initialized = false;
    debug::IDGSubMenu* top[debug::IDGSubMenu::kSlotCount] = {};
};
MenuState g_menu;
}  // namespace

namespace debug {

void DGMenuSystem::initialize(DGFactory*)
{
    g_menu.initialized = true;
    standinTrace("DGMenuSystem::initialize");
}

bool DGMenuSystem::isInitialized() { return g_menu.initialized; }

void DGMenuSystem::printLine(s32 line, s32 column, const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 127 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    standinTrace("printLine %d %d %s", line, column, text);
}

}  // namespace debug

void dgSetEnabled(u8 enabled) { g_menu.enabled = enabled; }
bool dgIsEnabled() { return g_menu.enabled != 0; }
// An open request alone is not enough: the menu must also be enabled and initialized.
// dgIsMenuShown looks at the request alone.
bool dgIsOpen() { return g_menu.enabled != 0 && g_menu.open && g_menu.initialized; }
void dgOpenMenu() { g_menu.open = true; }
void dgCloseMenu() { g_menu.open = false; }
bool dgIsMenuShown() { return g_menu.open; }
void dgFrame() { standinTrace("dgFrame"); }

void dgSetTopMenu(u32 index, debug::IDGSubMenu* page)
{
    // A null page is ignored, so this cannot empty a slot; dgClearTopMenu does that.
    if (index < debug::IDGSubMenu::kSlotCount && page) g_menu.top[index] = page;
}

void dgAddTopMenu(debug::IDGSubMenu* page)
{
    // Takes the first empty slot, which may be one freed in the middle. When the table is full the
    // page is not added.
    for (debug::IDGSubMenu*& slot : g_menu.top) {
        if (!slot) {
            slot = page;
            return;
        }
    }
}

void dgClearTopMenu(u32 index)
{
    if (index < debug::IDGSubMenu::kSlotCount) g_menu.top[index] = nullptr;
}

void dgRemoveTopMenu(const char* title)
{
    if (!title) return;
    // Slots are taken by reference so that the match can be emptied in place. Just the first page
    // with this title goes, and the others keep their index.
    for (debug::IDGSubMenu*& slot : g_menu.top) {
        if (slot && std::strcmp(slot->name(), title) == 0) {
            slot = nullptr;
            return;
        }
    }
}

void dgResetToTopMenu() { standinTrace("dgResetToTopMenu"); }

u32 dgCountTopMenus()
{
    u32 n = 0;
    for (debug::IDGSubMenu* slot : g_menu.top) n += slot ? 1 : 0;
    return n;
}

debug::IDGSubMenu* dgGetTopMenu(u32 index)
{
    return index < debug::IDGSubMenu::kSlotCount ? g_menu.top[index] : nullptr;
}

void dgSetupEngineMenus() { standinTrace("dgSetupEngineMenus"); }

// Drops the flags and the page pointers; the pages themselves are left alone.
void dgStandinReset() { g_menu = MenuState(); }
