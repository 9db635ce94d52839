// A party member's battle model: its creation (at once or over the loading steps 1 → 4), the
// appearance set when it is ready (joints, shadow, height, scale), the motion files it gets,
// fades, visibility, the standby motion and hit reactions, the motion states played through
// the motion actions, the condition mark and the stone look.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/battle/player_model/player_model_names.h"
#include "user/battle/player_model/player_model_services.h"
#include "user/battle/player_model/player_motion_rules.h"

namespace btl {

class BattlePlayer;

class PlayerModel {
public:
    // Loading states (the fighter's display state).
    enum LoadState : s32 { kNoModel = 0, kLoading = 1, kMotionsLoading = 2, kHandsLoading = 3, kReady = 4 };
    static constexpr u32 kMembers = 5;
    // Fighters of the monster side drawn as members (enemy players) follow the party's five,
    // one per monster slot.
    static constexpr u32 kEnemyMembers = 8;
    static constexpr u32 kModelOwners = kMembers + kEnemyMembers;
    static constexpr s32 kFullAlpha = 100;
    static constexpr s32 kFullShadow = 31;
    static constexpr Fixed32 kShadowHeight = 2048;
    static constexpr Fixed32 kFrogHeight = 2126;
    static constexpr Fixed32 kPigHeight = 2408;
    static constexpr Fixed32 kSmallForm = 3277;  // 0.8
    static constexpr s32 kShadowHeightDivisor = 30;
    // Battle flags.
    static constexpr s32 kFlagGuardA = 1, kFlagGuardB = 2, kFlagStanceA = 3, kFlagStanceB = 4;
    static constexpr s32 kFlagRunningAway = 6, kFlagMissed = 8, kFlagNoMark = 25, kFlag29 = 29;
    static constexpr s32 kFlagAirborne = 21, kFlagModelSet = 45, kFlagMotionsSet = 46;
    static constexpr s32 kFlagModelStatePending = 38, kFlagAlternate = 39, kFlagNoMark2 = 49;

    explicit PlayerModel(const PlayerModelServices& services) : m_s(services) {}

    static PlayerForm formOf(const BattlePlayer& p);

    // ---- creation and loading
    void createModel(BattlePlayer& p, bool async);
    bool createOwnModelAsync(BattlePlayer& p, bool keepEffects);
    void buildModelNow(BattlePlayer& p, bool keepEffects);
    // One loading step a frame; true in the ready state.
    bool onModelLoaded(BattlePlayer& p);
    bool finishModelSetup(BattlePlayer& p);
    void addCommonMotions(BattlePlayer& p, bool async);
    void addWeaponMotion(BattlePlayer& p);
    void removeWeaponMotion(BattlePlayer& p);
    // The action's motion sets, removed at the end of each action: "b_b02_040", the ability's
    // "b_pa_%03d" and "b_b02_021" (nothing for a member without a model).
    void removeMagicMotion(BattlePlayer& p);
    void removeAbilityMotion(BattlePlayer& p, s32 ability);
    void removeMagicMotion2(BattlePlayer& p);
    void addVictoryMotion(BattlePlayer& p, bool async);
    void loadHandItem(BattlePlayer& p, u32 hand, bool async);
    void emptyHand(BattlePlayer& p, u32 hand);
    void updateHandItem(BattlePlayer& p, u32 hand);
    void moveHandItems(BattlePlayer& p, const FixedVec3& point);
    void releaseModel(BattlePlayer& p);

    // ---- appearance
    void applyPosition(BattlePlayer& p);
    // The shadow scale of a member of model size s at height h above the ground.
    static FixedVec3 shadowScale(Fixed32 modelSize, PlayerForm form, bool mini, Fixed32 height);
    bool fadeInStep(BattlePlayer& p, s32 steps);
    bool fadeOutStep(BattlePlayer& p, s32 steps);
    void setAppearance(BattlePlayer& p, s32 alpha, s32 shadow);
    // Both hand item models' alpha in percent (the body's is left as it is).
    void setHandsAlpha(BattlePlayer& p, s32 alpha);
    void onModelStateRequest(BattlePlayer& p);
    void applyHand(BattlePlayer& p, u32 hand);

    // ---- motions
    bool playStandbyMotion(BattlePlayer& p, s32 blend);
    void hitReaction(BattlePlayer& p);
    void setMotionRequest(BattlePlayer& p, s32 state);
    void stepMotion(BattlePlayer& p);
    void startMotion(BattlePlayer& p, s32 motion, bool loop, s32 blend);
    s32 poiseMotionNumber(const BattlePlayer& p) const;

    // ---- condition marks and stone
    void refreshConditionMarks(BattlePlayer& p);
    void followConditionMark(BattlePlayer& p);
    s32 setConditionEffect(BattlePlayer& p, s16 effect, s16 sub, u8 attachAt);
    void destroyConditionEffect(BattlePlayer& p);
    bool isConditionEffect(const BattlePlayer& p, s16 effect, s16 sub) const;
    void updateStoneLook(BattlePlayer& p);
    FixedVec3 attachPoint(const BattlePlayer& p, u8 point) const;
    // The chest joint's position; false without a model or the joint.
    bool chestPoint(const BattlePlayer& p, FixedVec3* out) const;

    // ---- the mini form: half the model size, its shadow to match, both hands shown,
    // condition 6 in the party data's set and out of the action's changes.
    void shrinkToMini(BattlePlayer& p);

    // The index of the fighter's hand items and condition mark: its party position, or for an
    // enemy player kMembers + its monster slot.
    static s32 member(const BattlePlayer& p);

private:
    struct MarkSlot {
        s16 effect = -1;
        s16 sub = 0;
        u8 followAt = 0;
    };
    MarkSlot& markOf(const BattlePlayer& p);
    const MarkSlot* markOfConst(const BattlePlayer& p) const;
    Fixed32 modelSize(const BattlePlayer& p) const;
    void createAsyncByForm(BattlePlayer& p, bool keepEffects);

    PlayerModelServices m_s;
    MarkSlot m_marks[kModelOwners];
};

}  // namespace btl
