/*
 * Builds the table of script commands by passing it through the registration function of each
 * command family, then hands the finished table to the event manager. The shared table is built on
 * first use and kept for the rest of the program, so the event manager can hold its address.
 */
#include "user/main/command_families.h"

#include "user/event/cast/attr_task_commands.h"
#include "user/event/cast/camera_commands.h"
#include "user/event/cast/character_boot_commands.h"
#include "user/event/cast/character_look_commands.h"
#include "user/event/cast/character_motion_commands.h"
#include "user/event/cast/character_move_commands.h"
#include "user/event/cast/condition_commands.h"
#include "user/event/cast/cutscene_character_commands.h"
#include "user/event/cast/cutscene_control_commands.h"
#include "user/event/cast/effect_commands.h"
#include "user/event/cast/event_battle_commands.h"
#include "user/event/cast/event_mode_commands.h"
#include "user/event/cast/fade_layer_commands.h"
#include "user/event/cast/fog_file_commands.h"
#include "user/event/cast/input_test_commands.h"
#include "user/event/cast/map_jump_commands.h"
#include "user/event/cast/message_commands.h"
#include "user/event/cast/morvo_commands.h"
#include "user/event/cast/operand_rows.h"
#include "user/event/cast/party_item_commands.h"
#include "user/event/cast/pending_rows.h"
#include "user/event/cast/shop_inn_commands.h"
#include "user/event/cast/sound_commands.h"
#include "user/event/cast/stage_commands.h"
#include "user/event/cast/vehicle_commands.h"
#include "user/script/event_manager.h"
#include "user/script/flow_commands.h"

namespace evt {
// Writes into the table it is given and touches no shared state itself, so a caller can fill a
// separate table without affecting the program's own.
void buildCommandTable(CommandTable& t)
{
    registerEmptyCommands(t);
    registerFlowCommands(t);
    registerFieldConventionCommands(t);
    registerEventModeCommands(t);
    registerEventBattleCommands(t);
    registerCutsceneCharacterCommands(t);
    registerBattleCharacterCommands(t);
    registerCutsceneControlCommands(t);
    registerBattleEventCommands(t);
    registerCharacterBootCommands(t);
    registerCharacterMoveCommands(t);
    registerCharacterMotionCommands(t);
    registerCharacterLookCommands(t);

    registerCameraCommands(t);
    registerMessageCommands(t);
    registerFadeLayerCommands(t);
    registerSoundCommands(t);
    registerAttrTaskCommands(t);
    registerEffectCommands(t);

    // A new family needs its own call in this function; including its header alone registers
    // nothing.
    registerPartyItemCommands(t);
    registerConditionCommands(t);
    registerMapJumpCommands(t);
    registerVehicleCommands(t);
    registerShopInnCommands(t);
    registerStageCommands(t);
    registerInputTestCommands(t);
    registerFogFileCommands(t);
}

const CommandTable& morvoCommandTable()
{
    // The lambda runs once, on the first call, and the language guards that initialization. The
    // result is const, so rows must be registered inside buildCommandTable() and not added
    // afterwards.
    static const CommandTable table = [] {
        CommandTable t;
        buildCommandTable(t);
        return t;
    }();
    return table;
}

// Passes a pointer, which stays valid because the table has static storage. Calling it again
// installs the same table without rebuilding it.
void installCommands() { EventManager::installCommandTable(&morvoCommandTable()); }

}  // namespace evt
