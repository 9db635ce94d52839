// STAND-INS for the field menu's pages (orv_standin_menu_pages): the page protocol, the
// transition pages, the curtain, the party model slots and the page services the field menu
// host calls. The real pages are later work; each stand-in here does the least the host and
// the load screen need: the transitions switch at once, the curtain closes at once, the root
// page closes the menu on cancel or when an after-menu action is set and opens the save page
// on decide, the save page writes slot 0 and the load page reads the first valid slot.
#pragma once

#include "platform/base/types.h"

namespace debug {
class IDGSubMenu;
}

namespace world {

class WorldStateContext;
class MenuSubState;

// What a page may ask of the menu that hosts it (the field menu host implements it).
class MenuPageHost {
public:
    enum PageId : s32 {
        kPageRoot = 0, kPageItem = 1, kPageMagic = 2, kPageEquipment = 3, kPageStatus = 4, kPageFormation = 5,
        kPageConfig = 6, kPageSuspend = 7, kPageSave = 8, kPageAbility = 9, kPageShop = 10, kPageLoad = 11,
        kPageNone = -1,
    };
    virtual ~MenuPageHost() = default;
    virtual void changeSubState(MenuSubState* page) = 0;
    virtual void bridgeToSubState(MenuSubState* page) = 0;
    virtual void bridgeToRoot(MenuSubState* page, s32 afterAction, s32 afterValue) = 0;
    virtual void startClosing() = 0;
    virtual s32 getAfterAction() const = 0;
    virtual MenuSubState* getBridgeFrom() const = 0;
    virtual MenuSubState* getBridgeTo() const = 0;
    // The page of a page id (root to load); null for others.
    virtual MenuSubState* getPage(s32 id) = 0;
    virtual WorldStateContext* getContext() const = 0;
    // Copies the field's state into the game parameters before a save.
    virtual void storeFieldState() = 0;
    // Ends the hosting world state (pages that leave the menu).
    virtual void finishMenu() = 0;
};

class MenuSubState {
public:
    virtual ~MenuSubState() = default;
    virtual void mssInitialize() {}
    virtual void mssUpdate() {}
    virtual void mssTerminate() {}
    void setMenu(MenuPageHost* menu) { m_menu = menu; }
    MenuPageHost* getMenu() const { return m_menu; }

private:
    MenuPageHost* m_menu = nullptr;
};

// Terminates the menu's bridgeFrom page and makes bridgeTo current on its first frame.
class MSSBridge : public MenuSubState {
public:
    void mssUpdate() override;
};
// The same toward the root page.
class MSSBridgeToRoot : public MSSBridge {};

class MSSRoot : public MenuSubState {
public:
    // Made current again (after a page, or a shop opened directly): not closing yet.
    void mssInitialize() override { m_closing = 0; }
    void mssUpdate() override;
    void reset() { m_closing = 0; m_state = 0; }
    bool isClosing() const { return m_closing != 0; }

private:
    u8 m_closing = 0;
    u8 m_state = 0;
};

// A page that only returns to the root page on cancel (with the after-menu action given).
class MSSIdlePage : public MenuSubState {
public:
    explicit MSSIdlePage(s32 afterAction = 0) : m_afterAction(afterAction) {}
    void mssUpdate() override;

private:
    s32 m_afterAction;
};

class MSSItem : public MSSIdlePage {};
class MSSMagic : public MSSIdlePage {};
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
class MSSFarsee : public MSSIdlePage {
public:
    // The shown flag of the navigation map's player icon (0 when none).
    void copyPlayerIconShown(u8 shown) { m_playerIconShown = shown; }
    u8 playerIconShown() const { return m_playerIconShown; }

private:
    u8 m_playerIconShown = 0;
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

// Closes at once when started; advancing opens it again.
class MSSCurtain {
public:
    enum State : s32 { kIdle = 0, kClosed = 2, kOpening = 3 };
    void start(s32 kind, s32 window, u32 planes);
    s32 getState() const { return m_state; }
    void advance();

private:
    s32 m_state = kIdle;
};

// One of the five party members' menu models: ready at once.
class MenuPartyModel {
public:
    static constexpr u32 kNone = 255;
    void request(u32 member, s32 pageId, u32 value, WorldStateContext* context);
    void clear(u32 member, u32 pose, WorldStateContext* context);
    bool isReady() const { return m_state == 0 || m_state == 14; }
    u32 member() const { return m_member; }
    s32 pose() const { return m_pose; }

private:
    s32 m_state = 0;
    u32 m_member = kNone;
    s32 m_pose = static_cast<s32>(kNone);
};
void mssUpdatePartyModels(MenuPartyModel models[5]);

// The loaded game is handed over by whoever hosts the load page (the load screen installs
// the world part's restore); without one the load only fills the game block.
void mssSetLoadedGameHandler(void (*handler)());

// Page services the host calls; these do nothing in the stand-in.
void mssOpenMotionArchive();
void mssCloseMotionArchive();
void mssUpdatePartyCondition();
void mssClearTextPlane(u32 plane);
void mssResetLowerBackdrop();
void mssSetLowerPriorities();
void mssSaveEffectSlots();
void mssRestoreEffectSlots();
void mssSavePartyPoses();
void mssRestorePartyPoses();
void mssReleaseMenuSingletons();
// The field menu's debug pages "SHOP" and "EQUIPMENT" (empty pages in the stand-in).
void mssAddShopDebugPage(debug::IDGSubMenu* parent);
void mssAddEquipmentDebugPage(debug::IDGSubMenu* parent);
void mssRemoveShopDebugPage(debug::IDGSubMenu* parent);
void mssRemoveEquipmentDebugPage(debug::IDGSubMenu* parent);

// The location text of a field map's chip: 0 (unknown) in the stand-in.
s32 mssChipLocationText(const char* chipName);

}  // namespace world
