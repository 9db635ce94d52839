// The party's actions installed in the running battle: the party holder and the form release
// over the battle's own world (HUD, effects, sound, records, money and bag), the close-up
// camera over the battle camera, the members' model work over the battle's player models, the
// summon's staging over the battle (without a cut-scene cast: the battle cast is not made in
// this battle, so a summon sets the battle aside, rebuilds it and shows its results), and the
// motion step that drives each member's body-motion states from the party's frame.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/part/run_summon_stage.h"
#include "user/battle/player_action/game/battle_player_action_world.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/player_action/install_player_actions.h"
#include "user/battle/player_model/player_model_services.h"
#include "user/battle/stage/battle_camera.h"

namespace btl {

class Battle2D;
class BattleEffect;
class BattleRun;
class PlayerModel;

// The body-motion states of the five members as the player models step them (once a frame,
// from the party's update): each member has its own set of states.
class RunMotionSteps final : public PlayerMotionActions {
public:
    static constexpr u32 kMembers = 5;
    using Sets = std::unique_ptr<MotionActionSet> (&)[kMembers];

    RunMotionSteps(BattleRun& run, Sets sets) : m_run(run), m_sets(sets) {}
    bool has(s32 state) const override;
    void start(s32 state, BattlePlayer& player) override;
    bool update(s32 state, BattlePlayer& player) override;
    // The state's leave; the member's motion-done byte is set.
    void end(s32 state, BattlePlayer& player) override;

private:
    BattleActionBase* stateOf(s32 state, const BattlePlayer& player) const;
    BattleRun& m_run;
    Sets m_sets;
};

// The close-up moves the battle camera; restoring puts back the view it found.
class RunCloseUpCamera final : public CloseUpCamera {
public:
    void place(const FixedVec3& position, const FixedVec3& target) override;
    void restore() override;

private:
    CameraView m_saved{};
    bool m_placed = false;
};

// A member's motion sets and model through the battle's player models and character manager.
class RunPlayerActionModels final : public PlayerActionModels {
public:
    explicit RunPlayerActionModels(PlayerModel& models) : m_models(models) {}
    void loadAbilityMotion(BattlePlayer& player, s32 number) override;
    bool isMotionLoading() const override;
    void addMotion(BattlePlayer& player, const char* name) override;
    void removeMotion(BattlePlayer& player, const char* name) override;
    // The weapon motion set of the member's hands, once.
    void prepareWeaponMotions(BattlePlayer& player) override;
    void removeStandEffect(BattlePlayer& player) override;
    void releaseModel(BattlePlayer& player) override;
    void rebuildAppearance(BattlePlayer& player) override;

private:
    PlayerModel& m_models;
};

// The summon's staging in this battle: the fades, the party's models, the monsters, the HUD
// and the battle-wide flags here; the cut-scene (the battle cast's scene, its camera, faces,
// frame rate, toon table and the hidden stage) through the cast staging of run_summon_stage.h.
class RunSummonStage final : public SummonStage {
public:
    RunSummonStage(BattleRun& run, PlayerModel& models);
    void setHud(Battle2D* hud) { m_hud = hud; }

    void fadeOut() override;
    bool isFadedOut() const override;
    void fadeIn(s32 frames) override;
    bool isFadedIn() const override;
    void releasePartyModels() override;
    void rebuildPartyModels() override;
    void setMonstersHidden(bool hidden) override;
    void setStageHidden(bool hidden) override { m_scene->setStageHidden(hidden); }
    void restoreStage() override { m_scene->restoreStage(); }
    void hideHud() override;
    void showHud() override;
    bool hasAutoIcon() const override { return m_scene->hasAutoIcon(); }
    void setAutoIconShown(bool shown) override { m_scene->setAutoIconShown(shown); }
    void clearButtons() override { m_scene->clearButtons(); }
    void setStatusShown(bool shown) override { m_scene->setStatusShown(shown); }
    void clearStatusForCutScene() override { m_scene->clearStatusForCutScene(); }
    void refreshStatusMember(BattlePlayer& player) override { m_scene->refreshStatusMember(player); }
    bool stateFlag(s32 flag) const override;
    void setStateFlag(s32 flag, bool on) override;
    void resetFaces() override { m_scene->resetFaces(); }
    void openFaces() override { m_scene->openFaces(); }
    void closeFaces() override { m_scene->closeFaces(); }
    std::unique_ptr<SummonCast> createCast() override { return m_scene->createCast(); }
    void useCastCamera(SummonCast& cast) override { m_scene->useCastCamera(cast); }
    void useBattleCamera() override { m_scene->useBattleCamera(); }
    void setCameraMode(s32) override {}
    void setFrameRate(s32 rate) override { m_scene->setFrameRate(rate); }
    void setSummonEvent(u8) override {}
    void whitenToonTable() override { m_scene->whitenToonTable(); }
    void greyToonTable() override { m_scene->greyToonTable(); }
    bool summonEvent(u32 parameter, s32* eventId) const override { return m_scene->summonEvent(parameter, eventId); }
    s32 monsterPartyId() const override;
    void endBattle() override;

private:
    BattleRun& m_run;
    PlayerModel& m_models;
    Battle2D* m_hud = nullptr;
    std::unique_ptr<SummonScene> m_scene;
};

// The battle music and status rows the show behaviour reaches.
class RunPlayerBgm final : public BGMControl {
public:
    explicit RunPlayerBgm(BattleRun& run) : m_run(run) {}
    void stop(s32 fadeFrames) override;
    void releaseData(s32 level) override;
    void play(s32 bgm) override;
    // The member's requested model state (shown or hidden) takes effect now rather than in the
    // next frame's step.
    void reapplyHidden(BattlePlayer& player) override;
    void rebuildPartyRows() override;

private:
    BattleRun& m_run;
};

class RunPlayerActions {
public:
    RunPlayerActions(BattleRun& run, BattleEffect& effects, PlayerModel& models);
    RunPlayerActions(const RunPlayerActions&) = delete;
    RunPlayerActions& operator=(const RunPlayerActions&) = delete;

    // The battle's start: the monster party's money and the game's records.
    void start();
    // The HUD the battle part made (null: none).
    void setHud(Battle2D* hud);

    PlayerActions& actions() { return m_actions; }
    BattlePlayerActionWorld& world() { return m_world; }

private:
    RunCloseUpCamera m_camera;
    RunPlayerActionModels m_models;
    RunSummonStage m_summon;
    RunPlayerBgm m_bgm;
    BattlePlayerActionWorld m_world;
    PlayerActions m_actions;
};

// The money fields of the current encounter's monster records over its six slots.
s32 encounterMonsterMoney();

}  // namespace btl
