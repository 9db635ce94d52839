// The status page: one member's sheet in two pages (parameters and equipment; abilities), the
// members cycled with L and R over those the status command may show, and the member's menu
// model animated as its conditions say. Leaving it selects the member shown last.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"

class CTouchWidgetMng;

namespace world {

enum : s32 {
    kStatusWidgetCursor = 1, kStatusWidgetTitle = 7, kStatusWidgetSheet = 9, kStatusWidgetPrevious = 16,
    kStatusWidgetNext = 17, kStatusWidgetCancel = 21, kStatusWidgetPage = 28,
};
inline constexpr u32 kStatusSubMenu = 4;

class MSSStatus : public MenuSubState {
public:
    enum Phase : s32 { kDraw = 0, kInput = 4 };
    enum Page : s32 { kPageParameters = 0, kPageAbilities = 1 };

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    s32 phase() const { return m_phase; }
    u32 member() const { return m_order; }
    s32 sheetPage() const { return m_page; }

private:
    s32 m_phase = kDraw;
    u32 m_order = 0;
    s32 m_page = kPageParameters;
};

// The sheet of the member at order, page 0 or 1.
void mssDrawStatusSheet(u32 order, s32 page);
// L gives the previous member, R the next; on the abilities page UP and DOWN scroll the list.
void mssStatusNavigate(CTouchWidgetMng* mng, void* arg);

}  // namespace world
