// The fighter of every enemy: the values it takes from its monster record, its own
// active-time gauge and opening gauge, revival, and the monster reference marks of a
// defeat. The model steps go through the model operations a presentation installs
// (monster_model_ops.h); the monster keeps only the load state.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "user/common/condition/condition_set.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/state/battle/cur_max_value.h"

struct MonsterParameter;

namespace btl {

class BattleMonster : public virtual BaseBattleCharacter {
public:
    // Load state of the model (`displayState`).
    // (0 no model and 4 ready are the base's kNoModel and kModelReady.)
    enum ModelState : s32 {
        kRequested = 5,
        kLoadingModel = 6,
        kModelLoaded = 7,
        kLoadingMotion = 8,
    };
    enum SpecialKind : s32 { kPlainKind = 0, kMainBodyKind = 5, kArmKind = 6, kExpressionKind = 7 };

    static constexpr s16 kDefaultIdleMotion = 101;
    static constexpr u32 kActionMotion = 201;
    static constexpr u16 kEmissionWhite = 0x7FFF;
    static constexpr s32 kShadowType = 1;
    static constexpr Fixed32 kShadowHeight = 2048;
    static constexpr s32 kShadowAlpha = 31;
    static constexpr s32 kBattlePartId = 8;
    // Bit 1 of the encounter's flags: its monsters enter the monster reference.
    static constexpr u16 kPartyFlagReference = 2;
    // State bit of the reference entry that marks a defeat seen in battle.
    static constexpr u32 kDefeatBit = 2;

    BattleMonster();
    ~BattleMonster() override;

    // ---- own operations, in slot order
    virtual void mbInitialize();
    virtual void mbUpdateModel();
    virtual s32 mbGetSpecialKind() const { return kPlainKind; }
    // Takes the record (kept, not copied: the master data outlive the monster).
    virtual void mbSetup(const MonsterParameter* newRecord);
    virtual bool mbCreateModel();
    // Starts the load: true when there was no model, false while one loads or is ready.
    virtual bool mbRequestModel();
    virtual void mbReleaseModel();
    // False at once for a monster with HP above 0.
    virtual bool mbRevive();
    // Home position, home facing (y) and the display record's scale on the model.
    virtual void mbApplyTransform();
    virtual bool mbIsActionMotionEnd() const;
    virtual void mbPlayActionMotion();
    // Loops the idle motion when the model has it and is not playing it already.
    virtual void mbPlayIdleMotion(s32 blendFrames);
    virtual void mbRecordDefeat();
    // The AI record of the monster id; null when there is none.
    virtual const u8* mbGetAiRecord() const;
    virtual s32 mbGetDefaultActionList() const;
    virtual Fixed32 mbGetGaugeRate() const { return gaugeRate; }
    // "m%03d_00"; the texture "m%03d_00" or "m%03d_00_%02d" with a texture variant; "b_m%03d".
    virtual void mbGetTextureName(char* out, std::size_t size) const;
    virtual void mbGetModelName(char* out, std::size_t size) const;
    virtual void mbGetMotionName(char* out, std::size_t size) const;

    // ---- the base's operations a monster answers itself
    s32 getMonsterId() const override;
    bool fadeInStep(s32 steps) override;
    bool isModelLoading() const override { return displayState != kNoModel && displayState != kModelReady; }
    bool fadeOutStep(s32 steps) override;
    const FixedVec3* getHomePosition() const override { return &homePosition; }
    bool updateGauge(Fixed32 step) override;
    void hook9() override;
    bool hook10() override { return isDefeatRecorded(); }
    BattleMonster* asMonster() override { return this; }
    s32 getActorTag() const override { return 1; }
    common::ConditionSet* getConditionSet() override { return &conditions; }
    const FighterStats* getBaseStats() const override { return record ? &baseStats : nullptr; }
    const AttackBlock* getBaseAttackBlock() const override { return record ? &baseAttackBlock : nullptr; }
    const DefenceBlock* getBaseDefenceBlock() const override { return record ? &baseDefenceBlock : nullptr; }
    const MagicBlock* getBaseMagicBlock() const override { return record ? &baseMagicBlock : nullptr; }
    bool canAct() const override;
    u16 getHomeRotation() const override { return homeAngle; }
    u16 getRaceBits() const override;
    void onModelLoaded() override { mbUpdateModel(); }
    s32 getShownCondition() const override;
    s32 getConditionColourIndex(s32 condition) const override;
    // The monster's own MP pair, filled from the record's MP when it takes a record.
    s32 getCurrentMp() const override;
    s32 getMaxMp() const override;
    CurMaxValue* getMpPair() override { return &ownMp; }
    void onModelStateRequest() override;
    u8 recordLevel() const override;
    bool playStandbyMotion(s32 kind) override;
    bool toFrog(s32 force) override;
    bool toPig(s32 force) override;
    // The target point: the home position plus the display record's offset.
    void hook44(FixedVec3* out) const override;
    const MonsterParameter* monsterRecord() const override { return record; }
    // Leg models the fighter still holds: none but for the many-legged boss.
    virtual u32 remainingLegs() const { return 0; }

    // ---- non-virtual
    // The opening gauge of kind 0-3: 45.0-65.0 at random, 0, 100.0, 100.0.
    void initGauge(s32 openingKind);
    // State bit 2 of the reference entry of the monster id (or of the id it shares).
    bool isDefeatRecorded() const;
    // One of the steal entries holds an item (id 0 or more).
    bool hasStealItem() const;
    s32 getCharacterIndex() const override { return modelIndex; }
    // 1 shown, 0 hidden: applied at once to a ready model, else when the load ends.
    void showModel(u8 shown);
    // The mini form: half the display record's scale, when the condition table allows it.
    void toMini();
    // Ends the frog, pig or mini form the current action cures.
    void applyPendingCures();

    Fixed32 gaugeRate = 0;
    u16 homeAngle = 0;
    s32 partyIndex = 0;
    FixedVec3 homePosition{};
    CurMaxValue ownMp{0, 0};
    common::ConditionSet conditions;
    const MonsterParameter* record = nullptr;
    s16 turnIndex = 0;
    s16 lastTurnCondition = -1;
    s16 idleMotionId = kDefaultIdleMotion;
    FighterStats baseStats{};
    DefenceBlock baseDefenceBlock{};
    MagicBlock baseMagicBlock{};
    AttackBlock baseAttackBlock{};

private:
    // The frog or pig form: a new model under the form's names.
    bool changeForm(s32 condition, bool force);
    // The display record's scale and shadow scale (step 2 of the transform).
    void applyScale();
    s16 modelNumber() const;
    s16 textureVariant() const;
};

// The monster reference entry a monster id reads its defeat mark from (six ids share one).
s32 MonsterReferenceIdOf(s32 monsterId);

}  // namespace btl
