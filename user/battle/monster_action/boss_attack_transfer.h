// The transfer presentation the behaviour manager plays at the start of a turn for a fighter
// with a pending transfer: message 3070, then effect 296 by the position record of 70; on the
// 10th update after it each target of the giver's action rises with the HP share of the
// giver's MP (its own maximum HP × MP / MP maximum); once the effect and its sound are over
// the giver's MP is spent.
//
// A giver without MP (maximum 0) gives a share of 0. A target whose gift comes to 0 HP (a
// share of 0, or one too small for its maximum) is left as it is: no fallen fighter rises at
// 0 HP. The gift is made before the end is tested, so an effect that could not be made (or
// ends early) still leaves the targets raised. The giver's MP is its own pair (getMpPair):
// a monster gives its own MP, which a re-form refills, not its record's.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "user/battle/monster_action/monster_action_world.h"
#include "user/rules/battle/action/battle_action.h"

namespace btl {

class BaseBattleCharacter;
class BattleBehavior;

class TransferPerformance {
public:
    static constexpr s32 kMessage = 3070;
    static constexpr s16 kPackage = 296;
    static constexpr s32 kSoundGroup = 140;
    static constexpr s32 kSound = 3;
    static constexpr u32 kPositionRecord = 70;
    static constexpr s32 kMessageFrames = 40;
    static constexpr s32 kGiftUpdate = 10;
    static constexpr s32 kCondFallen = 9;
    static constexpr s32 kFlagGone = 48;
    static constexpr s32 kStandingMotion = 5;
    enum State : s32 { kEffect = 0, kShown = 1 };

    explicit TransferPerformance(MonsterActionWorld& world) : m_world(world) {}

    // Keeps the giver and a copy of its action; true.
    bool start(BattleBehavior& playback, BaseBattleCharacter& giver, const BattleAction& action);
    // True once the presentation is over.
    bool update(BattleBehavior& playback);

    // The giver's MP share in 20.12: (current << 12) / maximum, 0 for a maximum of 0 or below.
    static Fixed32 mpShare(s32 current, s32 maximum);
    // Maximum × share rounded toward zero, within 0..maximum.
    static s32 hpFromShare(s32 maximum, Fixed32 share);

    s32 state = kEffect;
    BattleAction record;
    s32 frameCount = 0;
    s32 effect = -1;
    BaseBattleCharacter* giver = nullptr;

private:
    void give(BattleBehavior& playback);
    MonsterActionWorld& m_world;
};

}  // namespace btl
