// STAND-IN: see backup_rom_format_part.h.
#include "user/part/standin/backup_rom_format_part.h"

#include "system/ds/device/pad/ds_overlay_table.h"
#include "user/common/standin/standin_trace.h"
#include "user/part/part_api.h"

namespace part {

BackupRomFormatPart& BackupRomFormatPart::instance()
{
    static BackupRomFormatPart part;
    return part;
}

void BackupRomFormatPart::doInitialize()
{
    // The overlay slot is selected before the base class does its set-up.
    partSelectOverlay(&ds::COverlayTable::instance(), kOverlaySlot);
    TracePart::doInitialize();
}

u32 BackupRomFormatPart::receiveMessage(u32 message, uintptr_t p1, uintptr_t p2)
{
    standinTrace("part::BackupRomFormatPart message %u", message);
    // Only 1 and 2 are remembered. Other messages are logged, leave the state as it was and answer
    // 1, so a sender can tell them apart.
    if (message == 1 || message == 2) {
        m_messageState = message;
        return 0;
    }
    return 1;
}

}  // namespace part
