// The abilities page of the field menu: one member's seven command slots and one automatic
// slot. The player picks a slot, then an ability the member may set there; an ability with
// children (a magic school, the item command, two families) is set by picking a child.
// Command slots are reordered by holding one and dragging it onto another.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"

namespace common {
class AbilityIDList;
}
namespace pl {
class Player;
}

namespace world {

enum : s32 {
    kAbilityWidgetCursor = 1, kAbilityWidgetDrag = 3, kAbilityWidgetTitle = 7, kAbilityWidgetMember = 9,
    kAbilityWidgetHelp = 10, kAbilityWidgetAutoFrame = 11, kAbilityWidgetCommandFrame = 12, kAbilityWidgetList = 13,
    kAbilityWidgetScroll = 15, kAbilityWidgetPrev = 16, kAbilityWidgetNext = 17, kAbilityWidgetCancel = 21,
    kAbilityWidgetEntry = 0x10000, kAbilityWidgetCommand = 0x20000,
};
enum : u32 { kAbilityMsgTitle = 50011, kAbilityMsgCommands = 50450, kAbilityMsgAuto = 50453 };
inline constexpr u32 kAbilitySubMenu = 9;
inline constexpr u32 kAbilityRefused = 4;
inline constexpr s32 kAbilityDragFrames = 30;
inline constexpr s32 kCommandSlots = 7;

class MSSAbility : public MenuSubState {
public:
    enum Phase : u32 {
        kBuildSlots = 0, kSlots = 1, kChoices = 3, kChildren = 4, kBuildChoices = 5, kBuildChildren = 7,
    };

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;
    void onActivated(s32 id);
    // A frame of the slot screen without an activation (holding and dragging).
    void onIdle();

    u32 phase() const { return m_phase; }
    s8 member() const { return m_member; }
    bool onAuto() const { return m_onAuto != 0; }
    s32 slotIndex() const { return m_slotIndex; }
    s32 choiceIndex() const { return m_choiceIndex; }
    s32 dragFrom() const { return m_dragFrom; }
    // The entries of the list on screen (the closing 0 of a command slot's list included).
    s32 choiceCount() const;
    s32 childCount() const;
    u32 choiceAt(s32 i) const;
    u32 childAt(s32 i) const;
    // Ends a drag at the command slot target (the held touch or key has been let go).
    void dropOn(s32 target);

private:
    pl::Player* memberPlayer() const;
    common::AbilityIDList& targetList() const;
    void buildFrame(bool list);
    void buildSlots();
    void drawCommands();
    void drawHelp(u32 id);
    u32 selectedSlotId() const;
    void buildChoices();
    void buildChildren();
    void inputSlots(s32 id);
    void inputChoices(s32 id);
    void inputChildren(s32 id);
    void changeMember(bool next);
    void setSelected(u32 id);

    s8 m_member = 0;
    u32 m_phase = kBuildSlots;
    u8 m_onAuto = 0;
    s32 m_slotIndex = 0;
    s32 m_choiceIndex = 0;
    s32 m_childIndex = 0;
    s32 m_dragFrom = -1;
    s32 m_held = 0;
    s32 m_heldFrames = 0;
    bool m_dragging = false;
};

}  // namespace world
