// The boss fought as three fighters over one model: a main body and two arms. Only the main
// body loads the model; the arms act, move and colour it through the main body. Which parts
// stand is shown by frames of the model's texture animation; the boss is defeated only when
// all three are down.
#pragma once

#include "user/rules/battle/monster/battle_monster.h"

namespace btl {

class BattleMotherHalbrickArm;

class BattleMotherHalbrick : public BattleMonster {
public:
    // The arm of this monster id is arm 1.
    static constexpr s32 kArm1MonsterId = 166;
    static constexpr u32 kLookAnimation = 3;
    static constexpr u32 kActionMotion = 203;
    static constexpr s32 kNoModelFrame = -1;

    s32 mbGetSpecialKind() const override { return kMainBodyKind; }
    bool mbCreateModel() override;
    void mbUpdateModel() override;
    void mbReleaseModel() override;
    bool mbIsActionMotionEnd() const override;
    void mbPlayActionMotion() override;

    // Some part holds condition 14, 17, 18, 20, 21 or 22.
    bool mbHasColourCondition() const;
    // The shared model's colour from the first such condition (14 first), main body first.
    void mbApplyColourCondition();

    bool allPartsDown() const;
    // The frame of the parts' look; the model is deleted when no part stands.
    void updatePartsLook();
    // The look frame of the standing parts (-1: none stands).
    s32 lookFrame() const;
    // The emission colour `mbApplyColourCondition` chose last (0 none).
    u16 appliedColour = 0;

    BattleMotherHalbrickArm* arm1 = nullptr;
    BattleMotherHalbrickArm* arm2 = nullptr;
    s32 shownFrame = 0;
};

class BattleMotherHalbrickArm : public BattleMonster {
public:
    static constexpr u32 kArm1Motion = 202;
    static constexpr u32 kArm2Motion = 201;

    s32 mbGetSpecialKind() const override { return kArmKind; }
    bool mbCreateModel() override;
    void mbUpdateModel() override;
    void mbReleaseModel() override;
    bool mbRevive() override;
    bool mbIsActionMotionEnd() const override;
    void mbPlayActionMotion() override;
    void mbPlayIdleMotion(s32 blendFrames) override;
    void refreshConditionColour() override {}
    bool getPosition(FixedVec3* out) const override;
    bool isMotionEnd() const override;
    s32 getMotionId() const override;
    void setAlpha(s32 percent) override;
    s32 getAlpha() const override;

    BattleMotherHalbrick* mainBody = nullptr;

private:
    u32 actionMotion() const { return getMonsterId() == BattleMotherHalbrick::kArm1MonsterId ? kArm1Motion : kArm2Motion; }
};

// Links the parts of a formation: the first main body, and every arm (arm 1 by its monster
// id). Arms without a main body stay unlinked and act on no model.
void linkArmParts(BattleMonster* const* monsters, u32 count);

// What the death handling does when a part falls: true when the fighter vanishes through the
// performer (a plain monster, or the last part of the boss); otherwise the parts' look only.
bool armPartsOnFall(BattleMonster& fallen);

}  // namespace btl
