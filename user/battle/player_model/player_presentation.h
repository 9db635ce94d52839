// The battle's player models behind the fighters' interface: the party members' model work
// of PlayerModel, and the character manager and effect manager under it.
#pragma once

#include "user/battle/player_model/player_model.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

// Adapts the fighters' PlayerPresentation interface to one PlayerModel. Each override hands its
// arguments straight on and returns the model's answer, so rules about loading, fading or motion
// order belong in PlayerModel and not here. Fighter code can thereby work through the interface
// without depending on the model code. The two classes further down are the other end of the path:
// they implement the port interfaces for models and marks on top of the game's managers.
class PlayerModelPresentation : public PlayerPresentation {
public:
    // The services are passed on to the model and not kept here; explicit stops a services object
    // from turning into a presentation by accident.
    explicit PlayerModelPresentation(const PlayerModelServices& services) : m_model(services) {}

    bool onModelLoaded(BattlePlayer& p) override { return m_model.onModelLoaded(p); }
    void onModelStateRequest(BattlePlayer& p) override { m_model.onModelStateRequest(p); }
    bool playStandbyMotion(BattlePlayer& p, s32 blend) override { return m_model.playStandbyMotion(p, blend); }
    void hitReaction(BattlePlayer& p) override { m_model.hitReaction(p); }
    void applyPosition(BattlePlayer& p) override { m_model.applyPosition(p); }
    bool fadeInStep(BattlePlayer& p, s32 steps) override { return m_model.fadeInStep(p, steps); }
    bool fadeOutStep(BattlePlayer& p, s32 steps) override { return m_model.fadeOutStep(p, steps); }
    void startMotion(BattlePlayer& p, s32 motion, bool loop, s32 blend) override
    {
        m_model.startMotion(p, motion, loop, blend);
    }
    void createModel(BattlePlayer& p, bool async) override { m_model.createModel(p, async); }
    void buildModelNow(BattlePlayer& p, bool keepEffects) override { m_model.buildModelNow(p, keepEffects); }
    bool createOwnModelAsync(BattlePlayer& p, bool keepEffects) override
    {
        return m_model.createOwnModelAsync(p, keepEffects);
    }
    void releaseModel(BattlePlayer& p) override { m_model.releaseModel(p); }
    // The one forward whose name differs: the interface speaks of a mark, the model of a condition
    // effect.
    void destroyConditionMark(BattlePlayer& p) override { m_model.destroyConditionEffect(p); }
    void refreshConditionMarks(BattlePlayer& p) override { m_model.refreshConditionMarks(p); }
    void followConditionMark(BattlePlayer& p) override { m_model.followConditionMark(p); }
    void emptyHand(BattlePlayer& p, u32 hand) override { m_model.emptyHand(p, hand); }
    void updateHandItem(BattlePlayer& p, u32 hand) override { m_model.updateHandItem(p, hand); }
    void moveHandItems(BattlePlayer& p, const FixedVec3& point) override { m_model.moveHandItems(p, point); }
    void setAppearance(BattlePlayer& p, s32 alpha, s32 shadow) override { m_model.setAppearance(p, alpha, shadow); }
    void updateStoneLook(BattlePlayer& p) override { m_model.updateStoneLook(p); }
    void stepMotion(BattlePlayer& p) override { m_model.stepMotion(p); }
    void shrinkToMini(BattlePlayer& p) override { m_model.shrinkToMini(p); }
    // Const on both sides, so asking for the point cannot go through the model's changing methods;
    // the bool must be checked before out is used.
    bool chestPoint(const BattlePlayer& p, FixedVec3* out) const override { return m_model.chestPoint(p, out); }
    // Gives direct access to the model for calls the interface lacks. The reference points into
    // this object and must not outlive it.
    PlayerModel& model() { return m_model; }

private:
    // Held by value, so the model is built and destroyed together with this adapter.
    PlayerModel m_model;
};

// A member's model in the scene's character manager (scene layer 0).
class CharacterMngPlayerPort : public PlayerModelPort {
public:
    // Both create calls use this layer, so models loaded at once and in the background end up in
    // the same place.
    static constexpr u32 kSceneLayer = 0;
    // This and the three shadow constants are applied together by prepare, so a change affects
    // each model that is prepared afterwards.
    static constexpr u32 kPolygonMode = 0;
    static constexpr s32 kShadowType = 1;
    static constexpr Fixed32 kShadowHeight = 2048;

    // The returned number is the model handle the other methods take as their first argument.
    // Loading may still be running on return, which isAnyLoading reports for the manager as a
    // whole and not for this one model.
    s32 createAsync(const char* model, const char* texture, bool ownTexture) override;
    s32 createNow(const char* model, const char* texture) override;
    void release(s32 model) override;
    bool isAnyLoading() const override;
    bool isAnyMotionLoading() const override;
    // With async set, the motion may not be usable on return; isMotionRegistered tells whether a
    // given id can be started.
    void addMotion(s32 model, const char* name, bool async) override;
    void removeMotion(s32 model, const char* name) override;
    void setHidden(s32 model, bool hidden) override;
    void registerJoint(s32 model, const char* joint) override;
    void prepare(s32 model) override;
    void reregisterShadowJoint(s32 model) override;
    void setPosition(s32 model, const FixedVec3& p) override;
    void setRotation(s32 model, u16 x, u16 y, u16 z) override;
    void setOffsetPosition(s32 model, const FixedVec3& p) override;
    void setScale(s32 model, const FixedVec3& s) override;
    void setShadowScale(s32 model, const FixedVec3& s) override;
    void loadPalette(s32 model, const char* name) override;
    // Accepts negative ids and answers false for them, so motion::kNone can be asked about
    // directly.
    bool isMotionRegistered(s32 model, s32 motion) const override;
    void startMotion(s32 model, s32 motion, bool loop, s32 blend) override;
    s32 getMotionId(s32 model) const override;
    s32 getMotionFrame(s32 model) const override;
    s32 getMotionLastFrame(s32 model) const override;
    void setMotionFrame(s32 model, s32 frame) override;
    void setMotionPause(s32 model, bool pause) override;
    void setAlpha(s32 model, s32 percent) override;
    s32 getAlpha(s32 model) const override;
    void setShadowAlpha(s32 model, s32 percent) override;
    s32 getShadowAlpha(s32 model) const override;
    // Writes out only when it returns true.
    bool getJointPoint(s32 model, const char* joint, const FixedVec3& local, FixedVec3* out) const override;
};

// The condition marks as looping effects of the effect manager.
class EffectMngConditionMarks : public ConditionMarkEffects {
public:
    // Returns the manager's handle unchanged; destroy and setPosition treat a negative one as no
    // mark and do nothing.
    s32 create(s16 effect, s16 sub) override;
    void destroy(s32 handle) override;
    void setPosition(s32 handle, const FixedVec3& p) override;
};

}  // namespace btl
