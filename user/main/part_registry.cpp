// The game's part registry: every part id the game may request, with its one instance.
#include "user/part/backup/backup_rom_format_part.h"
#include "user/battle/standin/battle_part.h"
#include "user/debug/standin/debug_parts.h"
#include "user/event/standin/event_manager.h"
#include "user/main/game_main.h"
#include "user/part/main/err_message_part.h"
#include "user/part/main/standin/front_parts.h"
#include "user/part/part_api.h"
#include "user/world/standin/world_part.h"

namespace {
constexpr s32 kFirstPartId = 23;
}

s32 gmGetFirstPartId() { return kFirstPartId; }

void gmRegisterAllParts()
{
    gmRegisterPart(1, &part::CompanyLogoPart::instance());
    gmRegisterPart(2, &movie::MoviePart::instance());
    gmRegisterPart(3, &part::TitlePart::instance());
    gmRegisterPart(4, &part::NewGameInitPart::instance());
    gmRegisterPart(6, &part::WorldPart::instance());
    gmRegisterPart(8, &btl::BattlePart::instance());
    gmRegisterPart(7, &evt::ContEventPart::instance());
    gmRegisterPart(9, &part::LoadDisplayPart::instance());
    gmRegisterPart(14, &part::MonsterReferencePart::instance());
    gmRegisterPart(15, &part::EventTheaterPart::instance());
    gmRegisterPart(20, &part::NameEntryPart::instance());
    gmRegisterPart(21, &part::OpeningDemoPart::instance());
    gmRegisterPart(22, &part::MusicPlayerPart::instance());
    part::BackupRomFormatPart& backup = part::BackupRomFormatPart::instance();
    backup.clearFormatSequence();
    gmRegisterPart(23, &backup);
    gmRegisterPart(25, &part::ErrMessagePart::instance());
    gmRegisterPart(27, &part::DifficultyPart::instance());
    gmRegisterPart(0, &part::DebugMenuPart::instance());
    gmRegisterPart(28, &part::SamplePart::instance());
    gmRegisterPart(29, &part::TestPartB::instance());
    gmRegisterPart(30, &debug::BuildInfoDummyPart::instance());
    gmRegisterPart(31, &debug::CellAnimationTestPart::instance());
    gmRegisterPart(32, &part::SoundDebugPart::instance());
    gmRegisterPart(33, &part::SoundPlayerPart::instance());
    gmRegisterPart(34, &part::MessageTestPart::instance());
    gmRegisterPart(35, &debug::TestPartA::instance());
    gmRegisterPart(36, &debug::PartyStatusTestPart::instance());
    gmRegisterPart(37, &debug::DisplayTestPart::instance());
    gmRegisterPart(39, &debug::SaveDataSizePart::instance());
    gmRegisterPart(41, &debug::CharaViewerPart::instance());
    gmRegisterPart(40, &debug::EffectViewerPart::instance());
    gmRegisterPart(42, &view_chr::CharaViewerPart2::instance());
    gmRegisterPart(43, &debug::MapViewerPart::instance());
}
