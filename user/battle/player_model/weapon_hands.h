// The members' hand item models as the game's weapon model slots: each party member's record
// keeps one slot per hand, loaded with the item's model and palette and hung from the
// member's hand (or arm) joint.
#pragma once

#include "user/battle/player_model/player_model.h"
#include "user/battle/player_model/player_model_services.h"
#include "user/character/player/weapon_model.h"

namespace btl {

class BattlePlayerParty;

// The slot of a member's hand, by party position; null when the position holds no record.
class HandSlots {
public:
    virtual ~HandSlots() = default;
    virtual pl::WeaponModelSlot* slot(s32 member, u32 hand) = 0;
};

// The slots of the battle's party members (in their party data), and the battle's own slots
// of the enemy players (owners kMembers and up), emptied with the enemy player's model.
class PartyHandSlots : public HandSlots {
public:
    explicit PartyHandSlots(BattlePlayerParty& party) : m_party(party) {}
    pl::WeaponModelSlot* slot(s32 member, u32 hand) override;

private:
    static constexpr u32 kHands = 2;
    BattlePlayerParty& m_party;
    pl::WeaponModelSlot m_enemySlots[PlayerModel::kEnemyMembers][kHands];
};

class WeaponSlotHands : public PlayerHandModels {
public:
    explicit WeaponSlotHands(HandSlots& slots) : m_slots(slots) {}

    void load(s32 member, u32 hand, s32 item, s32 model, bool async) override;
    void empty(s32 member, u32 hand) override;
    bool hasModel(s32 member, u32 hand) const override;
    bool isLoadPending(s32 member, u32 hand) const override;
    void setShown(s32 member, u32 hand, bool shown) override;
    void setAlpha(s32 member, u32 hand, s32 percent) override;
    void followMotion(s32 member, u32 hand, s32 motion, bool loop, s32 blend) override;
    // A plain weapon has no motion of its own; a whip keeps its loop (the slot has no pause).
    void stopIdleMotion(s32 member, u32 hand) override {}
    void update(s32 member, u32 hand) override;
    void moveTo(s32 member, u32 hand, const FixedVec3& point) override;

private:
    HandSlots& m_slots;
};

}  // namespace btl
