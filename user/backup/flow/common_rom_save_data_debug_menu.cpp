/*
 * Works straight on CommonRomSaveData's static accessors, so an edit takes effect at once.
 */
#include "user/backup/flow/common_rom_save_data_debug_menu.h"

#include "user/backup/flow/common_rom_save_data.h"
#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_menu_system.h"

namespace debug {

void CommonRomSaveDataDebugMenu::draw(DGMenuSystem&)
{
    DGMenuSystem::printLine(0, 0, "Cover Num[ %d ]", CommonRomSaveData::getCoverNumber());
}

void CommonRomSaveDataDebugMenu::input(s32 line, IDGPad* pad)
{
    if (line != 0) return;
    // Held as s32 because dgEditValue writes through an s32 pointer; the limit of kCoverMax lets
    // it fit u16 again.
    s32 value = CommonRomSaveData::getCoverNumber();
    dgEditValue(pad, &value, 1, 0, CommonRomSaveData::kCoverMax, false);
    CommonRomSaveData::setCoverNumber(static_cast<u16>(value));
}

}  // namespace debug
