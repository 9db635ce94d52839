/*
 * Keeps the one installed maker and calls it for each page set requested.
 */
#include "user/world/state/user/menu/menu_page_table.h"

namespace world {

namespace {
MenuPageSetMaker g_maker = nullptr;
}

void mssSetPageSetMaker(MenuPageSetMaker maker) { g_maker = maker; }
MenuPageSet* mssMakePageSet() { return g_maker ? g_maker() : nullptr; }

}  // namespace world
