/*
 * Maps an owner number and a hand to a weapon model slot and runs the hand item operations on it.
 * PartyHandSlots finds the slot, in the party record or in the battle's own enemy array;
 * WeaponSlotHands asks for it anew on each call and keeps no slot pointer. A null slot turns a
 * command into a no-op and a query into false, so callers need not check whether a position is
 * filled.
 */
#include "user/battle/player_model/weapon_hands.h"

#include "user/character/player/player.h"
#include "user/character/player/weapon_model.h"
#include "user/rules/battle/party/battle_player_party.h"

namespace btl {

pl::WeaponModelSlot* PartyHandSlots::slot(s32 member, u32 hand)
{
    if (hand >= kHands) return nullptr;
    if (member >= static_cast<s32>(PlayerModel::kMembers) && member < static_cast<s32>(PlayerModel::kModelOwners)) {
        // Enemy owners are numbered on from the party, so owner kMembers + 1 uses row 1 of the
        // array.
        return &m_enemySlots[member - static_cast<s32>(PlayerModel::kMembers)][hand];
    }
    // The range is checked while member is still signed, before the cast for getPlayer.
    if (member < 0 || member >= static_cast<s32>(BattlePlayerParty::kSlotCount)) return nullptr;
    pl::Player* data = m_party.getPlayer(static_cast<u32>(member))->partyData;
    return data ? data->getWeaponModelSlot(hand) : nullptr;
}

void WeaponSlotHands::load(s32 member, u32 hand, s32 item, s32 model, bool async)
{
    pl::WeaponModelSlot* s = m_slots.slot(member, hand);
    if (!s) return;
    if (async) {
        s->loadAsync(item);
    } else {
        s->loadSync(item);
    }
    // Attaching needs both the item's model and the owner's. It follows an async load directly,
    // without waiting for the slot to become idle.
    if (s->modelId() >= 0 && model >= 0) s->attachToOwner(static_cast<u32>(model), hand);
}

void WeaponSlotHands::empty(s32 member, u32 hand)
{
    if (pl::WeaponModelSlot* s = m_slots.slot(member, hand)) s->release();
}

bool WeaponSlotHands::hasModel(s32 member, u32 hand) const
{
    const pl::WeaponModelSlot* s = m_slots.slot(member, hand);
    return s && s->modelId() >= 0;
}

bool WeaponSlotHands::isLoadPending(s32 member, u32 hand) const
{
    const pl::WeaponModelSlot* s = m_slots.slot(member, hand);
    // An empty slot is never pending, whatever its load state says.
    return s && s->modelId() >= 0 && s->loadState() != pl::WeaponModelSlot::kIdle;
}

void WeaponSlotHands::setShown(s32 member, u32 hand, bool shown)
{
    if (pl::WeaponModelSlot* s = m_slots.slot(member, hand)) s->setVisible(shown);
}

void WeaponSlotHands::setAlpha(s32 member, u32 hand, s32 percent)
{
    if (pl::WeaponModelSlot* s = m_slots.slot(member, hand)) s->setAlpha(static_cast<u32>(percent < 0 ? 0 : percent));
}

void WeaponSlotHands::followMotion(s32 member, u32 hand, s32 motion, bool loop, s32 blend)
{
    if (pl::WeaponModelSlot* s = m_slots.slot(member, hand)) s->onOwnerMotion(static_cast<u32>(motion), loop ? 1 : 0, blend);
}

void WeaponSlotHands::update(s32 member, u32 hand)
{
    if (pl::WeaponModelSlot* s = m_slots.slot(member, hand)) s->update();
}

void WeaponSlotHands::moveTo(s32 member, u32 hand, const FixedVec3& point)
{
    if (pl::WeaponModelSlot* s = m_slots.slot(member, hand)) s->setPosition(&point);
}

}  // namespace btl
