// The game's field menu pages: the transitions, the root page and every page,
// owned together for one host. The composition root installs mssMakeGamePageSet as the
// page set maker.
#pragma once

#include "user/world/state/user/menu/menu_page_table.h"

namespace world {

MenuPageSet* mssMakeGamePageSet();
// Installs mssMakeGamePageSet and the pages' services (the game's hooks and tests that run a
// whole menu).
void mssInstallGamePages();

}  // namespace world
