// What the running battle installs for its special fighters and scenes, for the time it runs:
// the bosses' model work over the character manager, the performers drawn over the display
// and stepped every frame, the party members' frog, pig and mini forms, the battle-event
// commands' sound, map and top-window calls, the enemy players' models and per-frame steps,
// the event camera's draw while a battle scene runs, and the texture transfers that complete
// while a scene is skipped. The presentation starts it once its display is set up and ends it
// before the display goes.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/cast/battle_cast_sound.h"
#include "user/battle/monster_model/character_mng_special_models.h"
#include "user/battle/part/run_performer_view.h"
#include "user/battle/part/run_present_adapters.h"
#include "user/battle/player_form/player_forms.h"
#include "user/battle/player_model/player_presentation.h"
#include "user/rules/battle/special/enemy_player.h"

namespace btl {

class BattleRun;
class MotionActionSet;
class PlaybackHud;
class RunPresentation;

// The battle-event calls on the battle: sound effects through the battle sound, the scene's map
// on the display, the top window on the playback's HUD.
class RunCastOutput : public BattleCastSoundOutput {
public:
    explicit RunCastOutput(BattleDisplay& display) : m_display(display) {}
    // The HUD the top window shows on (null: none).
    void setHud(PlaybackHud* hud) { m_hud = hud; }
    void setMap(const char* name) override;
    void releaseMap() override;
    void showTopWindow(u32 message) override;
    void hideTopWindow() override;

private:
    BattleDisplay& m_display;
    PlaybackHud* m_hud = nullptr;
};

// An enemy player's member model work through the battle's player models.
class RunEnemyPlayerModels : public EnemyPlayerModels {
public:
    explicit RunEnemyPlayerModels(PlayerModel& models) : m_models(models) {}
    void buildNow(BattlePlayer& p) override;
    void createAsync(BattlePlayer& p) override;
    void release(BattlePlayer& p) override;
    void setHandsAlpha(BattlePlayer& p, s32 alpha) override { m_models.setHandsAlpha(p, alpha); }
    void refreshConditionMark(BattlePlayer& p) override { m_models.refreshConditionMarks(p); }
    void endConditionMark(BattlePlayer& p) override { m_models.destroyConditionEffect(p); }

private:
    PlayerModel& m_models;
};

class RunSpecial {
public:
    static constexpr u32 kMonsterSlots = 8;
    // The performers draw in the characters' layer of scene 0.
    static constexpr u8 kPerformerLayer = 3;

    explicit RunSpecial(BattleRun& run, RunPresentation& shown);
    ~RunSpecial();
    RunSpecial(const RunSpecial&) = delete;
    RunSpecial& operator=(const RunSpecial&) = delete;

    // After the display is set up, before the fighters are.
    void start();
    // Every frame after the fighters' step: the performers and the enemy players.
    void frame();
    // With the display's further layers: the running battle scene's camera.
    void drawLayers();
    // Before the display is released: everything installed is taken out again.
    void end();

    bool started() const { return m_started; }
    PlayerForms& playerForms() { return m_forms; }

private:
    void stepEnemyPlayers();

    BattleRun& m_run;
    RunPresentation& m_shown;
    CharacterMngPlayerPort m_port;
    PlayerForms m_forms;
    RunPerformerView m_performerView;
    RunCastOutput m_castOutput;
    RunEnemyPlayerModels m_enemyModels;
    RunMotionServices m_motionServices;
    std::unique_ptr<MotionActionSet> m_enemyMotions[kMonsterSlots];
    std::unique_ptr<ScopedSpecialModels> m_specialModels;
    PerformerView* m_viewBefore = nullptr;
    BattleEventOutput* m_outputBefore = nullptr;
    EnemyPlayerModels* m_enemyModelsBefore = nullptr;
    FighterFormChanges* m_formsBefore = nullptr;
    bool m_started = false;
};

}  // namespace btl
