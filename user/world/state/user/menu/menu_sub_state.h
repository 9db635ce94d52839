// The field menu's page protocol: every screen of the menu is a page that its host makes
// current, updates once per frame and terminates; pages never call each other but ask the
// host (MenuPageHost) to change the current page. The host holds its pages through a
// MenuPageTable that the composition root fills (see menu_page_table.h).
#pragma once

#include "platform/base/types.h"

namespace sys2d {
class Sprite3d;
}
namespace ds::sys3d {
class CCamera;
}

namespace world {

class WorldStateContext;
class MenuSubState;
class MSSCurtain;
struct MenuModelRecord;

// What a page may ask of the menu that hosts it (the field menu host implements it).
class MenuPageHost {
public:
    enum PageId : s32 {
        kPageRoot = 0, kPageItem = 1, kPageMagic = 2, kPageEquipment = 3, kPageStatus = 4, kPageFormation = 5,
        kPageConfig = 6, kPageSuspend = 7, kPageSave = 8, kPageAbility = 9, kPageShop = 10, kPageLoad = 11, kPageFarsee = 12,
        kPageNone = -1,
    };
    static constexpr u32 kPartySlots = 5;

    virtual ~MenuPageHost() = default;
    // At once: the current page's terminate, then the page's initialize.
    virtual void changeSubState(MenuSubState* page) = 0;
    // Through the bridge, which terminates the current page and initializes the new one.
    virtual void bridgeToSubState(MenuSubState* page) = 0;
    // Through the bridge to the root page; afterAction other than 0 leaves the menu.
    virtual void bridgeToRoot(MenuSubState* page, s32 afterAction, s32 afterValue) = 0;
    // Makes the page current without initializing it (a transition hands over to the page it
    // already built).
    virtual void setCurrentPage(MenuSubState* page) = 0;
    virtual void startClosing() = 0;
    virtual s32 getAfterAction() const = 0;
    virtual MenuSubState* getBridgeFrom() const = 0;
    virtual MenuSubState* getBridgeTo() const = 0;
    // The page of a page id (root to load); null for others.
    virtual MenuSubState* getPage(s32 id) = 0;
    virtual s32 getPageId(const MenuSubState* page) const = 0;
    virtual WorldStateContext* getContext() const = 0;
    // Copies the field's state into the game parameters before a save.
    virtual void storeFieldState() = 0;
    // Ends the hosting world state (pages that leave the menu).
    virtual void finishMenu() = 0;

    // ---- what the transition and sub-pages share
    // The selected-member field: the root stores 0x20000 + order, pages read the low byte.
    virtual u32& selectedMember() = 0;
    virtual void setTransitionFinished(bool on) = 0;
    virtual bool modelWait() const = 0;
    virtual void setModelWait(bool on) = 0;
    virtual bool areMenuModelsIdle() const = 0;
    virtual MenuModelRecord* menuModels() = 0;
    // The field's scene hidden behind a sub-page, and shown again.
    virtual void hideFieldForPage() = 0;
    virtual void restoreFieldAfterPage() = 0;
    // The menu's view of the party again, after a page moved the camera.
    virtual void restoreFieldCamera() = 0;
    // The field's own camera, which a page showing the party's models takes over while it is
    // current and gives back on leaving (null for a host without a field).
    virtual ds::sys3d::CCamera* fieldCamera() = 0;
    virtual void setPageBgVisible(bool visible) = 0;
    // The leader's hint bubble.
    virtual void resumeIndicator(bool restart) = 0;
    virtual void pauseIndicator() = 0;
    // The location text of the current map (0 when none).
    virtual s32 getMapNameMessage() const = 0;
    // The vehicle's motion when a page opened over a ride (-1 none), started again on return.
    virtual s32 recordedVehicleMotion() const = 0;
    virtual void setRecordedVehicleMotion(s32 motion) = 0;
    // The window colour (0-5) taken at once: the page background and the windows' frames.
    virtual void applyWindowColour(u32 colour) = 0;
    // Frees the file copy of the menu's screen data once a transition has moved its frames
    // (the pictures stay uploaded); nothing for a host that keeps no copy.
    virtual void releaseScreenData() = 0;
    // The party status plane's templates: the label sprite (cells 0 level, 1 HP, 2 MP) and the
    // condition icon sprite; null when the host has none.
    virtual const sys2d::Sprite3d* statusLabelSprite() const = 0;
    virtual const sys2d::Sprite3d* conditionIconSprite() const = 0;
};

class MenuSubState {
public:
    virtual ~MenuSubState() = default;
    // When the page becomes current.
    virtual void mssInitialize() {}
    // Once per frame while it is current.
    virtual void mssUpdate() = 0;
    // When it stops being current.
    virtual void mssTerminate() {}
    // Forgets what the page remembers between visits (the menu has just opened).
    virtual void mssReset() {}
    void setMenu(MenuPageHost* menu) { m_menu = menu; }
    MenuPageHost* getMenu() const { return m_menu; }
    WorldStateContext* getContext() const { return m_menu ? m_menu->getContext() : nullptr; }

private:
    MenuPageHost* m_menu = nullptr;
};

}  // namespace world
