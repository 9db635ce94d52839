#pragma once

#include "user/rules/battle/fighter/fighter_services.h"

namespace orvtest {

// Party members' models that do nothing: every step done at once, every own-model request
// granted, no chest joint. A test's double derives from it and overrides only the calls it
// records or scripts.
class QuietPlayerPresentation : public btl::PlayerPresentation {
public:
    bool onModelLoaded(btl::BattlePlayer&) override { return true; }
    void onModelStateRequest(btl::BattlePlayer&) override {}
    bool playStandbyMotion(btl::BattlePlayer&, s32) override { return true; }
    void hitReaction(btl::BattlePlayer&) override {}
    void applyPosition(btl::BattlePlayer&) override {}
    bool fadeInStep(btl::BattlePlayer&, s32) override { return true; }
    bool fadeOutStep(btl::BattlePlayer&, s32) override { return true; }
    void startMotion(btl::BattlePlayer&, s32, bool, s32) override {}
    void createModel(btl::BattlePlayer&, bool) override {}
    void buildModelNow(btl::BattlePlayer&, bool) override {}
    bool createOwnModelAsync(btl::BattlePlayer&, bool) override { return true; }
    void releaseModel(btl::BattlePlayer&) override {}
    void destroyConditionMark(btl::BattlePlayer&) override {}
    void refreshConditionMarks(btl::BattlePlayer&) override {}
    void followConditionMark(btl::BattlePlayer&) override {}
    void emptyHand(btl::BattlePlayer&, u32) override {}
    void updateHandItem(btl::BattlePlayer&, u32) override {}
    void moveHandItems(btl::BattlePlayer&, const FixedVec3&) override {}
    void setAppearance(btl::BattlePlayer&, s32, s32) override {}
    void updateStoneLook(btl::BattlePlayer&) override {}
    void stepMotion(btl::BattlePlayer&) override {}
    void shrinkToMini(btl::BattlePlayer&) override {}
    bool chestPoint(const btl::BattlePlayer&, FixedVec3*) const override { return false; }
};

} // namespace orvtest
