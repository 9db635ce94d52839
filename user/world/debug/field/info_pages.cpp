// Display-only pages: the task profile and the loaded map parameters.
#include "system/debug/dg_menu_system.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/world_state_context.h"
#include "user/world/task/world_task.h"

namespace world {
namespace {

// The one pointer all the field pages share. It is borrowed, not owned, so it has to be cleared
// before the context goes away, or the pages would go on using a dead object.
WorldStateContext* g_context = nullptr;

}  // namespace

void wdmSetContext(WorldStateContext* context) { g_context = context; }
void wdmClearContext() { g_context = nullptr; }
WorldStateContext* wdmContext() { return g_context; }

void WDMTaskPfc::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    static constexpr const char* kLines[9] = {
        "Chara Mng  : [ %5d ]", "Stage Mng  : [ %5d ]", "Restrict   : [ %5d ]", "Map Object : [ %5d ]",
        "Event      : [ %5d ]", "2D Update  : [ %5d ]", "Message    : [ %5d ]", "Effect     : [ %5d ]",
        "ALL        : [ %5d ]"};
    // The label order has to match the profile indices, since i selects both.
    for (u16 i = 0; i < 9; ++i) {
        // The casts bring the value to the 32-bit int that %d reads; higher bits would be dropped.
        debug::DGMenuSystem::printLine(i, 0, kLines[i], static_cast<s32>(static_cast<u32>(wtProfileGet(i))));
    }
}

void WDMMapParamEnvEffect::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    EnvEffectRow row;
    // The row is used only after a successful read; otherwise the page stays blank. The other
    // parameter pages follow the same rule.
    if (!MapParameter::instance().mpReadEnvEffectRow(0, &row)) return;
    static constexpr const char* kLines[4] = {"E1 [ %d ]", "E2 [ %d ]", "E3 [ %d ]", "E4 [ %d ]"};
    for (s32 i = 0; i < 4; ++i) debug::DGMenuSystem::printLine(i, 2, kLines[i], row.effects[i]);
}

void WDMMapParamEnemyParty::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    EnemyPartyRow row;
    if (!MapParameter::instance().mpReadEnemyPartyRow(0, &row)) return;
    for (u32 g = 0; g < kEnemyGroupCount; ++g) {
        const s32 line = static_cast<s32>(g * 2);
        debug::DGMenuSystem::printLine(line, 2, "M%02u [ %d ], [ %d ]", g + 1, row.groups[g][0], row.groups[g][1]);
        debug::DGMenuSystem::printLine(line + 1, 2, "    [ %d ], [ %d ]", row.groups[g][2], row.groups[g][3]);
    }
    debug::DGMenuSystem::printLine(10, 2, "RARE[ %d ]", row.rare);
}

void WDMMapParamBattleMap::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    BattleMapRow row;
    if (!MapParameter::instance().mpReadBattleMapRow(0, &row)) return;
    for (u32 k = 0; k < kFormationCount; ++k) {
        // Labels count from 1 while rows and lines count from 0, so k = 0 shows as L01.
        debug::DGMenuSystem::printLine(static_cast<s32>(k), 2, "L%02u BTLMAP[ %d ] FORM[ %d ]", k + 1,
                                       row.battleMap[k], row.formation[k]);
    }
}

void WDMMapParamEncount::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    EncountRow row;
    if (!MapParameter::instance().mpReadEncountRow(0, &row)) return;
    debug::DGMenuSystem::printLine(0, 2, "AREA LV [ %d ]", row.areaLevel);
    debug::DGMenuSystem::printLine(1, 2, "REVISE 1 [ %f ]", static_cast<f64>(row.revise[0]));
    debug::DGMenuSystem::printLine(2, 2, "REVISE 2 [ %f ]", static_cast<f64>(row.revise[1]));
    debug::DGMenuSystem::printLine(3, 2, "REVISE 3 [ %f ]", static_cast<f64>(row.revise[2]));
}

}  // namespace world
