// The pages of one field menu host. The host owns none of them: it asks the installed page
// set maker for a set when it is built and hands it back when it goes. The composition root
// (the game's hook installation) installs the maker of the game's pages; without one a host
// has no pages (every slot null).
#pragma once

#include "user/world/state/user/menu/menu_sub_state.h"

namespace world {

struct MenuPageTable {
    MenuSubState* bridge = nullptr;
    MenuSubState* root = nullptr;
    MenuSubState* bridgeToRoot = nullptr;
    MenuSubState* item = nullptr;
    MenuSubState* magic = nullptr;
    MenuSubState* equipment = nullptr;
    MenuSubState* formation = nullptr;
    MenuSubState* status = nullptr;
    MenuSubState* config = nullptr;
    MenuSubState* ability = nullptr;
    MenuSubState* shop = nullptr;
    MenuSubState* save = nullptr;
    MenuSubState* suspend = nullptr;
    MenuSubState* backupErr = nullptr;
    MenuSubState* load = nullptr;
    MenuSubState* farsee = nullptr;
};

// One host's pages: the table and whatever owns them.
class MenuPageSet {
public:
    virtual ~MenuPageSet() = default;
    MenuPageTable table;
};

using MenuPageSetMaker = MenuPageSet* (*)();
void mssSetPageSetMaker(MenuPageSetMaker maker);
// A new set from the installed maker, or null without one.
MenuPageSet* mssMakePageSet();

}  // namespace world
