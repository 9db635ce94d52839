// The boss with a body and a mist form: two models, switched by the mist actions. While in
// mist the fighter carries battle flag 30, shows the mist model and is aimed at higher up.
#pragma once

#include "user/rules/battle/monster/battle_monster.h"

namespace btl {

class BattleVellicor : public BattleMonster {
public:
    static constexpr s32 kMistFlag = 30;
    static constexpr Fixed32 kMistHeight = 10 * 4096;
    static constexpr Fixed32 kMistTargetHeight = 26 * 4096;
    static constexpr Fixed32 kHiddenShadowHeight = -100 * 4096;

    enum MistLoadState : s32 { kTexturesRequested = 9, kTexturesLoading = 10 };

    ~BattleVellicor() override;
    bool mbCreateModel() override;
    // One step of the load of both models.
    void mbUpdateModel() override;
    // The body, then the mist model (so that a frog or pig change leaves no mist behind).
    void mbReleaseModel() override;
    void mbApplyTransform() override;
    void hook44(FixedVec3* out) const override;
    void onModelStateRequest() override;
    void setHighlight(bool on) override;
    void setAlpha(s32 percent) override;
    void setShadowAlpha(s32 alpha) override;

    void toMist();
    void fromMist();
    // Where the mist model was last placed.
    FixedVec3 mistPosition{};

    s32 mistModel = -1;

private:
    void createModels(bool async);
    void applyTextures(bool async);
};

}  // namespace btl
