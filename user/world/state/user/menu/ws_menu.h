// The field menu host ("world menu"): runs the field menu's pages one at a time, switches
// them directly or through a transition page, and owns what the pages share (menu data and
// texts, the wallpaper, the party's menu models, the hint bubble, the menu's 3D view). How the
// menu opens and closes is an enclosure chosen from the "menu" node at entry: the standard one
// wipes the lower screen and moves the camera toward the party; the direct ones open a shop,
// the save or the load page behind a curtain. "world menu after" restores the field's layers.
// The load screen embeds one of these too.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"
#include "system/dgs/message/dgs_msd.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/system/ds_blank_task.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/world/misc/world_camera.h"
#include "user/world/state/user/menu/menu_camera_placement.h"
#include "user/world/state/user/menu/menu_hint_bubble.h"
#include "user/world/state/user/menu/menu_save_points.h"
#include "user/world/state/user/menu/menu_page_table.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_curtain.h"
#include "user/world/state/world_state.h"

namespace debug {
class IDGSubMenu;
}

namespace world {

class WSMenu;
class WSCMenu;

// How the menu opens and closes; every enclosure has a phase counter for its wipes.
class WSMenuEnclosure {
public:
    virtual ~WSMenuEnclosure() = default;
    virtual void wsmeEnter(WSMenu* menu, WorldStateContext* context) = 0;
    // False once the enclosure has ended.
    virtual bool wsmeProcess(WSMenu* menu, WorldStateContext* context) = 0;
    virtual void wsmeLeave(WSMenu*, WorldStateContext*) {}
    s32 counter() const { return m_counter; }
    const s32* counterAddress() const { return &m_counter; }

protected:
    // One wipe step: +32, kept within 0-255 (eight frames from 0 to 255).
    void stepCounter();
    s32 m_counter = 0;
};

class WSMEStandard : public WSMenuEnclosure {
public:
    void wsmeEnter(WSMenu* menu, WorldStateContext* context) override;
    bool wsmeProcess(WSMenu* menu, WorldStateContext* context) override;

private:
    void placeCamera(WSMenu* menu, WorldStateContext* context);
};

class WSMEBlank : public WSMenuEnclosure {
public:
    void wsmeEnter(WSMenu*, WorldStateContext*) override {}
    bool wsmeProcess(WSMenu*, WorldStateContext*) override { return false; }
};

class WSMEDirectSubMenu : public WSMenuEnclosure {
public:
    void wsmeEnter(WSMenu* menu, WorldStateContext* context) override;
    bool wsmeProcess(WSMenu* menu, WorldStateContext* context) override;
};

class WSMEDirectLoadMenu : public WSMEDirectSubMenu {
public:
    void wsmeEnter(WSMenu* menu, WorldStateContext* context) override;
    bool wsmeProcess(WSMenu* menu, WorldStateContext* context) override;
};

// The lower screen's slide during the camera approach, from the standard enclosure's counter
// (display-interrupt task; the pointer is set only while it is registered).
class MSSMenuStatusBGScroll : public ds::CBlankTask {
public:
    static MSSMenuStatusBGScroll& instance();
    void onVBlank() override;
    void onHBlank(u32) override {}
    const s32* counter = nullptr;
};

class WSMenu : public WorldState, public MenuPageHost {
public:
    enum Phase : s32 { kPhaseOpening = 0, kPhaseDirect = 1, kPhaseApproach = 2, kPhasePages = 3, kPhaseClosing = 4 };
    enum AfterAction : s32 {
        kAfterNone = 0, kAfterShop = 1, kAfterCamp = 2, kAfterVeilstep = 3, kAfterTelepo = 4, kAfterEncounter = 5,
        kAfterSexualBook = 6,
    };
    static constexpr u32 kWallpaperCount = 6;
    static constexpr u32 kPoolSprites = 15;
    static constexpr u32 kCharacterSlots = 64;

    WSMenu();
    ~WSMenu() override;

    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

    // ---- page changes (MenuPageHost)
    void changeSubState(MenuSubState* page) override;
    void setCurrentPage(MenuSubState* page) override { m_currentPage = page; }
    void bridgeToSubState(MenuSubState* page) override;
    void bridgeToRoot(MenuSubState* page, s32 afterAction, s32 afterValue) override;
    void startClosing() override;
    s32 getAfterAction() const override { return m_afterAction; }
    MenuSubState* getBridgeFrom() const override { return m_bridgeFrom; }
    MenuSubState* getBridgeTo() const override { return m_bridgeTo; }
    MenuSubState* getPage(s32 id) override;
    WorldStateContext* getContext() const override { return m_context; }
    void storeFieldState() override;
    void finishMenu() override { wsSetFinished(); }
    s32 getPageId(const MenuSubState* page) const override;
    u32& selectedMember() override { return m_selectedMember; }
    void setTransitionFinished(bool on) override { m_transitionFinished = on ? 1 : 0; }
    bool modelWait() const override { return m_modelWait != 0; }
    void setModelWait(bool on) override { m_modelWait = on ? 1 : 0; }
    bool areMenuModelsIdle() const override { return mssAreModelRecordsIdle(m_partyModels); }
    MenuModelRecord* menuModels() override { return m_partyModels; }
    void hideFieldForPage() override { hideField(); }
    void restoreFieldAfterPage() override { showField(); }
    void restoreFieldCamera() override { restoreMenuView(); }
    ds::sys3d::CCamera* fieldCamera() override;
    void setPageBgVisible(bool visible) override { setWallpaperVisible(visible); }
    void resumeIndicator(bool restart) override { showHintBubble(restart); }
    void pauseIndicator() override { hideHintBubble(); }
    s32 getMapNameMessage() const override;
    s32 recordedVehicleMotion() const override { return m_recordedVehicleMotion; }
    void setRecordedVehicleMotion(s32 motion) override { m_recordedVehicleMotion = motion; }
    void applyWindowColour(u32 colour) override;
    // The wallpaper's screen file (its picture stays uploaded).
    void releaseScreenData() override { m_wallpaper.screen.release(); }
    const sys2d::Sprite3d* statusLabelSprite() const override { return m_statusSpritesLoaded ? &m_statusLabel : nullptr; }
    const sys2d::Sprite3d* conditionIconSprite() const override { return m_statusSpritesLoaded ? &m_conditionIcon : nullptr; }

    void restoreMenuView();
    void setupLowerScreen();
    void hideField();
    // The message system's text canvas wiped (closing, hiding the field, the direct load).
    void clearMessageCanvas();
    void showField();
    void setPartyRefresh(bool on) { m_partyRefresh = on; }
    bool arePartyModelsReady() const;
    // A present member's weapon model still loading holds the pages back.
    virtual bool isAnyWeaponLoading();

    // The menu's developer pages "LAYOUT", "CAMERA", "TIMER", "SHOP", "EQUIPMENT" under the
    // given page, and away again.
    static void addDebugPages(debug::IDGSubMenu* parent);
    static void removeDebugPages(debug::IDGSubMenu* parent);

    // ---- shared data
    // The menu archive, texts, wallpaper, save points and hints (once per world part run).
    void wsmLoadData(u32 wallpaper);
    void releaseData();
    // Variants 0-5; other indexes change nothing.
    void loadWallpaper(u32 index);
    // The sprite pool of the menu pages (once per load of the data), set up as the pages'
    // shared pool.
    void loadPool();
    void loadStatusSprites();
    // The widgets' cursor and arrow pictures while the menu's data is loaded (the templates in
    // place before are given back when it is released).
    void loadWidgetTemplates();
    void releaseWidgetTemplates();
    void setWallpaperVisible(bool visible);
    s32 getSaveLocationText() const;
    // The save's location text into the game block (and returned); with a player, also the
    // player's place and the field state.
    static s32 storeFieldStateForSave(WorldStateContext* context, const MenuSavePointTable& savePoints);
    void showHintBubble(bool restart) { m_hintBubble.show(restart); }
    void hideHintBubble() { m_hintBubble.hide(); }

    // ---- what pages, the load screen and tests read
    s32 menuPhase() const { return m_menuPhase; }
    MenuSubState* currentPage() const { return m_currentPage; }
    s32 afterValue() const { return m_afterValue; }
    s32 saveLocationText() const { return m_saveLocationText; }
    const MenuView& menuView() const { return m_menuView; }
    const MenuView& view() const { return m_view; }
    const WSMenuEnclosure* enclosure() const { return m_enclosure; }
    const s16* wallpaperOffset() const { return m_wallpaperOffset; }
    const s16* wallpaperSpeed() const { return m_wallpaperSpeed; }
    u32 wallpaperIndex() const { return m_wallpaperIndex; }
    const sys2d::Cell& wallpaperCell() const { return m_wallpaperCell; }
    const sys2d::Sprite3d& wallpaperSprite() const { return m_wallpaperSprite; }
    const sys2d::Sprite3d& poolSprite(u32 i) const { return m_pool[i < kPoolSprites ? i : 0]; }
    MenuSavePointTable& savePoints() { return m_savePoints; }
    MenuHintBubble& hintBubble() { return m_hintBubble; }
    MenuModelRecord& partyModel(u32 slot) { return m_partyModels[slot < kPartySlots ? slot : 0]; }
    ds::fs::CMassFile& massFile() { return m_menuData; }
    bool dataLoaded() const { return m_dataLoaded; }

    // The pages the installed page set maker gave this host (all null without one).
    const MenuPageTable& pages() const { return m_pages; }
    MSSCurtain& curtain() { return m_curtain; }

private:
    friend class WSMEStandard;
    friend class WSMEDirectSubMenu;
    friend class WSMEDirectLoadMenu;

    // The "menu" node; missing, a fatal stop with the message (null: the "Failed break" form).
    WSCMenu* requireMenuNode(const char* message) const;
    void viewStep(const FixedVec3& position, const FixedVec3& target);
    void setView(const FixedVec3& position, const FixedVec3& target);
    void applyAfterAction();
    void stopLowerScreenSlide();

    WorldStateContext* m_context = nullptr;
    u8 m_savedHidden[kCharacterSlots] = {};
    WSMenuEnclosure* m_enclosure = nullptr;
    WSMEStandard m_standardEnclosure;
    WSMEBlank m_blankEnclosure;
    WSMEDirectSubMenu m_directSubMenuEnclosure;
    WSMEDirectLoadMenu m_directLoadEnclosure;
    ds::fs::CMassFile m_menuData;
    MenuSubState* m_currentPage = nullptr;
    MenuSubState* m_bridgeFrom = nullptr;
    MenuSubState* m_bridgeTo = nullptr;
    DGSMsd* m_menuTexts = nullptr;
    DGSMsd* m_itemTexts = nullptr;
    DGSMsd* m_abilityTexts = nullptr;
    sys2d::BgScreen m_wallpaper;
    u32 m_wallpaperIndex = kWallpaperCount;
    // The wallpaper as a lower-screen cell and as a sprite, and the menu's sprite pool (the
    // first sprite loaded, the others sharing its data).
    sys2d::Cell m_wallpaperCell;
    sys2d::Sprite3d m_wallpaperSprite;
    sys2d::Sprite3d m_pool[kPoolSprites];
    bool m_poolLoaded = false;
    // The party status plane's label and condition icon templates (never drawn themselves).
    sys2d::Sprite3d m_statusLabel;
    sys2d::Sprite3d m_conditionIcon;
    sys2d::Sprite3d m_cursorTemplate;
    sys2d::Sprite3d m_arrowTemplate;
    sys2d::Sprite* m_formerCursorTemplate = nullptr;
    sys2d::Sprite* m_formerArrowTemplate = nullptr;
    bool m_widgetTemplatesLoaded = false;
    bool m_statusSpritesLoaded = false;
    void* m_workBuffer = nullptr;
    MenuHintBubble m_hintBubble;
    s16 m_wallpaperSpeed[2] = {1, 1};
    s16 m_wallpaperOffset[2] = {};
    WorldCamera m_menuCamera;
    MenuView m_view{};
    MenuView m_menuView{};
    FixedMatrix44 m_savedProjection{};
    MenuPageSet* m_pageSet = nullptr;
    MenuPageTable m_pages;
    u32 m_selectedMember = 0;
    s32 m_afterAction = kAfterNone;
    s32 m_afterValue = 0;
    s32 m_menuPhase = kPhaseOpening;
    u8 m_restrictPaused = 0;
    MSSCurtain m_curtain;
    MenuModelRecord m_partyModels[kPartySlots];
    u8 m_partyRefresh = 0;
    u8 m_modelWait = 0;
    u8 m_transitionFinished = 0;
    s32 m_recordedVehicleMotion = -1;
    MenuSavePointTable m_savePoints;
    s32 m_saveLocationText = 0;
    bool m_dataLoaded = false;
    bool m_layoutPrepared = false;  // the layout is this menu's to release
};

// "world menu after": one frame that gives the field its layers and map marking back.
class WSMenuAfter : public WorldState {
public:
    u32 wsProcess(WorldStateContext* context) override;
};

}  // namespace world
