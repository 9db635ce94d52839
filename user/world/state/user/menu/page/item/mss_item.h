// The items page of the field menu: the party's bag as two lists (normal and important),
// arranged in three category orders, reordered by dragging, used on one member or on the
// whole party, the items that act on the field, and the decants that teach an ability.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/page/decant/decant_presentation.h"

struct ItemBagEntry;

namespace world {

class DecantPresentation;
class MenuSePlayer;
class WSCMenu;

// Touch-widget ids of the page.
enum : s32 {
    kItemWidgetCursor = 1, kItemWidgetDragMarker = 3, kItemWidgetTabMarker = 4,
    kItemWidgetTitle = 7, kItemWidgetHelp = 9, kItemWidgetMain = 10, kItemWidgetConfirm = 11,
    kItemWidgetScroll = 15, kItemWidgetBackdrop = 18, kItemWidgetYes = 19, kItemWidgetNo = 20, kItemWidgetCancel = 21,
    kItemWidgetTabNormal = 25, kItemWidgetTabImportant = 26, kItemWidgetTabArrange = 27,
    kItemWidgetEntry = 0x10000, kItemWidgetWholeParty = 0x10005,
};
enum : u32 {
    kItemMsgTitle = 50002, kItemMsgWholeParty = 50021, kItemMsgTabNormal = 50101, kItemMsgTabArrange = 50102,
    kItemMsgTabImportant = 50103, kItemMsgArrangeFirst = 50110, kItemMsgNothingToArrange = 50113,
    kItemMsgLearnAsk = 50115, kItemMsgLearnDone = 50116, kItemMsgLearnAskSchool = 50117, kItemMsgLearnDoneSchool = 50118,
    kItemMsgYes = 1000115, kItemMsgNo = 1000116,
};
inline constexpr s32 kItemDragHoldFrames = 30;
inline constexpr u32 kItemLearnMessageFrame = 30;
inline constexpr u32 kItemLearnFrame = 60;
inline constexpr u32 kItemEffectPackage = 900;

class MSSItem : public MenuSubState {
public:
    enum Phase : u32 {
        kStart = 0, kNormalList = 1, kTargets = 2, kImportantList = 4, kConfirm = 5, kLearning = 6,
        kPreparing = 7, kBuildTargets = 8, kRebuild = 9, kMapView = 13,
    };
    enum List : u32 { kListNormal = 1, kListImportant = 2 };

    MSSItem();
    ~MSSItem() override;
    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    // One activation of a widget (the confirmed id of a frame), as the update reads it.
    void onActivated(s32 id);

    u32 phase() const { return m_phase; }
    u32 whichList() const { return m_whichList; }
    s32 selected() const { return m_selected; }
    u32 sortMode() const { return m_sortMode; }
    s32 dragFrom() const { return m_dragFrom; }
    u8 chosenMember() const { return m_member; }
    bool allTargets() const { return m_allTargets != 0; }
    u32 helpMessage() const { return m_helpMessage; }
    DecantPresentation* decant() { return m_decant.get(); }
    // The held entry dropped on target (the drag's end).
    void dropDrag(s32 target);
    // Starts a drag on an entry (as a hold of 30 frames does).
    void startDrag(s32 index);

private:
    ItemBagEntry* entry(s32 index) const;
    s32 listCount() const;
    WSCMenu* menuNode() const;
    bool itemUsableHere(u16 id) const;
    void buildList();
    void showHelp(s32 index);
    void showHelpMessage(u32 message);
    void inputList(s32 id);
    void arrange();
    bool tryFieldItem(u16 id);
    void buildTargets();
    void inputTargets(s32 id);
    void useItem();
    void consumeOne(bool redraw);
    void cancelTargets();
    void inputConfirm(s32 id);
    void stepLearning();
    void stepMapView();
    void followDrag();

    u8 m_member = 0;
    u32 m_phase = kStart;
    s16 m_dragFrom = -1;
    u32 m_sortMode = 0;
    u8 m_allTargets = 0;
    u32 m_whichList = kListNormal;
    s32 m_selected = 0;
    s32 m_listTop = 0;
    u32 m_presentationFrames = 0;
    u32 m_helpMessage = 0;
    s32 m_dragTarget = -1;
    std::unique_ptr<MenuSePlayer> m_sound;
    std::unique_ptr<DecantPresentation> m_decant;
    // What the presentation was prepared with; it starts with the same.
    DecantParams m_decantParams{};
    MenuEffectHolder m_effects;
};

}  // namespace world
