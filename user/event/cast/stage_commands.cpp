/*
 * Carries out script commands that change the stage model, the lower screen's navigation map and
 * the start of the ending. Each handler reads its full operand list, including words it does not
 * use, and acts only if no read faulted. Switching the map is the one command with a strict
 * sequence: the old map is taken down, the world's map name is replaced, and the map is then
 * prepared from the world root.
 */
#include "user/event/cast/stage_commands.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/stage_mng.h"
#include "user/event/cast/field_nodes.h"
#include "user/script/script_machine.h"
#include "user/world/misc/ending_task.h"
#include "user/world/state/user/flow/prepare_navi_map.h"
#include "user/world/state/world_state_context.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace evt {
namespace {
// A full turn is 65536 angle steps, so an angle fits a u16 and wraps by itself.
constexpr s64 kFullTurn = 65536;
constexpr u32 kNaviRowBytes = 96;

void setMapRotation(VMContext& c)
{
    c.readU32();
    const s32 degrees = c.readS32();
    c.readU32();
    if (!c.faulted()) CStageMng::instance().setRotationY(morvoRoundedDegreesToAngle(degrees));
}

void setStageMaterialAlpha(VMContext& c)
{
    const char* material = c.readString();
    const u32 alpha = c.readU32();
    c.readU32();
    c.readU32();
    if (!c.faulted()) CStageMng::instance().setMaterialAlpha(material, alpha);
}

void revealNaviMap(VMContext& c)
{
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    const s32 row = map2d::saveMapNumber(morvoRoot().wscGetMapName());
    if (row < 0) return;  // all 150 rows are taken
    // Sets every bit of the row, so the current map counts as visited throughout.
    std::memset(gpGetNaviMapRow(static_cast<u32>(row)), 0xFF, kNaviRowBytes);
}

void setWorldMarkSuppress(VMContext& c)
{
    const u32 on = c.readU32();
    c.readU32();
    c.readU32();
    if (!c.faulted()) map2d::setWorldMarkSuppress(on != 0);
}

void addNaviMapTreasureIcon(VMContext& c)
{
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    const s32 a = c.readS32();
    const s32 b = c.readS32();
    c.readU32();
    if (!c.faulted()) new map2d::NMITBox({x, y, z}, a, b);
}

void changeNaviMap(VMContext& c)
{
    const char* map = c.readString();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    // As on a map jump: the old map's icons and templates go and the map is blanked, then
    // the field sets the map up again for the new name.
    map2d::deleteAllIcons();
    map2d::releaseTownTemplates();
    map2d::releaseDungeonTemplates();
    map2d::releaseFieldTemplates();
    if (world::WorldTask* task = world::WorldTask::wtFindTask("NaviMap")) task->wtFinalizeTask();
    world::WorldStateContext& root = morvoRoot();
    // The preparation is given only the root, so the new name has to be stored there first.
    root.wscSetMapName(map);
    world::wsPrepareNaviMap(&root);
}

void bootEndingPlayer(VMContext& c)
{
    c.readU32();
    c.readU32();
    c.readU32();
    if (!c.faulted()) world::bootEndingPlayer();
}

}  // namespace

u16 morvoRoundedDegreesToAngle(s32 degrees)
{
    // Adding 180, half the divisor, rounds to the nearest step: 1 degree gives 65716 / 360, so
    // 182. The product needs 64 bits, as 32 would overflow from 32768 degrees on.
    const s64 scaled = s64{degrees} * kFullTurn + 180;
    // Floor division, so negative angles round the same way.
    s64 index = scaled / 360;
    // C++ division cuts towards zero, so a negative value with a remainder goes one lower: -1
    // degree gives -65356 / 360 = -181, then -182, and the mask makes it 65354.
    if (scaled % 360 != 0 && scaled < 0) --index;
    return static_cast<u16>(static_cast<u64>(index) & 0xFFFF);
}

void registerStageCommands(CommandTable& t)
{
    t.rows[kOpSetMapRotation] = setMapRotation;
    t.rows[kOpRevealNaviMap] = revealNaviMap;
    t.rows[kOpSetWorldMarkSuppress] = setWorldMarkSuppress;
    t.rows[kOpBootEndingPlayer] = bootEndingPlayer;
    t.rows[kOpSetStageMaterialAlpha] = setStageMaterialAlpha;
    t.rows[kOpAddNaviMapTreasureIcon] = addNaviMapTreasureIcon;
    t.rows[kOpChangeNaviMap] = changeNaviMap;
}

}  // namespace evt
