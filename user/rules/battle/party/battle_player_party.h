// The player side of one battle: the five party members as battle players, kept in place
// (slot i is party position i). Sets them up from the game's party at the start of a battle,
// lets a member join during one, runs every member's per-frame work in a fixed order and
// answers the party-wide questions of the battle (who is alive, who covers whom, who holds
// an ability).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "user/rules/battle/character/party_sides.h"
#include "user/rules/battle/player/battle_player.h"

namespace pl {
class Player;
}

namespace btl {

class BattlePlayerParty : public PlayerPartySide {
public:
    static constexpr Fixed32 kPartyTimerPeriod = 0x2d000;  // 45.0
    static constexpr s32 kFlagPartyTimer = 18;
    static constexpr s32 kFlagHighlight = 41;
    static constexpr s32 kPairWait = BaseBattleCharacter::kPairWait;
    static constexpr s32 kConditionTimers = 39;
    // The member order on screen, by party position.
    static constexpr s32 kDisplayOrder[kSlotCount] = {3, 1, 0, 2, 4};

    // Raises the saved cover count (at most 99); the battle installs it.
    using CoverCountHook = void (*)();

    BattlePlayerParty();
    BattlePlayerParty(const BattlePlayerParty&) = delete;
    BattlePlayerParty& operator=(const BattlePlayerParty&) = delete;

    // ---- the character manager's steps
    BaseBattleCharacter* member(u32 slot) const override;
    void resetMembers() override { reset(); }
    void fill(BattleCharacterManager& manager) override { setupFromParty(manager); }
    // Every present member's model built at once; the down ones lying at the last frame of
    // their fall, every one's condition marks and the condition state asked for.
    void buildAllModelsNow() override;
    void placeAll() override;
    void update() override;
    void releaseModels() override { releaseAll(true); }
    void reinitializeMembers() override { reset(); }
    bool canTakeExperience(const BaseBattleCharacter& member) const override;
    void removeStoneDisplay(BaseBattleCharacter& member) override;

    // ---- set-up
    // Every member's condition mark destroyed and the member initialised, party position =
    // slot, counts 0.
    void reset();
    void setupFromParty(BattleCharacterManager& manager);
    // A member joining during the battle; null when every slot is in use or the member's
    // model cannot be made now (the join is then undone).
    BattlePlayer* addPlayer(BattleCharacterManager& manager, pl::Player& player);
    void setRows();

    // ---- models of the whole party (each through the battle's player models)
    void createAllModels(bool async);
    // Every slot that has a model: released, its condition mark destroyed, and with
    // emptyHands both hand item models emptied.
    void releaseAll(bool emptyHands);
    void setAppearanceAll(s32 alpha, s32 shadow);
    void updateStoneLookAll();
    void applyModelStateAll();
    void requestModelStateAll(u8 value);
    // Each present member on the ground is shown and fades in by one of n steps; the answer
    // of the last of them (true when none).
    bool fadeInAll(s32 steps);
    // Each present member fades out by one step; the answer of the last (true when none).
    bool fadeOutAll(s32 steps);
    // The party layout id; every present member on the ground and not stopped goes home.
    void setFormation(s16 layout);
    // Ends a member's select flash at once.
    void endHighlight(BattlePlayer& member);

    // ---- per frame
    void updateGaugeAll(Fixed32 step);
    void countReadyFrames();
    void clearReadyFrames();
    void updateHeldAbilityConditions();
    bool tickPartyTimer(Fixed32 step);
    BattlePlayer* pollSpecialTimer(Fixed32 step);
    void matchPairPartners();

    // ---- queries
    // A slot of 5 or more is fatal "index over.".
    BattlePlayer* getPlayer(u32 index);
    static s32 getDisplayOrder(const BattlePlayer& member);
    u32 countAlive() const;
    u32 countStanding() const;
    u32 countWithFlag11() const;
    bool anyAlive() const { return countAlive() != 0; }
    bool anyWithAllFlag1() const;
    bool anyMovable() const;
    bool allSettled() const;
    s32 firstActive() const;
    s32 lastActive() const;
    s32 indexOfId(s32 id) const;
    BattlePlayer* findById(s32 id);
    BattlePlayer* findByCharacter(s32 characterId);
    BattlePlayer* findPairPartner(const BaseBattleCharacter* except);
    BattlePlayer* firstWithFlag18();
    bool anyHasAbility(u32 ability) const;
    bool canPose(const BattlePlayer& member) const;
    bool canPoseAtEnd(const BattlePlayer& member) const;

    // The member that takes a blow aimed at target, or null.
    BattlePlayer* chooseCover(BaseBattleCharacter* target);

    u8 memberCount() const { return m_memberCount; }
    u8 coverCounted() const { return m_coverCounted; }
    void setCoverCountHook(CoverCountHook hook) { m_coverHook = hook; }

private:
    bool present(u32 slot) const { return m_players[slot].active != 0; }
    void link(BattlePlayer& p, BattleCharacterManager& manager, pl::Player& member);

    Fixed32 m_partyTimer = 0;
    BattlePlayer m_players[kSlotCount];
    u8 m_memberCount = 0;
    u8 m_coverCounted = 0;
    CoverCountHook m_coverHook = nullptr;
};

}  // namespace btl
