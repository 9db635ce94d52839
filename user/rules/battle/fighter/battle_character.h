// The common state of every fighter in a battle (party members, monsters and the fighters
// shaped like them): identity, HP and MP, the parameters after condition modifiers, the
// active-time gauge and action wait, the 64 battle flags, the condition timers, the action
// records and the results of the last hit, reservations of effects and items, and the link
// to the fighter's model. The virtual operations are the interface through which the battle
// reaches a fighter without knowing its class; the derived classes replace what they need.
//
// The fighter does not own its model (the character manager does), its MP (its owner's
// data does) or the effects it reserved (the battle effect manager does).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "user/state/battle/cur_max_value.h"
#include "user/common/condition/condition_set.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/fighter/fighter_blocks.h"

struct MagicRecord;
struct ConsumableRecord;
struct MonsterParameter;
struct FixedMatrix43;

namespace ds::sys3d {
class CModel;
}

namespace btl {

class BattlePlayer;
class BattleMonster;
class BaseBattleCharacter;

// The on/off highlight of the hit flash.
struct FlashSequence {
    enum State : s32 { kFinished = 0, kLit = 1, kDark = 2 };

    u8 repeats = 0;
    s16 onFrames = 0;
    s16 offFrames = 0;  // kept; both states wait for the on frames
    u8 cyclesDone = 0;
    u16 counter = 0;
    s32 state = kFinished;

    // Stores the values, turns the highlight on, state lit, one cycle done.
    void start(BaseBattleCharacter& fighter, u8 repeatCount, s16 on, s16 off);
    void stop(BaseBattleCharacter& fighter);
    // One frame; true when finished.
    bool step(BaseBattleCharacter& fighter);
};

class BaseBattleCharacter {
public:
    enum Side : s32 { kSideNone = -1, kSideParty = 0, kSideMonster = 1 };
    enum ActionState : s32 {
        kGaugeFilling = 0,
        kAwaitingCommand = 1,
        kWaiting = 2,
        kReady = 3,
        kActing = 4,
        kPairWait = 5,
    };
    enum DisplayState : s32 { kNoModel = 0, kPlacingModel = 1, kModelReady = 4 };

    static constexpr Fixed32 kGaugeFull = 100 * 4096;
    static constexpr s32 kHpLimit = 999999;
    static constexpr s32 kPartyHpLimit = 9999;
    static constexpr s32 kGaugeRawLimit = 999999;
    static constexpr Fixed32 kPairWaitTime = 150 * 4096;
    static constexpr Fixed32 kEventModeWait = 100 * 4096;
    static constexpr Fixed32 kPetrifyTime = 300 * 4096;
    static constexpr Fixed32 kPoisonPeriod = 245759;    // a tick once the timer passes 60.0
    static constexpr Fixed32 kSpecialPeriod = 61439;    // a tick once the timer passes 15.0
    static constexpr u32 kReservationCount = 13;
    static constexpr u32 kReservedItemCount = 2;
    static constexpr u32 kVariableCount = 5;
    static constexpr u32 kResultCount = 2;
    static constexpr s32 kResetPartId = 14;             // resetAction leaves the queues alone there
    static constexpr s32 kDamageLimit = 9999;
    static constexpr s32 kDamageLimitBroken = 99999;
    static constexpr u16 kConditionColours[7] = {0x7FFF, 0x3DFF, 0x3DEF, 0x3EBF, 0x3FEF, 0x7FFF, 0x7DEF};

    struct ReservedItem {
        s16 itemId = -1;  // -1 free
        u8 count = 0;
    };

    BaseBattleCharacter();
    BaseBattleCharacter(const BaseBattleCharacter&) = delete;
    BaseBattleCharacter& operator=(const BaseBattleCharacter&) = delete;

    // ---- virtual operations, in slot order
    virtual s32 getMonsterId() const { return -1; }
    // Raises alpha by 100/steps percent (shadow 31/steps); true when opaque.
    virtual bool fadeInStep(s32 steps) = 0;
    virtual bool isBerserkFixed() const { return false; }
    virtual bool getAttachPointScreenPos(FixedVec3* out) const { return false; }
    virtual bool isModelLoading() const = 0;
    virtual bool fadeOutStep(s32 steps) { return false; }
    virtual const FixedVec3* getHomePosition() const { return nullptr; }
    virtual s32 getCharacterIndex() const { return -1; }
    virtual bool updateGauge(Fixed32 step) { return false; }
    // The opening gauge.
    virtual void hook9() = 0;
    virtual bool hook10() { return true; }
    virtual BattlePlayer* asPlayer() { return nullptr; }
    virtual BattleMonster* asMonster() { return nullptr; }
    virtual s32 getActorTag() const { return 3; }
    virtual u32 hook14() const { return 0; }
    virtual ~BaseBattleCharacter() = default;
    virtual bool playStandbyMotion(s32 kind) { return true; }
    // Through the installed forms (fighter_services.h); false without them.
    virtual bool toFrog(s32 mode);
    virtual bool toPig(s32 mode);
    // Runs the condition timers and the hold down by one frame's step.
    virtual void updateTimers(Fixed32 step);
    virtual common::ConditionSet* getConditionSet() { return nullptr; }
    virtual const FighterStats* getBaseStats() const { return nullptr; }
    virtual const AttackBlock* getBaseAttackBlock() const { return nullptr; }
    virtual const DefenceBlock* getBaseDefenceBlock() const { return nullptr; }
    virtual const MagicBlock* getBaseMagicBlock() const { return nullptr; }
    virtual void die();
    virtual void refreshConditionColour();
    virtual void refreshRecord() {}
    virtual bool canAct() const { return true; }
    virtual bool hook29() const { return true; }
    virtual void setShadowAlpha(s32 percent);
    virtual void setPosition(const FixedVec3& position);
    virtual void setRotation(s32 x, s32 y, s32 z);
    // A party member plays its hit reaction.
    virtual void hook33() {}
    virtual bool getPosition(FixedVec3* out) const;
    virtual bool isMotionEnd() const;
    virtual void startMotion(s32 motion, bool loop, s32 blend);
    virtual s32 getMotionId() const;
    virtual void applyModelState();
    virtual void setAlpha(s32 percent);
    virtual s32 getAlpha() const;
    virtual u16 getHomeRotation() const { return 0; }
    virtual u16 getRaceBits() const { return 0; }
    virtual s32 getAutoAbility() const { return 0; }
    // The point that targeting aims at.
    virtual void hook44(FixedVec3* out) const {}
    virtual void getScreenPosition(s16* x, s16* y) const;
    virtual void onModelLoaded() = 0;
    virtual void applyPosition();
    virtual s32 getShownCondition() const = 0;
    virtual s32 getConditionColourIndex(s32 condition) const = 0;
    virtual s32 getCurrentMp() const { return 0; }
    virtual s32 getMaxMp() const { return 0; }
    // The MP pair that getCurrentMp and getMaxMp answer (null when the fighter has none):
    // what a re-form refills and a transfer empties.
    virtual CurMaxValue* getMpPair() { return mp; }
    // A party member's MP cost of the spell.
    virtual s32 hook52(const MagicRecord* spell) const { return 0; }
    virtual bool hasSureHit() const { return false; }
    virtual bool hasSetAbility(u32 ability) const { return false; }
    virtual s32 getRow() const { return row; }
    // Applies pendingModelState to the model.
    virtual void onModelStateRequest() = 0;
    virtual void setHighlight(bool on);

    // ---- what the derived classes add to the shared steps (not part of the slot list)
    // The record level (the monster record's, or the character record's first byte).
    virtual u8 recordLevel() const { return 0; }
    // The monster record of a monster; null for others.
    virtual const MonsterParameter* monsterRecord() const { return nullptr; }
    // A party member drops its weapon motions and pending motion request.
    virtual void onActionReset() {}
    // A party member refreshes its condition mark and party-side state after a hit.
    virtual void afterResultsApplied() {}
    // What an examined monster does besides being looked at (nothing unless a class says).
    virtual void onExamined() {}

    // ---- lifecycle
    // The state before the fighter is placed in a battle (see the fields below).
    void initialize();

    // ---- identity
    void setId(s32 newId);
    s16 getId() const { return id; }
    s32 getSide() const { return side; }
    bool isPartyMember() const { return side == kSideParty; }
    bool isMonster() const { return side == kSideMonster; }
    s32 getModelIndex() const { return modelIndex; }
    void deactivate() { active = 0; }
    bool isModelSettled() const { return displayState == kNoModel || displayState == kModelReady; }
    bool isModelReady(s32 index) const;

    // ---- HP and MP
    // HP with its maximum recomputed from the conditions.
    CurMaxValue* getHp();
    void setHpPair(const CurMaxValue& value);
    void setHpAll(s32 value);
    void loseHp(s32 n);
    void loseMp(s32 n);

    // ---- gauge and wait
    void setGauge(Fixed32 value);
    void setGaugeRaw(Fixed32 value);
    void setWaitProgress(Fixed32 value) { waitProgress = value < 0 ? 0 : value; }
    bool isGaugeFull() const { return gauge == kGaugeFull; }
    bool isWaitOver() const { return calcActionWait() <= waitProgress; }
    Fixed32 calcGaugeStep(Fixed32 step) const;
    Fixed32 calcActionWait() const;
    void commitCommand();
    void joinPairPartner(BaseBattleCharacter* partner);
    void cancelPairPartner();
    void resetAction();
    void startGaugeFill(s32 frames);
    bool stepGaugeFill();
    void setPairAbility(u32 value) { pairAbility = value; }

    // ---- flags
    bool isBattleFlag(s32 n) const;
    void setBattleFlag(s32 n);
    void clearBattleFlag(s32 n);
    void clearAllBattleFlags();
    void resetActionFlags();

    // ---- conditions and timers
    bool hasCondition(s32 c) const;
    bool isFrozen() const;
    void updateConditions();
    bool tickPoison(Fixed32 step);
    void tickDrain(Fixed32 step);
    void tickCountdown(Fixed32 step);
    void tickPetrify(Fixed32 step);
    bool tickSpecialTimer(Fixed32 step);
    void rollStopMark();
    bool isTimeRunning(u32 mask) const;
    void setConditionTimer(s32 c, u32 ability);

    // ---- actions, targets and results
    BattleAction* getAction(u32 i);
    ActionResult* getResult(u32 i);
    void setTargetedBy(u32 slot, s32 targetId) { currentAction.setTarget(slot, targetId); }
    void clearCurrentTargets() { currentAction.clearTargets(); }
    bool hasCurrentTarget() const { return !currentAction.hasNoTarget(); }
    s32 countCurrentTargets() const { return currentAction.countTargets(); }
    bool isTargetedBy(s32 targetId) const { return currentAction.hasTarget(targetId); }
    u32 addSelfAsTarget();
    // True when the fighter died.
    bool applyActionResult();
    void applySelfDamage();
    void rollNearDeathHp();

    // ---- reservations of effects
    void setReserve(u32 slot, s32 handle);
    s32 findFreeReserve() const;
    void clearReservations();
    void pruneReservations();
    bool isEffectDone() const;

    // ---- reserved items
    void reserveItem(s16 item, s32 n);
    void cancelItemReserve(s16 item, s32 n);
    bool consumeReservedItem(s16 item, s32 n);
    void releaseReservedItems();

    // ---- character variables
    void setCharacterVariable(u32 index, s32 value);
    s32 getCharacterVariable(u32 index) const;

    // ---- model forwarding
    ds::sys3d::CModel* getModel();
    void getMatrix(FixedMatrix43* out) const;
    bool getJointMatrix(const char* joint, FixedMatrix43* out, bool recompute);
    Fixed32 getMotionFrame() const;
    void getRotation(s32* x, s32* y, s32* z) const;
    s32 getShadowAlpha() const;
    void setShadowAlphaRaw(s32 alpha);
    void setShadowScale(const FixedVec3& scale);
    void setAlphaRaw(s32 alpha);
    void setMotionSpeed(Fixed32 speed);

    // ---- angle and points
    void setAngle(s32 a) { angle = static_cast<u32>(a < 0 ? a + 65536 : a); }
    u32 getAngle() const { return angle; }
    // Where numbers and effects appear on the fighter, moved toward the camera.
    void getHitPoint(FixedVec3* out, bool jitter) const;

    // ---- visuals
    FixedVec3 floatAdjust(const FixedVec3& p) const;
    void updateVisuals();
    void startBlink();
    void stopBlink();
    void startHitFlash();
    void stopHitFlash();
    void applyConditionColour();
    void requestModelState(u8 value);
    // The camera shake of abilities 115 and 4520 (the current ability), for the duration
    // their records give.
    void startAbilityShake();

    // ---- monster record tests (false unless an active monster)
    bool isImmuneMonster() const;
    bool evadesPhysical() const;
    bool hasMonsterFlag3() const;
    bool isScanRefused() const;
    bool isUndeadMonster() const;

    // ---- parameters after the condition modifiers (recomputed on every call)
    const FighterStats* getStats();
    const AttackBlock* getAttackBlock();
    const DefenceBlock* getDefenceBlock();
    const MagicBlock* getMagicBlock();
    u8 getLevel() const;
    s32 getDamageLimit() const;
    s32 capDamage(s32 amount) const;
    Fixed32 getChargeMultiplier() const;
    void raiseChargeLevel();
    bool isLowHp();
    bool canTargetFallen(const MagicRecord* magic, const ConsumableRecord* item) const;
    bool canTargetFallen(s32 itemId, s32 magicId) const;
    bool canTargetDead(s32 itemId, s32 magicId) const;
    bool canTargetStone(const BattleAction& action) const;

    // ---- fields, in the order the fighter keeps them
    Fixed32 gauge = 0;
    Fixed32 waitProgress = 0;
    s32 actionState = kGaugeFilling;
    s32 gaugeFillFrames = 0;
    Fixed32 gaugeFillStart = 0;
    s32 gaugeFillFrame = 0;
    Fixed32 poisonTimer = 0;
    CurMaxValue hp{0, 0};
    s32 baseMaxHp = 0;
    FixedVec3 position{};
    s32 displayState = kNoModel;
    s16 attackElementOverride = -1;
    Fixed32 pairWaitTime = 0;
    u32 pairAbility = 0;
    s32 holding = 0;
    Fixed32 conditionTimers[cond::kTimedCount] = {};
    ReservedItem reservedItems[kReservedItemCount];
    ActionResult results[kResultCount];
    u8 active = 0;
    u8 actionBlocked = 0;
    s16 id = kNoFighter;
    s32 side = kSideNone;
    s32 modelIndex = -1;
    u8 chargeLevel = 0;
    u32 battleFlags[2] = {};
    s32 reservations[kReservationCount];
    u32 angle = 0;
    u32 motionPhase = 0;
    u32 actionCounter = 0;
    common::ConditionSet actionConditions;
    // The fighter the current spell bounced to off this one (-1 for none, and at every action
    // start): that fighter takes the spell in this one's stead, so the presentation shows this
    // one's results there and examining this one examines that one.
    s32 reflectedTo = -1;
    u8 targetsFallenAlways = 0;
    CurMaxValue* mp = nullptr;
    FighterStats stats;
    AttackBlock attackBlock;
    DefenceBlock defenceBlock;
    MagicBlock magicBlock;
    s32 characterVariables[kVariableCount] = {};
    s32 selfDamage = 0;
    BattleAction currentAction;
    BattleAction actions[2];
    BattleAction reserveActions[2];
    Fixed32 holdTimer = 0;
    u8 imageCount = 0;
    u8 blinkFrames = 0;
    FlashSequence flash;
    s32 row = 0;
    Fixed32 countdown = 0;
    Fixed32 drainAccumulator = 0;
    s16 markedTargetId = kNoFighter;
    u8 pendingModelState = 1;
    u16 floatPhase = 0;
    u8 intellectBoost = 0;
    // The stance the idle motion takes (0 at ease, 1 ready), set by the action presentation.
    s32 waitBase = 0;

private:
    bool checkDeathAfterResult();
    void releasePairPartner();
    void clearRemovalMask(s32 condition);
    void endHold();
    void debugModelChange();
    void requestRemoval();
    bool lowHpOf(const CurMaxValue& value) const;
};

}  // namespace btl
