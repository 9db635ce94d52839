// The chain of four bosses that replace one another: behind a fade the first present monster
// leaves and the next monster of the chain takes its place (197 -> 199; 199 or 225 -> 200;
// 200 or 226 -> 198). A first monster outside the chain, or none, ends the behaviour at once
// with the screen still white.
#pragma once

#include "user/battle/monster_action/boss_behavior_base.h"
#include "user/battle/monster_action/boss_form_records.h"

namespace btl {

class MABChangeBigFour final : public BossBehaviorBase {
public:
    struct Link {
        s32 from[2];
        MonsterPlacement next;
        bool dropsBodyEffect;  // the water-form class leaves its body effect
    };
    static constexpr s32 kSoundGroup = 114;
    static constexpr s32 kSound = 3;
    static constexpr s32 kLast = 198;  // the last of the chain takes no battle flag 12
    static constexpr s32 kFlagNew = 12;
    static constexpr Fixed32 kUnit = 4096;
    static constexpr Link kLinks[3] = {
        {{197, 197}, {199, 0, {-12 * kUnit, 0, -25 * kUnit}, 30 * kUnit}, false},
        {{199, 225}, {200, 0, {-12 * kUnit, 0, 20 * kUnit}, 30 * kUnit}, true},
        {{200, 226}, {198, 0, {-12 * kUnit, 0, 18 * kUnit}, 40 * kUnit}, false},
    };

    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;
    // The link of the chain that follows a monster id; null outside the chain.
    static const Link* linkFrom(s32 monsterId);

private:
    // The old monster leaves, the next comes; false when the behaviour ends here.
    bool replaceFirst(BattleBehavior& playback);
};

}  // namespace btl
