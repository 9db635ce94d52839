// STAND-INS for the field menu's pages still to come (orv_standin_menu_pages): each does the
// least the host and the load screen need: the pages return to the root page on cancel, the
// save page writes slot 0 and the load page reads the first valid slot. Also stand-ins of the
// page services the host calls that those pages will bring.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"

namespace debug {
class IDGSubMenu;
}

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
class MSSFormation : public MSSIdlePage {};
class MSSStatus : public MSSIdlePage {};
class MSSConfig : public MSSIdlePage {};
class MSSAbility : public MSSIdlePage {};
class MSSSuspend : public MSSIdlePage {};
// The shop leaves after-menu action 1 when it closes.
class MSSShop : public MSSIdlePage {
public:
    MSSShop() : MSSIdlePage(1) {}
};

// Decide saves the game into slot 0 (after the field's state is stored); decide or cancel
// then leaves: back to the root page from the field, out of the menu when opened directly.
class MSSSave : public MenuSubState {
public:
    void mssInitialize() override { m_saving = 0; m_saved = 0; }
    void mssUpdate() override;
    // Starts the save as decide does.
    void requestSave(u8 slot);
    bool saved() const { return m_saved != 0; }

private:
    void leave();
    u8 m_saving = 0;
    u8 m_saved = 0;
};

// The load page: decide reads the first valid slot of 0-2, applies it and hands the loaded
// game over (result 2); cancel goes back to the title (result 1).
class MSSLoad : public MenuSubState {
public:
    enum Result : u8 { kResultNone = 0, kResultTitle = 1, kResultLoaded = 2 };
    void mssInitialize() override { result = kResultNone; m_loading = 0; }
    void mssUpdate() override;
    // Starts reading the slot as decide does.
    void requestLoad(u8 slot);
    void cancel();

    u8 loadMode = 0;  // 1 load, 2 load with suspend data present
    u8 result = kResultNone;

private:
    u8 m_loading = 0;
};

// The backup error page: shows its message until decide or cancel, then leaves the menu.
class MSSBackupErr : public MenuSubState {
public:
    void mssUpdate() override;
    u32 messageNumber = 0;
};

// The loaded game is handed over by whoever hosts the load page (the load screen installs
// the world part's restore); without one the load only fills the game block.
void mssSetLoadedGameHandler(void (*handler)());

// Page services the host calls; these do nothing in the stand-in.
void mssResetLowerBackdrop();
void mssSetLowerPriorities();
void mssSaveEffectSlots();
void mssRestoreEffectSlots();
// The field menu's debug pages "SHOP" and "EQUIPMENT" (empty pages in the stand-in).
void mssAddShopDebugPage(debug::IDGSubMenu* parent);
void mssAddEquipmentDebugPage(debug::IDGSubMenu* parent);
void mssRemoveShopDebugPage(debug::IDGSubMenu* parent);
void mssRemoveEquipmentDebugPage(debug::IDGSubMenu* parent);

// The location text of a field map's chip: 0 (unknown) in the stand-in.
s32 mssChipLocationText(const char* chipName);

}  // namespace world
