// The world part's bridges to saved games: restoring a loaded game's field position and
// writing the suspend save.
#include <cstring>

#include "user/backup/flow/game_parameter_watcher.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/state/field_state_store.h"

namespace part {

namespace {
constexpr u32 kCharacterCount = 15;
constexpr u8 kSuspendSlot = 3;

// Empties the party before it is filled from the save, so nobody from the previous game stays.
// Members return to their stored slots and gaps are kept: with members in slots 0 and 2, slot 1
// stays empty.
void restoreParty(const GameParameter& gp)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (s32 id = 0; id < static_cast<s32>(kCharacterCount); ++id) party.leave(id);
    const PartyInfo& info = gp.image().partyInfo;
    for (u32 slot = 0; slot < PartyInfo::kMemberCount; ++slot) {
        const PartyMemberSummary& m = info.members[slot];
        // An id of 15 or more names no character and its slot is passed over.
        if (m.present && m.characterId < kCharacterCount) party.join(m.characterId, static_cast<s32>(slot));
    }
}

// The two stored map-jump records go back into the history, except the empty ones.
void restoreJumpRecords(const GameParameter& gp)
{
    if (!gp.getFieldStored()) return;
    world::MapJumpHistory& history = world::MapJumpHistory::instance();
    for (u32 i = 0; i < gp::kHiddenItemCount; ++i) {
        // The extra zeroed byte ends the name even when the stored one fills all its bytes.
        char name[gp::kNameBytes + 1] = {};
        std::memcpy(name, gp.getHiddenItemName(i), gp::kNameBytes);
        if (!world::MapJumpHistory::isValidName(name)) continue;
        u16 angles[3];
        gp.getHiddenItemDirection(i, angles);
        world::MapJumpRecord record;
        if (!record.setMapName(name)) continue;  // a name the record cannot hold leads nowhere
        record.position = gp.getHiddenItemPosition(i);
        for (u32 k = 0; k < 3; ++k) record.direction[k] = angles[k];
        history.push(record);
    }
}
}  // namespace

void wpRestoreFieldState()
{
    const GameParameter& gp = *gpGetGameParameter();
    WorldPart& world = WorldPart::instance();
    world::wscRestoreFieldStateFrom(world.root(), world.mapJumpNode(), world.vehicleNode(), gp);
    restoreParty(gp);
    restoreJumpRecords(gp);
    // The part is requested last, when nodes, party and history already hold the loaded values.
    gmRequestPart(WorldPart::kPartId);
}

void wpSaveSuspendData()
{
    // The position has to be stored before the save starts, or the save would hold an older one.
    WorldPart::instance().root().wscStoreFieldState();
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.startSave(kSuspendSlot);
    // Steps the save until the watcher reports that it is done. The caller is held here meanwhile,
    // and no frame runs.
    do {
        watcher.tick();
    } while (watcher.update());
}

}  // namespace part
