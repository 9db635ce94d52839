/*
 * Turns a party row's active-time gauge and action wait into the filling of its panel's bars.
 * updateAtbPanel picks the bar, gaugeUnits or toUnits scales the value and roundUnits brings it to
 * a whole number from 0 to 56, which the panel receives as a percentage. No gauge value is kept
 * between calls, so the caller passes the current ones each time.
 */
#include "user/battle/battle_status/battle_status_bg_manager.h"

#include "platform/base/panic.h"
#include "user/battle/hud/sprites/hud_sprites.h"

namespace btl {

namespace {
constexpr const char* kSource = "user/battle/battle_status/battle_status_bg_manager";
constexpr s64 kOne = 4096;
constexpr s64 kHalf = 2048;
// The exact factor is 2293.76; without its fraction a gauge of 100.0 gives 55.98 units, which
// roundUnits still brings up to 56.
constexpr s64 kGaugeFactor = 2293;  // 56 / 100 in Fixed32

s32 roundUnits(s64 fixedUnits)
{
    const s64 units = fixedUnits < 0 ? 0 : (fixedUnits + kHalf) / kOne;
    return static_cast<s32>(units > BattleStatusBgManager::kUnits ? BattleStatusBgManager::kUnits : units);
}

s32 percentOf(s32 units) { return units * 100 / BattleStatusBgManager::kUnits; }
}  // namespace

s32 BattleStatusBgManager::toUnits(Fixed32 value, s16 limit)
{
    if (limit == 0) ORV_PANIC(kSource, "Failed assertion max");
    const s64 factor = (kUnits * kOne) / limit;
    return roundUnits(factor * value / kOne);
}

s32 BattleStatusBgManager::gaugeUnits(Fixed32 gauge) { return roundUnits(static_cast<s64>(gauge) * kGaugeFactor / kOne); }

void BattleStatusBgManager::updateAtbPanel(u8 row, Fixed32 gauge, Fixed32 wait, Fixed32 limit)
{
    if (row >= kRows) return;
    BattlePartyPanel& panel = m_panels[row];
    if (gauge == 0 && wait == 0) {
        panel.clearBars();
        return;
    }
    if (wait == 0) {
        const s32 units = gaugeUnits(gauge);
        if (units == kUnits) {
            panel.setBar(kBarCharged, 100);
            panel.setBar(kBarWaiting, 0);
        } else {
            panel.clearBars();
            panel.setBar(kBarCharging, percentOf(units));
        }
        return;
    }
    // An action wait under one whole unit (no wait at all) has nothing left to wait for.
    const s16 whole = static_cast<s16>(limit >> 12);
    // The limit has lost its fraction here, so a wait can exceed it: 2.5 out of 2.5 becomes 2.5
    // out of 2, which is 70 units, cut to 56.
    const s32 units = whole == 0 ? kUnits : toUnits(wait, whole);
    panel.setBar(kBarWaiting, units == kUnits ? 100 : percentOf(units));
}

}  // namespace btl
