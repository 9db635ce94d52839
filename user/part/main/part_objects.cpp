/*
 * Fills the part table by pairing part numbers with the parts' single instances. Most numbers are
 * written as literals, so they have to agree with the kPartId constants and with the numbers other
 * parts request. Some functions also clear a field of the part straight after registering it.
 */
#include "user/part/main/part_objects.h"

#include "user/battle/standin/battle_part.h"
#include "user/debug/standin/debug_parts.h"
#include "user/event/main/cont_event_part.h"
#include "user/part/backup/backup_rom_format_part.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/difficulty_part.h"
#include "user/part/main/load_display_part.h"
#include "user/part/main/err_message_part.h"
#include "user/part/main/movie_part.h"
#include "user/part/main/new_game_init_part.h"
#include "user/framework/part/part_api.h"
#include "user/scribwell/name_entry_part.h"
#include "user/title/opening_demo_part.h"
#include "user/title/title_part.h"

namespace part {

// Built on the first call and kept until the program exits.
PreproInitPart& PreproInitPart::instance()
{
    static PreproInitPart part;
    return part;
}

void registerCompanyLogoPart()
{
    gmRegisterPart(1, &CompanyLogoPart::instance());
    CompanyLogoPart::instance().clearWord();
}
void registerMoviePart()
{
    gmRegisterPart(2, &movie::MoviePart::instance());
    // Zeroes m_word alone; a next part already stored in the movie part stays.
    movie::MoviePart::instance().clearWord();
}
void registerTitlePart()
{
    // LoadDisplayPart returns to the title through its own constant 3, which has to match this
    // number.
    gmRegisterPart(3, &TitlePart::instance());
    TitlePart::instance().clearWord();
}
// Must equal NewGameInitPart::kPartId and the kNewGamePart constant that LoadDisplayPart uses for
// cleared games.
void registerNewGameInitPart() { gmRegisterPart(4, &NewGameInitPart::instance()); }
void registerBattlePart() { gmRegisterPart(8, &btl::BattlePart::instance()); }
void registerContEventPart() { gmRegisterPart(7, &evt::ContEventPart::instance()); }
void nepRegister()
{
    gmRegisterPart(20, &NameEntryPart::instance());
    NameEntryPart::instance().clearRequest();
}
void registerOpeningDemoPart()
{
    // LoadDisplayPart recognises an arrival from the demo by its own constant 21, so a change to
    // this kPartId has to be made there too.
    gmRegisterPart(OpeningDemoPart::kPartId, &OpeningDemoPart::instance());
    OpeningDemoPart::instance().clearWord();
}

// The format sequence pointer is cleared again after registration.
void brfRegister()
{
    BackupRomFormatPart& backup = BackupRomFormatPart::instance();
    gmRegisterPart(23, &backup);
    backup.clearFormatSequence();
}

void registerErrMessagePart() { gmRegisterPart(25, &ErrMessagePart::instance()); }
// NewGameInitPart requests 27 as kDifficultyPart; the two numbers have to change together.
void registerDifficultyPart() { gmRegisterPart(27, &DifficultyPart::instance()); }
void registerDebugMenuPart() { gmRegisterPart(0, &DebugMenuPart::instance()); }

// Covers 28 to 43 without 38, which gets no entry here. Each call names its number, so 41 standing
// before 40 does not change which part gets which.
void registerDebugParts()
{
    gmRegisterPart(28, &SamplePart::instance());
    gmRegisterPart(29, &TestPartB::instance());
    gmRegisterPart(30, &debug::BuildInfoDummyPart::instance());
    gmRegisterPart(31, &debug::CellAnimationTestPart::instance());
    gmRegisterPart(32, &SoundDebugPart::instance());
    gmRegisterPart(33, &SoundPlayerPart::instance());
    gmRegisterPart(34, &MessageTestPart::instance());
    gmRegisterPart(35, &debug::TestPartA::instance());
    gmRegisterPart(36, &debug::PartyStatusTestPart::instance());
    gmRegisterPart(37, &debug::DisplayTestPart::instance());
    gmRegisterPart(39, &debug::SaveDataSizePart::instance());
    gmRegisterPart(41, &debug::CharaViewerPart::instance());
    gmRegisterPart(40, &debug::EffectViewerPart::instance());
    gmRegisterPart(42, &view_chr::CharaViewerPart2::instance());
    gmRegisterPart(43, &debug::MapViewerPart::instance());
}

}  // namespace part
