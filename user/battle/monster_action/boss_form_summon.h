// A summoner calls a monster: its summon record (battle parameters) names up to five
// candidates, an effect and a sound, and which entry of the current formation row gives the
// newcomer's place. Behind a white fade one candidate, drawn at random, joins the party in the
// first free slot; with every slot taken, no candidate, or a placement index outside the
// row's six entries, nobody joins and the behaviour goes on.
#pragma once

#include "user/battle/monster_action/boss_behavior_base.h"
#include "user/battle/monster_action/boss_form_records.h"

namespace btl {

class MABEnemySummon final : public BossBehaviorBase {
public:
    static constexpr const char* kSrc = "user/battle/behavior/monster_action_behavior";
    static constexpr s32 kNoRecordLine = 899;
    // The summoner that does not count its calls in counter slot 0.
    static constexpr s32 kUncounted = 180;
    static constexpr s32 kNameFrames = 24;
    static constexpr s16 kReleasedPackage = 267;
    enum State : s32 { kLoading = 0, kName = 1, kFading = 2 };

    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

    SummonRecord summon;
    s32 effect = -1;

private:
    void callMonster();
};

}  // namespace btl
