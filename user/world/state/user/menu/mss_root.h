// The first page of the party menu: nine commands in a scrolling list on the right of the
// lower screen, the location and the party's money below it, the party on the left. A
// command opens its page at once (items, formation, configuration, save), first asks for a
// member (magic, equipment, abilities, status) or switches to the suspend page without a
// transition; cancel closes the menu.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/mss_curtain.h"

namespace world {

struct RootCommand {
    u32 message;
    u32 subMenu;
};
inline constexpr u32 kRootCommandCount = 9;
inline constexpr RootCommand kRootCommands[kRootCommandCount] = {
    {50002, 1}, {50003, 2}, {50004, 3}, {50011, 9}, {50005, 4}, {50010, 5}, {50006, 6}, {50009, 7}, {50007, 8},
};
enum : u32 {
    kSubMenuItem = 1, kSubMenuMagic = 2, kSubMenuEquipment = 3, kSubMenuStatus = 4, kSubMenuFormation = 5,
    kSubMenuConfig = 6, kSubMenuSuspend = 7, kSubMenuSave = 8, kSubMenuAbility = 9,
};
// Touch-widget ids of the page.
enum : s32 {
    kRootWidgetCursor = 1, kRootWidgetMarker = 3, kRootWidgetCommands = 7, kRootWidgetMembers = 9,
    kRootWidgetPlace = 10, kRootWidgetScroll = 15, kRootWidgetCancel = 21,
    kRootWidgetCommandRow = 0x10000, kRootWidgetMemberRow = 0x20000,
};
inline constexpr s32 kRootIdleFrames = 150;
inline constexpr u32 kRootIdleMotion = 1003;
inline constexpr u32 kRootNoCommand = 65535;

class MSSRoot : public MenuSubState {
public:
    enum Phase : s32 { kBuild = 0, kInput = 1, kCurtain = 2, kPlanes = 3, kDispatch = 4 };
    enum Mode : s32 { kChoosingCommand = 0, kChoosingMember = 1 };

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;
    // The menu has just opened: the cursor goes back to the first command.
    void mssReset() override;

    // The confirmed widget id of this frame, as the input step reads it.
    void onConfirmed(s32 id);
    // The row of a sub-menu id (0 when none).
    static u32 rowOf(u32 subMenu);
    // The page a sub-menu id opens.
    static s32 pageIdOf(u32 subMenu);
    // Is the row's sub-menu prohibited by the "menu" node?
    bool isProhibited(u32 row) const;
    // The row's text colour: 12 when prohibited, else 1.
    u32 rowColour(u32 row) const;
    // Where money is right-aligned for a language.
    static s32 moneyRight(u32 language);
    // Where the k-th completion mark stands (one per completed game, left of the money).
    static s32 completionMarkX(u32 k) { return 308 + 12 * static_cast<s32>(k); }

    s32 phase() const { return m_phase; }
    s32 mode() const { return m_mode; }
    u32 selectedCommand() const { return m_selectedCommand; }
    u32 target() const { return m_target; }
    s32 counter() const { return m_counter; }
    s32 listTop() const { return m_listTop; }
    bool suspendFlag() const { return m_suspend != 0; }

private:
    void build();
    void buildCommandList();
    void buildPlaceAndMoney();
    void buildMemberRows(u32 subMenu);
    void clearMemberArea();
    void startPageOpening();
    void inputCommand(s32 id);
    void inputMember(s32 id);
    void followTouch();
    void startIdleMotion();

    s32 m_phase = kBuild;
    u32 m_selectedCommand = kRootNoCommand;
    s32 m_counter = 0;
    u32 m_target = 0;
    u32 m_selectedOrder = 0;
    s32 m_listTop = 0;
    MSSCurtain m_curtain;
    s32 m_mode = kChoosingCommand;
    u8 m_reserved[5] = {};
    u8 m_suspend = 0;
};

}  // namespace world
