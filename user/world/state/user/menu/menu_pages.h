// STAND-INS for the field menu's pages still to come (orv_standin_menu_pages): each only
// returns to the root page on cancel. Also stand-ins of the page services
// (menu_page_services.h) that those pages will bring.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/menu_sub_state.h"

namespace world {

// A page that only returns to the root page on cancel (with the after-menu action given).
class MSSIdlePage : public MenuSubState {
public:
    explicit MSSIdlePage(s32 afterAction = 0) : m_afterAction(afterAction) {}
    void mssUpdate() override;

private:
    s32 m_afterAction;
};

class MSSEquipment : public MSSIdlePage {};
class MSSAbility : public MSSIdlePage {};
// The shop leaves after-menu action 1 when it closes.
class MSSShop : public MSSIdlePage {
public:
    MSSShop() : MSSIdlePage(1) {}
};

// The services these pages bring (see menu_page_services.h), for the page set to install.
const MenuPageServices* mssPageServices();

}  // namespace world
