// The battle character manager: every fighter of one battle, the five party members and the
// six monster slots, found by `BattleCharacterId`; the per-frame, set-up and end steps of both
// parties in a fixed order, and the loops over all fighters that the rules and the
// presentation need. One per battle, reachable through `instance`.
#pragma once

#include "platform/base/types.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/character/party_sides.h"
#include "user/rules/battle/formula/battle_calculation.h"

namespace btl {

class BattleCharacterManager : public FighterRoster, public FighterSideFinder {
public:
    static constexpr u32 kIdCount = kMaxFighterId + 1;
    static constexpr u32 kExperienceBoostAbility = 172;

    // A second manager is fatal "BCM is created.".
    BattleCharacterManager(PlayerPartySide& party, MonsterPartySide& monsters);
    ~BattleCharacterManager() override;
    BattleCharacterManager(const BattleCharacterManager&) = delete;
    BattleCharacterManager& operator=(const BattleCharacterManager&) = delete;

    // The running battle's manager, null outside one.
    static BattleCharacterManager* instance();

    PlayerPartySide& playerParty() const { return m_party; }
    MonsterPartySide& monsterParty() const { return m_monsters; }
    void setCountdownMarks(CountdownMarks* marks) { m_marks = marks; }

    // ---- look-ups
    // Null for a negative id; party slots first, then monster slots; present fighters only.
    BaseBattleCharacter* findCharacter(s32 id) const override;
    BaseBattleCharacter* partySlot(s32 slot) const override;
    BaseBattleCharacter* monsterSlot(s32 slot) const override;
    bool findSide(s16 id, s32* side) const override;
    // One of the five members or what a monster slot answers (the default monster counts).
    bool isFighter(const BaseBattleCharacter* fighter) const;
    u16 countFighters() const;
    // The lowest id 0-10 no present fighter holds; -1 when all are taken.
    s32 firstFreeId() const;
    bool isAnyModelLoading() const;
    bool hasReflectionTarget() const;
    bool allSettled() const;
    // The monsters' experience, times 1.5 with the set ability 172, shared among the
    // present members who can take it; 0 when none can.
    u32 experienceShare() const;
    // Present members whose party record can take experience.
    u32 countExperienceTakers() const;

    // ---- loops over the present fighters in id order
    void clearReserveAction0();
    void clearReserveActions();
    void resetResults();
    void refreshConditionColours();
    void endHighlights();
    void updateCountdownMarks();
    void startOpening(s32 openingKind);
    s32 openingKind() const { return m_openingKind; }
    void targetAllPartyMembers(BattleAction& action, bool includeDown) const;

    // ---- battle steps
    void setup(s32 openingKind);
    void preUpdate();
    void update();
    void end();

private:
    PlayerPartySide& m_party;
    MonsterPartySide& m_monsters;
    CountdownMarks* m_marks = nullptr;
    s32 m_openingKind = 0;
};

}  // namespace btl
