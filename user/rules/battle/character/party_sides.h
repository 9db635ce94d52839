// The two sides of a battle as the character manager holds them: the player party of five
// members kept in place, and the monster party of six slots (an empty slot answers with the
// party's built-in default monster). The battle's party classes implement these.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BaseBattleCharacter;
class BattleCharacterManager;

class PlayerPartySide {
public:
    static constexpr u32 kSlotCount = 5;

    virtual ~PlayerPartySide() = default;
    // The member of slot 0-4 (null when the slot holds none).
    virtual BaseBattleCharacter* member(u32 slot) const = 0;

    // ---- battle steps, in the order the character manager runs them
    // Each member's own initialize, its party position = its slot, the counts cleared.
    virtual void resetMembers() = 0;
    // Fills the members from the party data, ids taken with the manager's firstFreeId.
    virtual void fill(BattleCharacterManager& manager) = 0;
    virtual void buildAllModelsNow() = 0;
    // Every member at its home position.
    virtual void placeAll() = 0;
    // The per-frame update of the party.
    virtual void update() = 0;
    // Releases the members' hand item models and their models.
    virtual void releaseModels() = 0;
    // Re-initialises the members after the battle.
    virtual void reinitializeMembers() = 0;

    // ---- what the rules ask of a member
    // The member's party record can take experience.
    virtual bool canTakeExperience(const BaseBattleCharacter& member) const = 0;
    // Removes the stone display of a member.
    virtual void removeStoneDisplay(BaseBattleCharacter& member) = 0;
};

class MonsterPartySide {
public:
    static constexpr u32 kSlotCount = 6;

    virtual ~MonsterPartySide() = default;
    // The monster of slot 0-5, null when the slot is empty.
    virtual BaseBattleCharacter* monster(u32 slot) const = 0;
    // What an empty slot answers with.
    virtual BaseBattleCharacter* defaultMonster() const = 0;

    virtual void reset() = 0;
    // Sets the party up from the current encounter's monster-party record.
    virtual void setup(BattleCharacterManager& manager) = 0;
    virtual void reloadModels(bool async) = 0;
    virtual void applyTransforms() = 0;
    virtual void applyModelStates() = 0;
    virtual void updateFrame() = 0;
    // Some monster model is still loading.
    virtual bool isAnyModelLoading() const = 0;
    virtual void releaseModels() = 0;
    // Deletes every monster and empties the slots.
    virtual void deleteMonsters() = 0;
    // The default monster re-initialises; totals and kill bookkeeping are reset.
    virtual void resetAfterBattle() = 0;
    // The experience total of the fallen monsters.
    virtual u32 getExp() const = 0;
};

// The HUD's countdown mark of each fighter id.
class CountdownMarks {
public:
    virtual ~CountdownMarks() = default;
    virtual void setPosition(s32 id, s32 x, s32 y) = 0;
    virtual void setShown(s32 id, bool shown) = 0;
    virtual void setNumber(s32 id, s32 n) = 0;
};

}  // namespace btl
