// The creature companion, the line-up save and restore of event scripts, and the party's
// answers to the game block and the item table.
#include <cstring>

#include "user/state/param/game_parameter.h"
#include "user/state/param/party_link.h"
#include "user/character/player/player_party.h"
#include "user/state/flags/flag_manager.h"
#include "user/item/data/item_holder.h"

namespace pl {

namespace {
// Tested with 0 as the first argument of isOn, in plCreatureSource alone.
constexpr s32 kCreatureFlag = 175;

// An entry of -1 means that nobody was saved at that order. plRestoreLineup puts the ids and the
// leader back to -1, while the formation stays until the next save that asks for it.
struct Lineup {
    s32 ids[PlayerParty::kMemberCount] = {-1, -1, -1, -1, -1};
    s32 leader = -1;
    u8 formation = 0;
};
Lineup g_lineup;
LineupModelHooks g_modelHooks;
}  // namespace

// The creature borrows the derived values of a player: number 5 while the flag is on, number 4
// otherwise. The choice is made again on each call, so a change of the flag shows at the next one.
Player* plCreatureSource()
{
    const u32 c = evt::FlagManager::isOn(0, kCreatureFlag) ? 5 : 4;
    return PlayerParty::instance().getPlayer(c);
}

u8 plCreatureGetLevel() { return plCreatureSource()->getLevel(); }
const MagicDefenseParameter* plCreatureGetMagicDefence() { return &plCreatureSource()->getMagicDefence(); }
const PhysicsAttackParameter* plCreatureGetAttack() { return &plCreatureSource()->getAttack(); }

void plCreatureGetDefence(PhysicsDefenseParameter* out)
{
    *out = plCreatureSource()->getDefence();
    // Entries 0 to 13 except 10 are added to the caller's copy; the player's own defence is const
    // here and keeps its values.
    for (s32 n = 0; n <= 13; ++n) {
        if (n != 10) out->addResisted(n);
    }
}

CreatureParameters* plCreatureGetParameters(CreatureParameters* object)
{
    // Without the player tables (tools and tests of the save alone) there is nothing to
    // refresh from.
    if (PlayerParty::instance().tablesLoaded()) plCreatureSource()->refresh();
    const CustomCreatureRecord* creature = plGetCustomCreature();
    object->value = creature->value26;
    object->byte = creature->value30;
    return object;
}

CustomCreatureRecord* plGetCustomCreature() { return gpGetGameParameter()->getCustomCreature(); }

// Use the same withFormation for the save and its restore. A restore with true after a save with
// false sets the formation of an earlier save, or 0 if there was none.
void plSaveLineup(bool withFormation)
{
    PlayerParty& party = PlayerParty::instance();
    for (u8 o = 0; o < PlayerParty::kMemberCount; ++o) g_lineup.ids[o] = party.getMember(o)->getCharacterId();
    g_lineup.leader = static_cast<s32>(gpGetGameParameter()->getLeaderId());
    if (withFormation) g_lineup.formation = gpGetGameParameter()->getFormation();
}

void plSetLineupModelHooks(const LineupModelHooks& hooks) { g_modelHooks = hooks; }

void plRestoreLineup(bool withFormation)
{
    PlayerParty& party = PlayerParty::instance();
    // The saved members leave their present places before anyone is seated. If A, B was saved and
    // the order is now B, A, both go out first, then A is placed at 0 and B at 1.
    for (s32 id : g_lineup.ids) {
        if (id == -1) continue;
        const s32 order = party.getOrderOf(id);
        if (order >= 0) party.placeAt(static_cast<u32>(-1), order);
    }
    for (u8 o = 0; o < PlayerParty::kMemberCount; ++o) {
        if (g_lineup.ids[o] == -1) continue;
        party.placeAt(static_cast<u32>(g_lineup.ids[o]), o);
        if (g_modelHooks.buildModel) g_modelHooks.buildModel(party.getMember(o));
        // The entry is used up, so a later restore without a new save skips it.
        g_lineup.ids[o] = -1;
    }
    // This pass runs once the seating is finished and takes in active members who were not part of
    // the saved line-up.
    for (u8 o = 0; o < PlayerParty::kMemberCount; ++o) {
        Player* p = party.getMember(o);
        if (!p->isActive()) continue;
        if (g_modelHooks.reloadWeaponModels) g_modelHooks.reloadWeaponModels(p);
    }
    gpGetGameParameter()->setLeaderId(static_cast<u32>(g_lineup.leader));
    g_lineup.leader = -1;
    if (withFormation) gpGetGameParameter()->setFormation(g_lineup.formation);
}

void refreshCreatureCompanion() { plCreatureGetParameters(&PlayerParty::instance().creature()); }

// ---- the answers the party installs for the game block and the item table

namespace {

s32 partyMemberId(u8 order)
{
    if (order >= PlayerParty::kMemberCount) return -1;
    Player* p = PlayerParty::instance().getMember(order);
    return p->isActive() ? p->getCharacterId() : -1;
}

bool holderLevel(s32 characterId, u8* level)
{
    if (characterId < 0) return false;
    // The variant that can return null is used so that a character without a record gives false
    // instead of the level of the dummy record; *level is then left untouched.
    const CharacterRecord* record = PlayerParty::instance().getPlayer(static_cast<u32>(characterId))->getRecordOrNull();
    if (!record) return false;
    *level = record->level;
    return true;
}

}  // namespace

void installPartyAnswers()
{
    gp::SetPartyMemberSource(&partyMemberId);
    SetItemHolderLevelSource(&holderLevel);
}

}  // namespace pl
