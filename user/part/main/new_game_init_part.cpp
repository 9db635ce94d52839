/*
 * Sets up a new game in one update and then finishes. It sends the world part its start point,
 * requests the difficulty part, and resets the flags in one of two ways depending on bank 0 flag
 * 987. The world records and play time are cleared last. The new-game marker is set by an earlier
 * part and used up here.
 */
#include "user/part/main/new_game_init_part.h"

#include <cstring>

#include "platform/nitro/math/vector.h"
#include "system/ds/device/pad/ds_clock.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/map_jump/map_jump_history.h"

namespace part {

namespace {

u8 g_newGameMarker = 0;

constexpr s32 kBank1KeptFrom = 615;

// Keeps chosen flags through the reset by copying banks 0 and 1 first and writing back what
// survives. Unlike FreshFlags, it does not itself initialise the game parameters or the party.
void CarryOverFlags()
{
    constexpr u32 kBankBytes = evt::FlagManager::kFlagsPerBank;
    u8 bank0[kBankBytes];
    u8 bank1[kBankBytes];
    std::memcpy(bank0, evt::FlagManager::bankData(0), kBankBytes);
    std::memcpy(bank1, evt::FlagManager::bankData(1), kBankBytes);
    evt::EventManager::reset();
    u8* out0 = evt::FlagManager::bankData(0);
    u8* out1 = evt::FlagManager::bankData(1);
    u8* out2 = evt::FlagManager::bankData(2);
    for (s32 i = 0; i < evt::FlagManager::kFlagsPerBank; ++i) {
        out2[i] = 0;
        // Each flag is one byte, so the index is the flag number: in bank 1, flag 614 becomes 0
        // and 615 keeps its value.
        out1[i] = i < kBank1KeptFrom ? 0 : bank1[i];
        out0[i] = KeepsBank0FlagOnCarryOver(i) ? bank0[i] : 0;
    }
    // Flag 987 is on the kept list and survives the loop, so it is cleared here; the next new game
    // carries over only if the flag is set again.
    evt::FlagManager::clear(0, NewGameInitPart::kCarryOverFlag);
}

void FreshFlags()
{
    evt::EventManager::reset();
    std::memset(evt::FlagManager::bankData(0), 0, evt::FlagManager::kFlagsPerBank);
    std::memset(evt::FlagManager::bankData(1), 0, evt::FlagManager::kFlagsPerBank);
    gpGetGameParameter()->initialize();
    // The party is reset as the start-up sets it up: attaching the players to their records
    // empties their command slots, so the new-game set-up (levels, default commands, full HP
    // and MP) follows, or the new party would have nothing to choose in its first battle.
    pl::PlayerParty& party = pl::PlayerParty::instance();
    party.initialize();
    party.setupNewGame(false);
}

}  // namespace

bool KeepsBank0FlagOnCarryOver(s32 i)
{
    // The bounds are inclusive: 740 is kept, 741 is dropped and 750 is kept again.
    return (i >= 500 && i <= 740) || (i >= 750 && i <= 755) || (i >= 920 && i <= 970) || i == 998 || i == 987;
}

void SetNewGameMarker(bool on) { g_newGameMarker = on ? 1 : 0; }
bool NewGameMarker() { return g_newGameMarker != 0; }

NewGameInitPart& NewGameInitPart::instance()
{
    static NewGameInitPart part;
    return part;
}

void NewGameInitPart::update()
{
    // The world part copies what it is sent.
    static const FixedVec3 kStartPosition = {0, 0, 0};
    static const s32 kStartDirection[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>(kStartMap), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition,
                      reinterpret_cast<uintptr_t>(&kStartPosition), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection,
                      reinterpret_cast<uintptr_t>(kStartDirection), 0);
    gmRequestPart(kDifficultyPart);

    // Tested before either reset runs, because both of them rewrite bank 0.
    if (evt::FlagManager::isOn(0, kCarryOverFlag)) CarryOverFlags();
    else FreshFlags();

    // This follows the reset because flag 6 is outside the kept ranges and would be wiped by
    // either path. Clearing the marker makes it count for one new game only.
    if (g_newGameMarker) {
        evt::FlagManager::set(0, kFromOpeningFlag);
        g_newGameMarker = 0;
    }

    WorldPart& world = WorldPart::instance();
    world.eventNode().wscClearRecord();
    world.vehicleNode().wscResetVehicles();
    world::MapJumpHistory::instance().reset();

    ds::CClock::instance().setPlaySeconds(0);
    ds::CClock::instance().start();
    gpGetGameParameter()->setPlaySeconds(0);
    setFinished(true);
}

}  // namespace part
