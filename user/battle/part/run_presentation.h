// What one battle looks and sounds like, built and owned for the running battle: the stage
// (background, scenes, camera), the battle's sound effects and music, the fighters' models
// (party members through their battle models, monsters through the character manager), the
// battle effects over the scene's effect manager, every party member's motion actions, and the
// playback that acts each action out. `start` installs them into the fighters' services before
// the fighters are set up; `end` takes them out again and releases the stage, effects and
// sound levels. The behaviour manager reaches the playback and the effects from construction.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/effect/effect_mng_backend.h"
#include "user/battle/monster_model/character_mng_monster_models.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/run_player_actions.h"
#include "user/battle/part/run_marks.h"
#include "user/battle/part/run_monster_actions.h"
#include "user/battle/part/run_present_adapters.h"
#include "user/battle/part/run_special_forms.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/game_records.h"
#include "user/battle/player_model/player_presentation.h"
#include "user/battle/player_model/weapon_hands.h"
#include "user/battle/sound/battle_sound_service.h"
#include "user/battle/stage/character_mng_fighter_models.h"

namespace btl {

class Battle2D;
class BattleDisplay;
class BattleRun;
class HudPlayback;
class RunSpecial;

class RunPresentation {
public:
    static constexpr u32 kPartyMembers = 5;

    explicit RunPresentation(BattleRun& run);
    ~RunPresentation();
    RunPresentation(const RunPresentation&) = delete;
    RunPresentation& operator=(const RunPresentation&) = delete;

    // Before the fighters are set up: the display with the encounter's background and
    // camera, the effect manager, the sound levels and the encounter's music, and the services.
    void start();
    // After the fighters are set up: the party members' battle models, and the queued
    // texture transfers flushed.
    void buildPartyModels();
    // The battle's end: models released, services taken out, effects, stage and sound levels
    // back as the battle found them.
    void end();

    // The HUD the battle part created gets the playback's numbers and top window.
    void attachHud(Battle2D& hud);
    void detachHud();

    // Every frame after the phase step: the camera, the models' frame, the effects and the
    // sound slots (the members' motion states step with the party's update).
    void frame();
    // Scene 0 (stage and fighters), then the further layers.
    void drawMain();
    void drawLayers();

    BattleDisplay& display();
    BattleBehavior& playback() { return m_playback; }
    BattleEffect& effects() { return m_effects; }
    // The members' settling after a weapon change, run by the behaviour manager.
    EquipmentChange& equipmentChange() { return m_monsterActions.equipmentChange(); }
    RunMonsterActions& monsterActions() { return m_monsterActions; }
    PlayerModel& playerModels() { return m_players.model(); }
    RunPlaybackBattle& battle() { return m_battle; }
    // The fighters' forms the playback changes.
    RunFighterForms& forms() { return m_forms; }
    // The party's actions (the playback's party holder and form release).
    RunPlayerActions& playerActions() { return *m_playerActions; }
    // The special fighters' and scenes' installs (run_special.h).
    RunSpecial& special() { return *m_special; }

private:
    BattleRun& m_run;
    eff::CEffectMng& m_effectMng;
    EffectMngBackend m_effectBackend;
    BattleEffect m_effects;
    CharacterMngFighterModels m_models;
    BattleSoundService m_sounds;
    CharacterMngPlayerPort m_playerPort;
    EffectMngConditionMarks m_marks;
    RunMotionSteps m_motionSteps;
    PartyHandSlots m_handSlots;
    WeaponSlotHands m_hands{m_handSlots};
    PlayerModelPresentation m_players;
    ConditionMarkWatch m_markWatch;
    std::unique_ptr<ScopedMonsterModels> m_monsterModels;
    RunMotionServices m_motionServices;
    std::unique_ptr<MotionActionSet> m_motions[kPartyMembers];
    RunPlaybackBattle m_battle;
    RunSpecialForms m_forms;
    RunPlaybackHud m_hud;
    std::unique_ptr<HudPlayback> m_hudPlayback;
    GameRecords m_records;
    std::unique_ptr<RunPlayerActions> m_playerActions;
    RunMonsterActions m_monsterActions;
    SideBehavior& m_monsterHolder = m_monsterActions.holder();
    BattleBehavior m_playback;
    std::unique_ptr<RunSpecial> m_special;
    bool m_started = false;
};

}  // namespace btl
