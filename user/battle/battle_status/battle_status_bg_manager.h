// The active-time gauges of the party rows: gauge values and waits converted into the 56
// units of a panel bar and handed to the HUD's panels as percentages.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

class BattlePartyPanel;

class BattleStatusBgManager {
public:
    static constexpr s32 kUnits = 56;
    static constexpr s32 kRows = 5;
    // Bars of a panel: 0 charging, 1 charged, 2 waiting.
    static constexpr s32 kBarCharging = 0;
    static constexpr s32 kBarCharged = 1;
    static constexpr s32 kBarWaiting = 2;

    // The five panels of the HUD (or a test's).
    explicit BattleStatusBgManager(BattlePartyPanel* panels) : m_panels(panels) {}

    // (56 / limit) x value, both the factor and the value in Fixed32, rounded to whole units
    // (a half goes up) and kept within 0-56; a limit of 0 is fatal "Failed assertion max".
    static s32 toUnits(Fixed32 value, s16 limit);
    // The charging bar's units of a gauge value (100.0 is full).
    static s32 gaugeUnits(Fixed32 gauge);
    // Gauge and wait 0 clear the bars; wait 0 shows the charging bar (full: bar 1); else the
    // waiting bar out of the action wait `limit` (Fixed32).
    void updateAtbPanel(u8 row, Fixed32 gauge, Fixed32 wait, Fixed32 limit);
    bool isReady() const { return true; }

private:
    BattlePartyPanel* m_panels;
};

}  // namespace btl
