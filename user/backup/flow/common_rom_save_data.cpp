/*
 * Keeps the block shared by the save slots in one memory image, g_common, and moves it to and from
 * a fixed backup address. load overwrites the image and then does what apply does. Both save
 * functions let prepareSave stamp the image in place before writing it whole, so a change made
 * through image or setCoverNumber reaches the backup only with a save.
 */
#include "user/backup/flow/common_rom_save_data.h"

#include <cstring>

#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/card/ds_save_header.h"
#include "user/backup/flow/card_utility.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"

namespace {

constexpr u32 kSlotCount = 3;

CommonRomSaveImage g_common;

ds::CCard& card() { return ds::CCard::instance(); }

// A last-used slot read from the backup outside 0-2 counts as slot 0.
u8 storedSlot() { return g_common.lastUsedSlot < kSlotCount ? g_common.lastUsedSlot : 0; }

}  // namespace

CommonRomSaveImage& CommonRomSaveData::image() { return g_common; }

// Works on memory only; game code, version and checksum are left to prepareSave.
void CommonRomSaveData::initialize()
{
    ds::SaveHeader header = ds::SaveHeader::FromBytes(g_common.header);
    header.SetPayloadSize(kPayloadSize);
    header.ToBytes(g_common.header);
    g_common.coverNumber = 0;
    g_common.value38 = 0;
    std::memset(static_cast<void*>(g_common.records), 0, sizeof g_common.records);
    g_common.lastUsedSlot = 0;
}

bool CommonRomSaveData::load()
{
    if (!cuProbeCard()) return false;
    card().ReadAt(&g_common, kBlockSize, kAddress);
    if (card().IsError()) return false;
    gpSetCurrentSlot(storedSlot());
    pl::refreshCreatureCompanion();
    return true;
}

void CommonRomSaveData::apply()
{
    gpSetCurrentSlot(storedSlot());
    pl::refreshCreatureCompanion();
}

u32 CommonRomSaveData::prepareSave()
{
    ds::SaveHeader header = ds::SaveHeader::FromBytes(g_common.header);
    header.IncGeneration();
    header.SetGameCode(GameParameter::kGameCode);
    header.SetVersion(GameParameter::kVersion);
    header.SetPayloadSize(kPayloadSize);
    // Must come before the checksum, as this byte lies in the payload. A suspend save leaves the
    // last player slot recorded.
    if (gpGetCurrentSlot() < kSuspendSlotByte) g_common.lastUsedSlot = gpGetCurrentSlot();
    const u8* block = reinterpret_cast<const u8*>(&g_common);
    // Sums the 2,060 bytes after the header, so the header fields do not affect the result.
    const u32 sum = ds::CCard::CalcCheckSum(block + sizeof g_common.header, block + kBlockSize);
    header.SetCheckSum(sum);
    header.ToBytes(g_common.header);
    return sum;
}

bool CommonRomSaveData::saveSync()
{
    if (!cuProbeCard()) return false;
    prepareSave();
    // A refusal without an error ends here; after an error the wait still runs and the last line
    // answers false.
    if (!card().SaveAt(&g_common, kBlockSize, kAddress) && !card().IsError()) return false;
    while (!card().CheckDone()) {
    }
    return !card().IsError();
}

bool CommonRomSaveData::saveAsync()
{
    cuProbeCard();
    prepareSave();
    card().SaveAt(&g_common, kBlockSize, kAddress);
    return true;
}

// From 0 the step gives 65,535, which is cut to 99, so the number cycles.
void cuCoverNumberDown(u16* n)
{
    *n = static_cast<u16>(*n - 1);
    if (*n >= CommonRomSaveData::kCoverMax) *n = CommonRomSaveData::kCoverMax;
}

void cuCoverNumberUp(u16* n)
{
    if (*n < CommonRomSaveData::kCoverMax) ++*n;
    else *n = CommonRomSaveData::kCoverMax;
}
