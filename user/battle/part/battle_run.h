// One battle's objects and how they meet: the two parties and the character manager, the
// behaviour manager with its services, the monster thinker, the three phases, the battle
// system that steps them, and the adapters through which the phases reach the rest (the
// active-time world, the opening stage, the ending stage, the behaviour manager's flow). The
// battle part builds one in doInitialize, starts it, steps it once per frame and ends it in
// doUninitialize.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/part/battle_run_adapters.h"
#include "user/battle/part/part_steps.h"
#include "user/battle/part/presentation_standins.h"
#include "user/battle/part/run_result.h"
#include "user/battle/part/run_script.h"
#include "user/battle/part/run_commands.h"
#include "user/battle/phase/battle_ending.h"
#include "user/battle/phase/battle_main.h"
#include "user/battle/phase/battle_opening.h"
#include "user/battle/system/battle_system.h"
#include "user/battle/target/battle_target_selection.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/monster_party/battle_monster_party.h"
#include "user/rules/battle/party/battle_player_party.h"
#include "user/rules/battle/thinker/monster_action_thinker.h"

namespace btl {

class RunPresentation;

class BattleRun : public BattleFrameWork {
public:
    static constexpr u16 kSkipVictoryEncounters[2] = {947, 953};

    BattleRun();
    ~BattleRun() override;
    BattleRun(const BattleRun&) = delete;
    BattleRun& operator=(const BattleRun&) = delete;

    // Prepares the battle from the entry record: tables, party, monsters, phases.
    void start();
    // One frame of the phase machine.
    void step() { system.stepPhase(); }
    // The end of the battle: HP written back, the party's data put back in order.
    void end();

    // Runs after the phase step every frame: the character manager's update.
    void afterPhase() override;

    // The HUD's escape input (none until the HUD is wired; tests set it).
    bool escapeInput = false;
    // A new touch this frame (the ending's and result windows' "next").
    bool touch = false;
    // The HUD's auto-mode icon the flow shows and hides (the HUD's own; tests put theirs).
    HudAutoIcon hudAutoIcon;
    AutoIcon* autoIcon = &hudAutoIcon;

    BattlePlayerParty party;
    BattleMonsterParty monsters;
    BattleCharacterManager characters{party, monsters};
    // The stage, sound, models, effects and action playback of this battle.
    std::unique_ptr<RunPresentation> presentation;
    BattleTargetSelection targets{characters};
    RunScript script{*this};
    StandinPlayerDirector playerDirector;
    StandinMonsterDirector monsterDirector;
    RunFlow flow{*this};
    MonsterActionThinker thinker{characters, targets, flow};
    std::unique_ptr<BattleBehaviorManager> behaviors;
    RunCommands commands{characters};
    RunResultText resultText;
    RunWorld world{*this};
    RunOpening openingStage{*this};
    RunEnding endingStage{*this};
    BattleSystem system;
    BattleOpening opening{openingStage};
    BattleMain main{world};
    BattleEnding ending{endingStage};
    BattlePadRepeat padRepeat;

private:
    bool m_started = false;
};

// The HP each present battle player has is written to its party record, clamped to 0 .. the
// record's maximum.
void writeBackPartyHp(BattlePlayerParty& party);

}  // namespace btl
