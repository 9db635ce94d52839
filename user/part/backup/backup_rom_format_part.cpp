#include "user/part/backup/backup_rom_format_part.h"

#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "user/backup/flow/card_utility.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/part/backup/brom_format_play.h"
#include "user/framework/part/part_api.h"

namespace part {

namespace {

constexpr s32 kHeapAlignment = 4;

// The part's heap report goes to the debug print channel, which prints nothing here.
void debugPrint(const char*, ...) {}

void showError(u32 text, s32 next)
{
    const u32 nextPart = next < 0 ? BackupRomFormatPart::kNoNextPart : static_cast<u32>(next);
    gmSendPartMessage(BackupRomFormatPart::kErrorPart, BackupRomFormatPart::kErrorMessageText, text, nextPart);
    gmRequestPart(BackupRomFormatPart::kErrorPart);
}

}  // namespace

BackupRomFormatPart& BackupRomFormatPart::instance()
{
    static BackupRomFormatPart part;
    return part;
}

// A format still running at program exit is left as it stands: its buffers belong to heaps
// and services that may already be gone.
BackupRomFormatPart::~BackupRomFormatPart() = default;

void BackupRomFormatPart::doInitialize()
{
    partSelectOverlay(&ds::COverlayTable::instance(), kOverlaySlot);

    m_freeSizeAtStart = ds::CHeap::get_free_size_app();
    debugPrint("- BackupRomFormatPart::doInitialize().\n");
    debugPrint("-   Free        SIZE : %d\n", m_freeSizeAtStart);
    debugPrint("-   Allocatable SIZE : %d\n", ds::CHeap::get_allocatable_size_app(kHeapAlignment));

    ds::CSystem::instance().setSleepEnabled(false);
    m_decided = 0;
    m_formatFailed = 0;

    if (m_messageState == 1) {
        showError(kTextBackupFailed, static_cast<s32>(kNoNextPart));
        m_decided = 1;
        return;
    }
    if (m_messageState == 2) {
        showError(kTextBackupState2, static_cast<s32>(kNoNextPart));
        m_decided = 1;
        gmSetSoftResetDisabled(true);
        return;
    }
    if (cuIsBackupUnavailable()) {
        // Nothing can be saved, but the game still runs.
        m_decided = 1;
        gmRequestPart(m_nextPart);
        return;
    }
    if (cuCheckInitCode()) {
        gmRequestPart(m_nextPart);
        loadCommonData();
        m_decided = 1;
        return;
    }
    gmRequestPart(m_nextPart);
    delete m_formatSequence;
    m_formatSequence = new backup::BROMFormatPlayText();
    m_formatSequence->start();
}

void BackupRomFormatPart::update()
{
    if (m_decided == 0) {
        if (!m_formatSequence || !m_formatSequence->update()) return;
        if (!cuIsCardOk()) {
            m_formatFailed = 1;
            showError(kTextFormatFailed, static_cast<s32>(kNoNextPart));
        } else {
            gmRequestPart(m_nextPart);
        }
    }
    setFinished(true);
}

void BackupRomFormatPart::doUninitialize()
{
    if (m_decided == 0) {
        if (m_formatSequence) {
            m_formatSequence->finish();
            delete m_formatSequence;
            m_formatSequence = nullptr;
        }
        // After a failed format the backup cannot be trusted to read back what was written:
        // the formatting error stays the text shown.
        if (!m_formatFailed) loadCommonData();
    }
    m_messageState = 0;
    ds::CSystem::instance().setSleepEnabled(true);

    const u32 freeSize = ds::CHeap::get_free_size_app();
    debugPrint("- BackupRomFormatPart::doUninitialize().\n");
    if (freeSize != m_freeSizeAtStart) debugPrint(" Free Size is Different!! \n");
    debugPrint("-   Allocatable SIZE : %d\n", ds::CHeap::get_allocatable_size_app(kHeapAlignment));
    debugPrint("-   After    Free SIZE : %d\n", freeSize);
    debugPrint("-   Previous Free SIZE : %d\n", m_freeSizeAtStart);
}

u32 BackupRomFormatPart::receiveMessage(u32 message, uintptr_t, uintptr_t)
{
    if (message == 1 || message == 2) {
        m_messageState = static_cast<u8>(message);
        return 0;
    }
    return 1;
}

void BackupRomFormatPart::loadCommonData()
{
    if (!CommonRomSaveData::load()) {
        // An unreadable block is left as it is: nothing is re-created over it.
        showError(kTextBackupFailed, static_cast<s32>(kNoNextPart));
        return;
    }
    if (gpCheckCommonHeader(&CommonRomSaveData::image())) return;
    CommonRomSaveData::initialize();
    CommonRomSaveData::apply();
    showError(kTextCommonRecreated, gmGetNextPartId());
    CommonRomSaveData::saveSync();
}

}  // namespace part
