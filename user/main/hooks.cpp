#include "user/main/hooks.h"

#include "user/backup/flow/game_parameter_watcher.h"
#include "user/battle/battle_status_word.h"
#include "user/battle/battle_work.h"
#include "user/battle/cast/battle_cast_scene.h"
#include "user/character/player/player_party.h"
#include "user/debug/jump/debug_jump.h"
#include "user/debug/jump/world_jump_records.h"
#include "user/egs/message/msg_setup.h"
#include "user/egs/party/party_models.h"
#include "user/event/battle_camera/battle_cast_camera.h"
#include "user/framework/part/part_api.h"
#include "user/rules/battle/monster/monster_factory.h"
#include "user/rules/battle/special/special_monsters.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/flow/prepare_state.h"
#include "user/world/state/user/menu/menu_page_set.h"
#include "user/world/state/user/menu/page/shop/shop_debug_page.h"
#include "user/world/state/user/walk/walk_state.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"

namespace {
// The shop developer page opens a shop through the running field's walking state.
bool openShopFromField(u32 shopNumber)
{
    world::WorldStateContext* context = world::wdmContext();
    if (!context || !context->scheduler) return false;
    auto* walk = static_cast<world::WSMove*>(context->scheduler->wssFindState("world move"));
    if (!walk) return false;
    walk->openShopMenu(shopNumber);
    return true;
}
}  // namespace

void gmInstallHooks()
{
    // Leaving the battle's overlay slot resets the battle work area.
    partSetBattleLeaveHook(btlResetWorkArea);
    // Message tags "chr60" and above print the battle status screen's words.
    msgSetStatusWordFormatter(btlStatusFormatWord);
    // Restoring the party's line-up rebuilds the members' models.
    pl::plSetLineupModelHooks({egs::buildMemberModel, egs::reloadMemberWeaponModels});
    // A save is loaded only when the data holds the map it names.
    GameParameterWatcher::setMapCheck(world::mpDataHoldsMap);
    // Every field menu host (the field's and the load screen's) gets the game's pages.
    world::mssInstallGamePages();
    // The field's jump pages use the debug tools' jump records.
    world::debugInstallWorldJumpRecords();
    // Each map built gives the developer menu's map jump its starting selection.
    world::WSPrepare::setMapBuilt(world::debugJumpSelectFromMapName);
    // The shop developer page opens its shop from the field.
    world::mssSetShopOpener(&openShopFromField);
    // A battle's scripted scenes run with the event camera.
    btl::btlSetCastCameraMaker(evt::evtMakeBattleCastCamera);
    // Monsters of the boss class types are made as their own fighters.
    btl::setMonsterClassMaker(btl::makeSpecialMonster);
}
