// A party member in battle: the fighter over a party record of the game state. Its condition
// set and MP are the record's own (a change in battle is a change of the saved state at
// once); HP is copied in at set-up. The member's own rules are here: its gauge and opening
// gauge, the conditions it takes from HP and equipment, its automatic reaction, cover,
// which items and magic it may use, and the hand item it may change to during the battle.
// Models, motions and forms go through the fighter model interface.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "user/rules/battle/fighter/battle_character.h"

struct WeaponRecord;

namespace common {
class AbilityIDList;
}
namespace pl {
class Player;
}

namespace btl {

class BattlePlayer : public virtual BaseBattleCharacter {
public:
    static constexpr u32 kHandCount = 2;
    static constexpr s32 kNoItem = -1;
    static constexpr Fixed32 kJumpTimeLimit = 0x78000;  // 120.0
    static constexpr s32 kPolygonHighlight = 2;
    // Items and abilities the rules name.
    static constexpr s32 kBerserkItem = 6015;
    static constexpr s32 kHandItemNeedingEquipment = 54;
    static constexpr s32 kNoAutoItem = 6902;
    static constexpr u32 kAbilityBasic = 1;
    static constexpr u32 kAbilityCoverNearDeath = 10;
    static constexpr u32 kAbilityAutoReaction = 15;
    static constexpr u32 kAbilityHalfMp = 81;
    static constexpr u32 kAbilitySureHit = 170;
    // Kind index of a weapon that does not count as one in the hands (arrows).
    static constexpr u32 kKindArrows = 8;
    static constexpr u32 kKindNone = 24;
    // Battle flags a member reads.
    static constexpr s32 kFlagGuardOrder = 5;
    static constexpr s32 kFlagAlternateForm = 39;
    static constexpr s32 kFlagSelectFlash = 41;
    static constexpr s32 kFlagEscapeHeld = 29;
    // The character whose battle rows the alternate form uses.
    static constexpr s32 kAlternateRowCharacter = 4;
    static constexpr s32 kFlagHpZero = 48;

    struct HandReservation {
        u8 reserved = 0;
        s16 itemId = kNoItem;
    };

    BattlePlayer();
    ~BattlePlayer() override = default;

    // ---- own operations
    // The per-battle reset: the base's, then the member's own fields.
    virtual void initialize();
    virtual s32 getCharacterId() const { return characterId; }
    // Which hands hold a weapon (arrows do not count): 0 right, 1 left, -2 both, -1 none;
    // -1 in the alternate form or as a frog.
    virtual s32 getWeaponHands() const;
    // The kind index (0-22, 24 none) that selects the weapon motions.
    virtual s32 getWeaponKind() const;
    // The first hand holding protection, else -1 (always -1 in the alternate form).
    virtual s32 getShieldHand() const;
    // The item id in that hand of the record's equipment (0 right, else left).
    virtual s32 getEquippedItem(u32 hand) const;
    // Whether the model carries condition mark effects (an NPC enemy carries none).
    virtual bool takesConditionEffect() const { return true; }

    // The weapon record in that hand; null in the alternate form, as a frog, or no weapon.
    const WeaponRecord* getHandWeaponRecord(u32 hand) const;
    // The item whose model the hand shows: a weapon other than arrows, or protection; -1
    // in the alternate form, as a frog, or otherwise.
    s32 getHandModelItem(u32 hand) const;
    void clearMarkerIndex() { markerIndex = -1; }
    void setMotionActionValue(s32 value) { motionActionValue = value; }
    // Asks for body-motion state 0-41; the motion step enters it on its next frame. The
    // running state asked for again goes on.
    void setMotionRequest(s32 state)
    {
        if (state == currentMotionState && requestedMotionState == state) return;
        requestedMotionState = state;
        motionDone = 0;
    }

    // ---- turn rules
    // The opening gauge of kind 0-3 (45.0-65.0 at random, 100.0, 0, 0).
    void initGauge(s32 openingKind);
    // Death and near death from HP.
    void updateHpConditions();
    // Condition 33 from equipment at set-up: true when set.
    bool updateEquipmentCondition();
    bool canCover(bool targetNearDeath, u16 targetId) const;
    bool canUseItem(s32 itemId) const;
    bool canUseItemNow(s32 itemId) const;
    s32 halveForAbility81(s32 value) const;
    void reserveHandItem(u32 hand, s32 itemId);
    void releaseHandReservations();
    void addJumpTime(Fixed32 step);
    const common::AbilityIDList* getSetAbilityList() const;
    // 0 absent, else 3 down (HP below 1), 1 fine (above a quarter), 8 critical.
    u32 getHpState() const;

    // ---- the base's operations a member answers itself
    bool fadeInStep(s32 steps) override;
    bool isBerserkFixed() const override;
    bool isModelLoading() const override { return displayState >= 1 && displayState <= 3; }
    bool fadeOutStep(s32 steps) override;
    const FixedVec3* getHomePosition() const override;
    s32 getCharacterIndex() const override { return partyPosition; }
    bool updateGauge(Fixed32 step) override;
    void hook9() override;
    BattlePlayer* asPlayer() override { return this; }
    s32 getActorTag() const override { return 0; }
    u32 hook14() const override { return pairAbility; }
    common::ConditionSet* getConditionSet() override;
    const FighterStats* getBaseStats() const override;
    const AttackBlock* getBaseAttackBlock() const override;
    const DefenceBlock* getBaseDefenceBlock() const override;
    const MagicBlock* getBaseMagicBlock() const override;
    void die() override;
    void refreshRecord() override;
    bool canAct() const override;
    u16 getHomeRotation() const override;
    u16 getRaceBits() const override { return 1; }
    s32 getAutoAbility() const override;
    void onModelLoaded() override;
    s32 getShownCondition() const override;
    s32 getConditionColourIndex(s32 condition) const override;
    s32 getCurrentMp() const override { return mp ? mp->current : 0; }
    s32 getMaxMp() const override { return mp ? mp->maximum : 0; }
    s32 hook52(const MagicRecord* spell) const override;
    bool hasSureHit() const override { return hasSetAbility(kAbilitySureHit); }
    bool hasSetAbility(u32 ability) const override;
    void onModelStateRequest() override;
    bool playStandbyMotion(s32 blend) override;
    void hook33() override;
    void applyPosition() override;
    void startMotion(s32 motion, bool loop, s32 blend) override;
    u8 recordLevel() const override;
    void onActionReset() override;
    // The chest joint raised by 8.0 on screen, 8 pixels to the left (x, y in out).
    bool getAttachPointScreenPos(FixedVec3* out) const override;
    // The point targeting aims at: home, at the height of the character row's first word.
    void hook44(FixedVec3* out) const override;
    // Down or near death: home at the row's third or second height; else the hit point.
    void getScreenPosition(s16* x, s16* y) const override;

    // ---- more anchor points the presentation reads (battle_player_anchors.cpp)
    // Above the chest at 20.0; above home while stopped or without the joint.
    FixedVec3 getOverheadPoint() const;
    void getOverheadScreenPoint(s16* x, s16* y) const;
    void getOverheadScreenPointLow(s16* x, s16* y) const;
    // Home moved 6.0 along the home facing.
    FixedVec3 getFrontPoint() const;
    u16 getSideAngle() const { return getHomeRotation(); }

    // ---- highlight and escape pose
    // The blink and hit flash end; unless the map is dark, the select flash starts (flag 41,
    // 3 times 2 frames lit and 2 dark).
    void startSelectFlash();
    // Flag 6 on; a member free to move takes its running-away pose.
    void startEscape();
    // Flag 6 off; a member free to move and in no other motion state returns to its pose.
    void cancelEscape();

    // ---- own fields
    u8 weaponShown[kHandCount] = {1, 1};
    Fixed32 jumpTimer = 0;
    u8 readyNotice = 0;
    u32 readyNoticeTime = 0;
    s32 characterId = -1;
    s16 partyPosition = -1;
    s32 currentMotionState = -1;
    s32 requestedMotionState = -1;
    s32 motionActionValue = 0;
    u16 coverTargetId = 0;
    s16 savedMotionId = -1;
    s16 savedMotionFrame = -1;
    s32 markerIndex = -1;
    pl::Player* partyData = nullptr;
    u32 readyFrames = 0;
    s32 conditionEffect = -1;
    u8 keepEffectsOnLoad = 0;
    s16 weaponMotionNumber = -1;
    HandReservation handReservations[kHandCount];
    u8 stoneShown = 0;
    // The body-motion state's progress and the values its states move by.
    u8 motionDone = 0;
    Fixed32 moveStep = 0;
    Fixed32 jumpReach = 0;
    u16 hopCounter = 0;
    // The height the float condition lifts the member to.
    Fixed32 floatHeight = 0;

private:
    bool isAlternateForm() const { return isBattleFlag(kFlagAlternateForm); }
    bool isFrogForm() const { return hasCondition(cond::kFrog); }
    const common::ConditionSet* conditionsOrNull() const;
    pl::Player* blockSource() const;
    // Word n (0-2) of the character row: an anchor height.
    Fixed32 rowHeight(u32 word) const;
    bool freeToPose() const;

    // The blocks last handed out, converted from the party record's.
    mutable FighterStats m_stats;
    mutable AttackBlock m_attack;
    mutable DefenceBlock m_defence;
    mutable MagicBlock m_magic;
    mutable FixedVec3 m_home{};
};

// The kind index of the item's record (kind 2-22 → 0-20, 29 → 21, 30 → 22, else 24), 24 for
// an id that is no weapon.
s32 WeaponKindIndexOf(s32 itemId);

}  // namespace btl
