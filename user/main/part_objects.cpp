/*
 * Binds the parts' static instances to their ids in the part table. gmRegisterAllParts makes the
 * calls and sets their order, so the order of the definitions here has no effect. Several
 * functions also clear a word, request or pointer on the instance right after entering it. Ids are
 * written here as numbers or taken from the part's own header, and kRegistrationOrder repeats them
 * by hand, so a changed id has to be changed there too.
 */
#include "user/main/part_objects.h"

#include "user/battle/battle_part.h"
#include "user/debug/debug_parts.h"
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

PreproInitPart& PreproInitPart::instance()
{
    // Built at the first call, not at program start, so it does not depend on the construction
    // order of other files' statics.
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
    movie::MoviePart::instance().clearWord();
}
void registerTitlePart()
{
    gmRegisterPart(3, &TitlePart::instance());
    TitlePart::instance().clearWord();
}
void registerNewGameInitPart() { gmRegisterPart(4, &NewGameInitPart::instance()); }
void registerBattlePart() { gmRegisterPart(btl::kBattlePartId, &btl::battlePart()); }
void registerContEventPart() { gmRegisterPart(7, &evt::ContEventPart::instance()); }
void nepRegister()
{
    gmRegisterPart(20, &NameEntryPart::instance());
    NameEntryPart::instance().clearRequest();
}
void registerOpeningDemoPart()
{
    gmRegisterPart(OpeningDemoPart::kPartId, &OpeningDemoPart::instance());
    OpeningDemoPart::instance().clearWord();
}

// The format sequence pointer is cleared again after registration.
void brfRegister()
{
    // The id 23 is also kFirstPartId in part_registry.cpp, the start and soft-reset target, so
    // both must change together.
    BackupRomFormatPart& backup = BackupRomFormatPart::instance();
    gmRegisterPart(23, &backup);
    backup.clearFormatSequence();
}

void registerErrMessagePart() { gmRegisterPart(25, &ErrMessagePart::instance()); }
void registerDifficultyPart() { gmRegisterPart(27, &DifficultyPart::instance()); }
// The id serves twice, as the table key and as the look-up among the debug parts, so both uses
// must name the same constant.
void registerDebugMenuPart() { gmRegisterPart(debug::kDebugMenuPartId, debug::debugPart(debug::kDebugMenuPartId)); }

void registerDebugParts()
{
    for (const s32 id : debug::kDebugPartIds) gmRegisterPart(id, debug::debugPart(id));
}

}  // namespace part
