// What a summon does to the battle's HUD while its cut-scene runs: the HUD's cursors, gauges
// and marks are hidden and shown again, its auto-mode icon with them, its two button groups
// are taken down with the item sub-list, and the status display on the lower screen is
// switched off, cleared and its frame closed, then switched on again; a member's row and MP
// figure are redrawn after the summon changed them. A battle without the HUD or without the
// status display (a run without the battle part) leaves the calls on the missing one undone.
#pragma once

#include "platform/base/types.h"

namespace btl {

class Battle2D;
class BattleStatus2DMng;

class RunSummonHud {
public:
    // `Battle2D::hideButtons` with both groups.
    static constexpr s32 kBothButtonGroups = 5;
    // The status display's layout with its frame closed.
    static constexpr s32 kClosedLayout = 7;
    static constexpr s32 kScreenWidth = 480;
    static constexpr s32 kScreenHeight = 320;

    RunSummonHud(Battle2D* hud, BattleStatus2DMng* status) : m_hud(hud), m_status(status) {}
    // The battle's own HUD and status display, as far as they exist now.
    static RunSummonHud current();

    void hide();
    void show();
    bool hasAutoIcon() const;
    void setAutoIconShown(bool shown);
    void clearButtons();
    void setStatusShown(bool shown);
    void clearStatusForCutScene();
    void refreshMember(s32 characterId);

private:
    Battle2D* m_hud;
    BattleStatus2DMng* m_status;
};

}  // namespace btl
