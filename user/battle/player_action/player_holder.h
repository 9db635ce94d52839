// The party's performer of actions: for a party member's action it waits for the action's
// resources, runs the action-name presentation, then the behaviour registered for the
// action id or the action id's own handler (money offer, magic, summon, items, steal, leap
// and landing, guard, throw, formation, charge), and finishes the playback's step.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/player_action/action_performance.h"
#include "user/battle/player_action/player_action_world.h"
#include "user/battle/player_action/player_behaviors.h"
#include "user/battle/player_action/summon_stage.h"
#include "user/battle/playback/playback_services.h"

namespace btl {

class BattlePlayer;

// One object serves every party action in turn, so whatever an action leaves in the fields is
// still there when the next one starts, unless `start` or `reset` clears it.
class BattlePlayerBehavior final : public SideBehavior {
public:
    // The outer phase of an action. It is separate from the playback's state number, which the
    // handlers advance with `setPlaybackState` once this has reached kRunning.
    enum State : u32 { kPrepare = 0, kPresenting = 1, kRunning = 2 };
    // Size of the behaviour table: ids 0 to 129 have a row, and a new action id must stay below
    // this.
    static constexpr s32 kActionCount = 130;
    static constexpr u32 kStealStarted = 0x8;

    // Action ids with their own handler.
    enum Action : s32 {
        // The one handler that runs with a null actor.
        kMoneyOffer = 2,
        kMagic = 4,
        // Takes the same path as the other magic ids, but `releaseWeapons` also zeroes its actor's
        // base wait.
        kMagicDouble = 5,
        kSummon = 6,
        kItem = 7,
        kSteal = 8,
        kLeap = 16,
        kLanding = 17,
        kGuard = 18,
        kMagicWide = 20,
        kThrow = 22,
        kFormation = 26,
        kCharge = 40,
        kPairMagic = 41,
        kMagicOther = 77,
        // Shares the item handler with id 7, though `releaseWeapons` hides weapons for 7 and not
        // for this id.
        kItemOther = 125,
    };

    // Messages the handlers show.
    static constexpr s32 kMessageOffer = 70193;
    static constexpr s32 kMessagePaid = 146;
    static constexpr s32 kMessageStealMissed = 70215;
    static constexpr s32 kMessageStealNothing = 143;
    static constexpr s32 kMessageStolen = 70217;
    static constexpr s32 kMessageBlocked = 70189;
    static constexpr s32 kMessageMagicBlocked = 70205;
    static constexpr s32 kMessageSilenced = 70198;
    static constexpr s32 kMessageSealed = 70222;
    static constexpr s32 kMessageItemBlocked = 70542;
    static constexpr s32 kMessageItemSealed = 126;
    static constexpr s32 kMessageNotCharged = 70000;
    // Fixed-point with 4096 as 1.0, so this is 50.0, stored as 204800.
    static constexpr Fixed32 kLandingHeight = 50 * 4096;
    static constexpr Fixed32 kLandingApproach = 5 * 4096;

    BattlePlayerBehavior(PlayerActionWorld& world, SummonStage* summon, BGMControl* bgm);

    void reset() override;
    void start(BattleBehavior& playback) override;
    void update(BattleBehavior& playback) override;

    // False means call again next frame; true means the playback has already moved to `state`.
    bool waitForLoads(BattleBehavior& playback, s32 state);
    void releaseWeapons(BattleBehavior& playback);
    void startCommandEffect(BattleBehavior& playback, s32 state, u32 anchor);

    // Null means that no behaviour is registered, not an error: -1 and 130 fail the range test,
    // while 4 is in range but has an empty row because its handler does the work.
    PlayerActionBehaviorBase* behavior(s32 actionId) const
    {
        return actionId >= 0 && actionId < kActionCount ? m_behaviors[actionId] : nullptr;
    }
    ActionPerformance& performance() { return m_performance; }
    // Lent out, not handed over: the holder keeps ownership, and the result is null while there is
    // no cast.
    SummonCast* cast() const { return m_cast.get(); }

    u32 state = kPrepare;
    // Frame count shared by the handlers' waits; `waitForLoads` and `blocked` restart it at 0, but
    // `start` does not.
    s32 counter = 0;
    u32 stealFlags = 0;
    // Borrowed from the battle and looked up anew by each `start`; null when the action has no
    // actor.
    BattlePlayer* actor = nullptr;
    s32 reserved = 0;
    // The initial -1 lies outside the table and matches no handler, so nothing runs before the
    // first `start`.
    s32 actionId = -1;

private:
    void startHandler(BattleBehavior& playback);
    void updateHandler(BattleBehavior& playback);
    bool frogStops(BattleBehavior& playback);
    void blocked(BattleBehavior& playback, s32 message);
    bool blockedWait(BattleBehavior& playback, s32 frames);
    void showBothWeapons(BattleBehavior& playback);

    void startMoneyOffer(BattleBehavior& playback);
    void updateMoneyOffer(BattleBehavior& playback);
    void startMagic(BattleBehavior& playback);
    void updateMagic(BattleBehavior& playback);
    void startItem(BattleBehavior& playback);
    void updateItem(BattleBehavior& playback);
    void startSteal(BattleBehavior& playback);
    void updateSteal(BattleBehavior& playback);
    void startThrow(BattleBehavior& playback);
    void updateThrow(BattleBehavior& playback);
    void startLeap(BattleBehavior& playback);
    void updateLeap(BattleBehavior& playback);
    void startLanding(BattleBehavior& playback);
    void updateLanding(BattleBehavior& playback);
    void startGuard(BattleBehavior& playback);
    void updateGuard(BattleBehavior& playback);
    void startFormation(BattleBehavior& playback);
    void updateFormation(BattleBehavior& playback);
    void startCharge(BattleBehavior& playback);
    void updateCharge(BattleBehavior& playback);
    void checkCastEffect(BattleBehavior& playback);
    void startSummon(BattleBehavior& playback);
    void updateSummon(BattleBehavior& playback);

    PlayerActionWorld& m_world;
    // Not owned; the stage must live as long as the holder uses it.
    SummonStage* m_summon;
    ActionPerformance m_performance;
    std::unique_ptr<SummonCast> m_cast;
    // Begins as the ability of the actor's current action, or 0 without an actor.
    // `startCommandEffect` picks the casting package and spell type by it, so a replacement has to
    // be made before that call.
    u32 m_parameter = 0;  // the action parameter some handlers replace
    // Cleared by every `start` that is not refused, so one guard's progress does not carry into
    // the next.
    bool m_guardStarted = false;
    bool m_refused = false;  // the actor could not act: the next frame ends the action

    PABNormalAttack m_attack;
    PABExamine m_examine;
    PABLoadOnly m_rollUp;
    PABPrayer m_prayer;
    PABPrtendToCry m_cry;
    PABBluff m_bluff;
    PABEndure m_endure;
    PABKick m_kick;
    PABMentalWave m_wave;
    PABMentalWaveRecover m_waveRecover;
    PABShowSennet m_show;
    PABBindCancel m_bindCancel;
    PABLoadOnly m_remodel;
    PABLoadOnly m_attract;  // has no row: no action reaches it
    // Points at the behaviour members of this same object, so a copied or moved holder would keep
    // rows aimed at the old one. Ids the constructor does not fill stay null.
    PlayerActionBehaviorBase* m_behaviors[kActionCount] = {};
};

}  // namespace btl
