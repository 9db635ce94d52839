// The formation page: switches the party between its two formations, and swaps the members of
// two places in the party order (a member with an empty place too).
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"

class CTouchWidgetMng;

namespace world {

enum : s32 {
    kFormationWidgetCursor = 1, kFormationWidgetMarker = 3, kFormationWidgetRows = 7, kFormationWidgetOrder = 30,
    kFormationWidgetSwitch = 32, kFormationWidgetCancel = 21, kFormationWidgetRow = 0x10000,
};

class MSSFormation : public MenuSubState {
public:
    enum Phase : s32 { kBuild = 0, kChooseFirst = 1, kChooseSecond = 2 };

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    s32 phase() const { return m_phase; }
    u32 firstOrder() const { return m_first; }

private:
    void chooseFirst(CTouchWidgetMng& w, s32 id, s32 hovered);
    void chooseSecond(CTouchWidgetMng& w, s32 id, s32 hovered);
    void pointAtRow(u32 order);

    s32 m_phase = kBuild;
    u32 m_first = 0;
    u32 m_second = 0;
    u32 m_freeAtStart = 0;
};

// The member rows: each place of the party order with its member's sprite, name, level, HP,
// MP and condition icons.
void mssDrawFormationRows();

}  // namespace world
