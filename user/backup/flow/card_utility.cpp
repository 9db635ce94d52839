/*
 * Reads save slots from the backup and decides from header, checksum and party data whether they
 * can be used. cuScanSaveSlots loads each player slot into a temporary heap buffer and stores its
 * status in g_slotStatus, which cuGetSlotStatus and the next scan read back. cuCheckSuspendData
 * examines slot 3 in a similar way but stores no status. The gpCheck functions look only at memory
 * the caller has already filled. Slot loads wait for completion, whereas cuSaveCommonData only
 * starts its write.
 */
#include "user/backup/flow/card_utility.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/port/data_folder.h"
#include "platform/port/user_file.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/heap/ds_heap.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/state/param/game_parameter.h"
#include "user/state/menu_services/save_slot_party.h"

namespace {

constexpr u32 kPlayerSlotCount = 3;
constexpr u32 kSuspendSlot = 3;
constexpr u32 kInitCodeType = 3;

// Starts as SLOT_ACCESS_ERROR, which differs from SLOT_INVALID_HEADER, so damage found by the
// first scan is reported.
u8 g_slotStatus[4] = {};

ds::CCard& card() { return ds::CCard::instance(); }

// The card utilities' messages go to the debug print channel, which prints nothing here.
void debugPrint(const char*) {}

// A slot newly found damaged: the console names the save file and the slot, and the file is
// kept as it is beside it, so that nothing the player saved is lost when the slot is written.
void reportDamagedSlot(u8 slot)
{
    const char* path = OS_GetSaveFilePath();
    // Without a save file path there is nothing to copy or name, so nothing is printed.
    if (!path || !*path) return;
    const std::string copy = OS_KeepUserFileCopy(path);
    if (copy.empty()) {
        std::fprintf(stderr, "SAVE.BIN save slot %u is damaged (%s); no copy could be kept: %s\n", static_cast<unsigned>(slot), path,
                    std::strerror(errno));
        return;
    }
    std::fprintf(stderr, "SAVE.BIN save slot %u is damaged (%s): the file is kept as %s\n", static_cast<unsigned>(slot), path,
                copy.c_str());
}

// Loads a whole game slot synchronously into buf; false on a backup error.
bool loadSlot(u8* buf, u32 slot)
{
    card().Load(buf, static_cast<s32>(gp::kBlockSize), static_cast<s32>(slot), -1);
    // Waits in place, because the buffer is filled and the error state settled only when the
    // transfer is done. The buffer must hold a whole game block.
    while (!card().CheckDone()) {
    }
    return !card().IsError();
}

// Only computes an address, so block must be a whole game block for the result to be readable.
const u8* partyInfoOf(const u8* block) { return block + offsetof(GameParameterImage, partyInfo); }

// A slot buffer from the application heap, released on every path.
class SlotBuffer {
public:
    SlotBuffer() : m_bytes(static_cast<u8*>(ds::CHeap::alloc_app(gp::kBlockSize))) {}
    ~SlotBuffer() { ds::CHeap::free_app(m_bytes); }
    // Two owners would free the same memory twice.
    SlotBuffer(const SlotBuffer&) = delete;
    SlotBuffer& operator=(const SlotBuffer&) = delete;
    u8* get() const { return m_bytes; }

private:
    u8* m_bytes;
};

}  // namespace

bool gpCheckBlock(const void* block, u32 blockSize)
{
    // The size test also keeps the unsigned subtraction below from wrapping around. For a game
    // block of 15,808 bytes with a 36-byte header, the largest payload accepted is 15,772.
    if (!block || blockSize < ds::SaveHeader::kSize) return false;
    const u8* bytes = static_cast<const u8*>(block);
    const ds::SaveHeader header = ds::SaveHeader::FromBytes(bytes);
    if (!header.IsGameCode(GameParameter::kGameCode) || !header.IsVersion(GameParameter::kVersion)) return false;
    // The payload size is outside input: it never reaches past the block.
    if (header.GetPayloadSize() > blockSize - ds::SaveHeader::kSize) return false;
    const u8* payload = bytes + ds::SaveHeader::kSize;
    return ds::CCard::VerifyCheckSum(payload, payload + header.GetPayloadSize(), header.GetCheckSum());
}

// Takes no size, so the caller must provide at least a whole header. The payload may still be
// corrupt when this answers true.
bool gpCheckBlockMagic(const void* block)
{
    if (!block) return false;
    const ds::SaveHeader header = ds::SaveHeader::FromBytes(static_cast<const u8*>(block));
    return header.IsGameCode(GameParameter::kGameCode) && header.IsVersion(GameParameter::kVersion);
}

bool gpCheckSaveHeader(const void* block)
{
    if (!block) return false;
    const ds::SaveHeader header = ds::SaveHeader::FromBytes(static_cast<const u8*>(block));
    // The exact size is tested here because gpCheckBlock accepts any payload that fits the block.
    if (header.GetPayloadSize() != gp::kPayloadSize) {
        debugPrint("gpCheckSaveHeader(). \n");
        debugPrint("\tSize is Invalid. \n");
        return false;
    }
    return gpCheckBlock(block, gp::kBlockSize);
}

bool gpCheckCommonHeader(const void* block)
{
    if (!block) return false;
    const ds::SaveHeader header = ds::SaveHeader::FromBytes(static_cast<const u8*>(block));
    if (header.GetPayloadSize() != CommonRomSaveData::kPayloadSize) return false;
    return gpCheckBlock(block, CommonRomSaveData::kBlockSize);
}

// The payload size is not touched; a caller that needs one sets it separately.
void gpStampSlotHeader(ds::SaveHeader* header)
{
    header->SetGameCode(GameParameter::kGameCode);
    header->SetVersion(GameParameter::kVersion);
    header->SetGeneration(0);
    header->SetCheckSum(ds::CCard::CalcCheckSum(nullptr, nullptr));
}

// The four bytes read are thrown away; the read only serves to bring the card's error state up to
// date.
bool cuProbeCard()
{
    u8 probe[4];
    card().ReadAt(probe, sizeof probe, 0);
    return !card().IsError();
}

// Reads nothing itself and reports the state left by the last card access.
bool cuIsCardOk() { return !card().IsError(); }

bool cuIsBackupUnavailable() { return card().GetResult() == ds::CCard::kResultFailed; }

u8 cuGetSlotStatus(u8 slot) { return slot < 4 ? g_slotStatus[slot] : 0; }

void cuSetSlotStatus(u8 slot, u8 status)
{
    if (slot < 4) g_slotStatus[slot] = status;
}

s32 cuScanSaveSlots(bool* damaged)
{
    if (damaged) *damaged = false;
    s32 valid = 0;
    for (u8 slot = 0; slot < kPlayerSlotCount; ++slot) {
        debugPrint("\n=== CardUtlity Start =======\n");
        SlotBuffer buffer;
        // The default for a slot that loads but matches none of the cases below.
        u8 status = SLOT_INVALID_HEADER;
        if (!cuProbeCard()) {
            status = SLOT_ACCESS_ERROR;
            debugPrint("\nMiss! Can't Access BackupRom.\n");
        } else if (!loadSlot(buffer.get(), slot)) {
            status = SLOT_ACCESS_ERROR;
            // The party is looked at before size and checksum, so a block with the right code and
            // version but no party counts as empty, not damaged, even if its checksum is wrong.
            debugPrint("\nCardManager : load error.\n");
        } else if (gpCheckBlockMagic(buffer.get()) && !world::hasSaveSlotParty(partyInfoOf(buffer.get()))) {
            status = SLOT_NO_DATA;
            debugPrint("\nSaveHeader : no save data.\n");
        } else if (gpCheckBlockMagic(buffer.get()) && gpCheckSaveHeader(buffer.get())) {
            status = SLOT_VALID;
            debugPrint("\n=== CardUtlity End =======\n");
            ++valid;
        } else {
            debugPrint("\nSaveHeader : invalid save header.\n");
        }
        // A slot of zeros was never written. Damage is told once: a later scan that finds the
        // same slot damaged says nothing.
        const u8* bytes = buffer.get();
        if (status == SLOT_INVALID_HEADER && !std::all_of(bytes, bytes + gp::kBlockSize, [](u8 b) { return b == 0; })) {
            if (damaged) *damaged = true;
            // The table still holds the previous scan's status here, so the new one must be stored
            // afterwards, or no damage would ever be reported. If a scan in between gave another
            // status, the slot is reported again.
            if (cuGetSlotStatus(slot) != SLOT_INVALID_HEADER) reportDamagedSlot(slot);
        }
        cuSetSlotStatus(slot, status);
    }
    // A count and not a slot index: valid slots 0 and 2 give 2.
    return valid > 0 ? valid : -1;
}

bool cuCheckSuspendData()
{
    SlotBuffer buffer;
    if (!cuProbeCard()) {
        debugPrint("\nCardManager : access error.\n");
        return false;
    }
    if (!loadSlot(buffer.get(), kSuspendSlot)) {
        debugPrint("\nCardManager : load error.\n");
        return false;
    }
    // Unlike a player slot, the suspend block needs only a payload that fits, not the exact game
    // payload size.
    if (!gpCheckBlock(buffer.get(), gp::kBlockSize)) {
        debugPrint("\nSaveHeader : invalid save header.\n");
        return false;
    }
    if (!world::hasSaveSlotParty(partyInfoOf(buffer.get()))) {
        debugPrint("\nPartyInfo : not saved data.\n");
        return false;
    }
    debugPrint("\n=== CardUtlity End =======\n");
    return true;
}

bool cuCheckInitCode()
{
    // A device that was never obtained passes the check, while one that fails to read does not.
    if (cuIsBackupUnavailable()) return true;
    if (!cuProbeCard()) return false;
    const u32 device = ds::CCard::GetRomByteSize(card().GetBackupType());
    // "ROM BYTE SIZE:%d\n" for type 3 and the device type: debug print channel.
    (void)ds::CCard::GetRomByteSize(kInitCodeType);
    // Keeps the unsigned offset below from wrapping around on a device smaller than the marker
    // area.
    if (device < ds::CCard::kInitCodeArea) return false;
    // The extra zero byte ends the string even when the area read is full, so strcmp stays inside
    // the array.
    char marker[ds::CCard::kInitCodeArea + 1] = {};
    // The marker occupies the last kInitCodeArea bytes of the device.
    card().ReadAt(marker, ds::CCard::kInitCodeArea, device - ds::CCard::kInitCodeArea);
    if (card().IsError()) return false;
    return std::strcmp(marker, ds::CCard::kInitCode) == 0;
}

void cuSaveCommonData()
{
    debugPrint("\n=== CardUtlity Start =======\n");
    CommonRomSaveData::saveAsync();
    debugPrint("\n=== CardUtlity End =======\n");
}
