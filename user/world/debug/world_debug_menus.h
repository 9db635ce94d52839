// The field's pages of the developer menu: the categories "WORLD", "MENU" and "PARTY", added
// to the menu's root while the world part runs and taken away when it ends.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"

namespace world {

class WorldStateContext;

// A field page: its title and line count (the lines' handling belongs to the debug tools).
class WorldDebugPage : public debug::IDGSubMenu {
public:
    WorldDebugPage(const char* title, s32 lines) : title_(title), lines_(lines) {}
    const char* name() const override { return title_; }
    s32 lineCount() const override { return lines_; }

private:
    const char* title_;
    s32 lines_;
};

// The flag pages: bank 0 "FLAG GLOBAL", 1 "FLAG TRESURE", 2 "FLAG LOCAL".
class WDMFlag : public WorldDebugPage {
public:
    explicit WDMFlag(u32 bank);
    u32 bank() const { return bank_; }

private:
    u32 bank_;
};

// The map-jump page's choice, set from a map name when a map is prepared.
struct MapJumpSelection {
    s32 prefix = 0;  // index among 't', 'd', 'f', 'x'
    s32 map = 0;     // characters 1-2
    s32 room = 0;    // characters 4-5
};
// Reads the choice from a map name such as "f01_02"; parts that are missing or not digits
// leave their field 0, and a prefix outside the four leaves 0.
MapJumpSelection wdmSelectionFromMapName(const char* name);

// Adds the field's categories (removing them first); the root context is kept for the pages.
void wpRegisterDebugMenus(WorldStateContext* root);
// Removes the field's pages and categories; harmless when they are not registered.
void wpRemoveDebugMenus();

// The three categories and the world context the pages see (tests).
debug::DGCategory& wdmWorldCategory();
debug::DGCategory& wdmMenuCategory();
debug::DGCategory& wdmPartyCategory();
WorldStateContext* wdmRoot();
MapJumpSelection& wdmMapJumpSelection();

}  // namespace world
