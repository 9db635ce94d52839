// The boss drawn as a body and eight leg models. Legs are erased as its HP falls; the legs
// that remain set its speed and attack power (many legs fast and weak, few slow and strong)
// and are placed around the body from the placement table of their count.
#pragma once

#include "user/rules/battle/monster/battle_monster.h"

namespace btl {

class BattleBrumhold : public BattleMonster {
public:
    static constexpr u32 kLegCount = 8;
    static constexpr s32 kLegLoopMotion = 101;
    // Placement record (28 bytes) offsets.
    static constexpr u32 kPlaceMovesAt = 2;
    static constexpr u32 kPlaceOffsetAt = 4;
    static constexpr u32 kPlaceRotationAt = 16;

    BattleBrumhold();
    ~BattleBrumhold() override;

    // Load states after the motions: the texture variants asked for, then waited for.
    enum LegLoadState : s32 { kTexturesRequested = 9, kTexturesLoading = 10 };

    bool mbCreateModel() override;
    // One step of the load of the body and the eight legs.
    void mbUpdateModel() override;
    void mbReleaseModel() override;
    void mbPlayIdleMotion(s32 blendFrames) override;
    void mbPlayActionMotion() override;
    void mbApplyTransform() override;
    Fixed32 mbGetGaugeRate() const override;
    const AttackBlock* getBaseAttackBlock() const override;
    void setAlpha(s32 percent) override;
    void setShadowAlpha(s32 percent) override;
    void onModelStateRequest() override;
    void setHighlight(bool on) override;

    u32 countLegs() const;
    u32 remainingLegs() const override { return countLegs(); }
    // Places every present leg from the placement record of (leg count, slot); a leg
    // without a record keeps where it is.
    void placeLegs(const FixedVec3& position, const FixedVec3& scale);
    // The leg-erase action: legs from slot `keep` upward are deleted (keep at least 1).
    void eraseLegsFrom(u32 keep);
    // The leg count the erase keeps at that HP: HP × 10 / maximum − 1, within 1-8.
    static u32 legsForHp(s32 hp, s32 maxHp);

    static Fixed32 gaugeRateFor(u32 legs);
    static s32 attackFor(u32 legs);

    s32 legModels[kLegCount];
    // Legs erased in this battle stay erased when the models are built again (a form change).
    u32 legsKept = kLegCount;

private:
    s16 number() const;
    void createModels(bool async);
    void startLegLoops(s32 blend);
    void applyTextureVariants(bool async);
    void showAll(bool shown);

    mutable AttackBlock m_attack{};
};

}  // namespace btl
