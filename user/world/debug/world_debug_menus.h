// The field's pages of the developer menu: the categories "WORLD", "MENU" and "PARTY", added
// to the menu's root while the world part runs and taken away when it ends.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"
#include "user/world/debug/field/field_pages.h"

namespace world {

class WorldStateContext;

// A page that shows only its title and takes no input yet.
using WorldDebugPage = FieldDebugPage;

// The map-jump page's choice, set from a map name when a map is prepared.
struct MapJumpSelection {
    s32 prefix = 0;  // index among 't', 'd', 'f', 'x'
    s32 map = 0;     // characters 1-2
    s32 room = 0;    // characters 4-5
};
// Reads the choice from a map name such as "f01_02"; parts that are missing or not digits
// leave their field 0, and a prefix outside the four leaves 0.
MapJumpSelection wdmSelectionFromMapName(const char* name);

// Adds the field's categories (removing them first); the root context is kept for the pages
// (wdmContext).
void wpRegisterDebugMenus(WorldStateContext* root);
// Removes the field's pages and categories; harmless when they are not registered.
void wpRemoveDebugMenus();

// The three categories, a page by title (null when none) and the world context (tests).
debug::DGCategory& wdmWorldCategory();
debug::DGCategory& wdmMenuCategory();
debug::DGCategory& wdmPartyCategory();
WorldStateContext* wdmRoot();
debug::IDGSubMenu* wdmFindPage(const char* title);
MapJumpSelection& wdmMapJumpSelection();

}  // namespace world
