// The game's part registry: every part id the game may request, with its one instance.
#include "user/event/cast/cutscene_control_commands.h"
#include "user/framework/sound/sound_context.h"
#include "user/main/game_main.h"
#include "user/main/part_objects.h"
#include "user/debug/debug_parts.h"
#include "user/part/backup/backup_rom_format_part.h"
#include "user/part/main/load_display_part.h"
#include "user/part/main/world_part.h"

namespace {
constexpr s32 kFirstPartId = 23;
}

s32 gmGetFirstPartId() { return kFirstPartId; }

void gmSetStartAtLobby(bool on)
{
    part::BackupRomFormatPart::instance().setNextPart(on ? debug::kDebugMenuPartId : part::BackupRomFormatPart::kLogoPart);
}

void gmRegisterAllParts()
{
    part::registerCompanyLogoPart();
    part::registerMoviePart();
    part::registerTitlePart();
    part::registerNewGameInitPart();
    part::registerWorldPart();
    part::registerBattlePart();
    part::registerContEventPart();
    // Cut-scenes play their music on the field's handles, so a piece can run on across both.
    evt::setCutsceneBgmHandles(sys::gmSoundContext().bgm);
    part::ldpRegister();
    part::mrRegister();
    part::etRegister();
    part::nepRegister();
    part::registerOpeningDemoPart();
    part::mpRegister();
    part::brfRegister();
    part::registerErrMessagePart();
    part::registerDifficultyPart();
    part::registerDebugMenuPart();
    part::registerDebugParts();
}
