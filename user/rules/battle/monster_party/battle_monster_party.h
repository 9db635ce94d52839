// The monster side of one battle: six slots filled from the encounter's formation or by
// monsters called in while the battle runs, the links of the three-part boss, look-ups,
// per-frame loops, the kill list and the experience, money and dropped item of a won battle.
// An empty slot answers with the party's own default monster, so callers always get one.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/character/party_sides.h"
#include "user/rules/battle/monster/battle_monster.h"

namespace btl {

class BattleMonsterParty : public MonsterPartySide {
public:
    static constexpr s32 kRewardLimit = 9999999;
    static constexpr s32 kHpLimit = 999999;
    static constexpr u32 kDropShares = 4096;
    static constexpr Fixed32 kFlag18Period = 184319;  // passed once the timer reaches 45.0
    static constexpr s32 kFlag18 = 18;
    static constexpr s32 kArm1MonsterId = 166;

    struct KillEntry {
        const MonsterParameter* record;
        u32 kills;
    };

    BattleMonsterParty();
    ~BattleMonsterParty() override;
    BattleMonsterParty(const BattleMonsterParty&) = delete;
    BattleMonsterParty& operator=(const BattleMonsterParty&) = delete;

    // ---- the character manager's steps
    BaseBattleCharacter* monster(u32 slot) const override { return getSlot(static_cast<u8>(slot)); }
    BaseBattleCharacter* defaultMonster() const override { return &m_default; }
    // Empties the slots (the monsters are not deleted), re-initialises the default monster,
    // no dropped item, totals and kills 0.
    void reset() override;
    // Places the formation of the current encounter.
    void setup(BattleCharacterManager& manager) override;
    void reloadModels(bool async) override;
    void applyTransforms() override;
    void applyModelStates() override;
    void updateFrame() override;
    bool isAnyModelLoading() const override { return !allModelsSettled(); }
    void releaseModels() override;
    void deleteMonsters() override;
    void resetAfterBattle() override { reset(); }
    u32 getExp() const override { return static_cast<u32>(m_exp); }

    // Places one formation row's monsters (the row found by id by the caller).
    void setupFrom(const MonsterPartyRecord& row, BattleCharacterManager* manager);
    // One monster called in while the battle runs; false when every slot holds a monster
    // with a model.
    bool addMonster(const MonsterPartyRecord::Slot& entry, BattleCharacterManager* manager);

    // ---- look-ups
    // The slot's monster or the default monster; an index above 5 is fatal "index over.".
    BattleMonster* getMonster(s32 index) const;
    // Null when empty or above 5.
    BattleMonster* getSlot(u8 index) const;
    BattleMonster* findByMonsterId(s32 monsterId) const;
    u32 countAlive() const;

    // ---- per-frame loops
    void updateGauges(Fixed32 step);
    bool fadeInAll(s32 steps);
    bool fadeOutAll(s32 steps);
    void setAlphaAll(s32 alpha, s32 shadowAlpha);
    // Model state 0 when `hide` is true, else 1.
    void requestModelStateAll(bool hide);
    void setModelStateAll(u8 value);
    bool allModelsSettled() const;
    void resetActions();
    BattleMonster* findChargedMonster(Fixed32 step);
    BattleMonster* findFlag18Monster() const;
    bool stepFlag18Timer(Fixed32 step);

    // ---- rewards
    void recordKill(const MonsterParameter* record);
    void computeRewards(bool doubleDrop);
    s32 getMoney() const { return m_money; }
    s16 getDroppedItem() const { return m_droppedItem; }
    const std::vector<KillEntry>& kills() const { return m_kills; }

    // Deletes the slot monsters, then as `reset`.
    void clear();

private:
    void place(BattleMonster& m, const MonsterParameter& record, const MonsterPartyRecord::Slot& entry, s32 index,
               BattleCharacterManager* manager);
    void linkArms();

    mutable BattleMonster m_default;
    BattleMonster* m_slots[kSlotCount] = {};
    // Monsters an `addMonster` replaced; freed with the party's monsters, since other lists
    // of the battle may still point at them.
    std::vector<std::unique_ptr<BattleMonster>> m_retired;
    Fixed32 m_flag18Timer = 0;
    s16 m_droppedItem = -1;
    s32 m_money = 0;
    s32 m_exp = 0;
    std::vector<KillEntry> m_kills;
};

// Formation facing (degrees, 20.12) as a 16-bit angle, to the nearest step.
u16 FacingToAngle(Fixed32 degrees);

}  // namespace btl
