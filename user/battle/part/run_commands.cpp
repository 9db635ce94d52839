#include "user/battle/part/run_commands.h"


#include "user/battle/command/adapters/battle_command_sounds.h"
#include "user/battle/command/adapters/fighter_command_body.h"
#include "user/battle/command/adapters/game_command_data.h"
#include "user/battle/command/adapters/roster_command_battle.h"
#include "user/battle/command/adapters/selector_command_targets.h"
#include "user/battle/command/hud_link/battle_2d_command_hud.h"
#include "user/battle/command/manager/battle_command_selector_manager.h"
#include "user/battle/command/selector/battle_command_selector.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/hud/core/hud_battle_roster.h"
#include "user/battle/hud/core/hud_game.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/battle/target/hud_link/battle_2d_target_hud.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {

// The status display's part in choosing: the player's row highlighted on the HUD's status
// frame while it chooses.
class HudCommandStatus : public CommandStatus {
public:
    void highlightRow(BattlePlayer& player) override { Battle2D::instance()->highlightStatusRow(player.partyPosition); }
    void markRowInactive(BattlePlayer&) override { Battle2D::instance()->clearStatusRowHighlight(false); }
    void normalLayout() override {}
    void resetDescribedId() override {}
};

}  // namespace

struct RunCommands::Parts {
    explicit Parts(BattleCharacterManager& characters)
        : roster(hudRunningGame()),
          targetHud(roster),
          data(fighterServices().bag),
          battle(characters),
          targets(characters, targetHud),
          hud(hudMessageText(), &sounds),
          selector(services()),
          manager(selector, services())
    {
        targetHud.setSoundHook([](void* s, s32 n) { static_cast<BattleCommandSounds*>(s)->playSystem(n); }, &sounds);
    }

    CommandServices services()
    {
        CommandServices s;
        s.battle = &battle;
        s.hud = &hud;
        s.lists = &hud;
        s.status = &status;
        s.sounds = &sounds;
        s.targets = &targets;
        s.data = &data;
        s.body = &body;
        return s;
    }

    HudBattleRoster roster;
    Battle2DTargetHud targetHud;
    BattleCommandSounds sounds;
    GameCommandData data;
    FighterCommandBody body;
    HudCommandStatus status;
    RosterCommandBattle battle;
    SelectorCommandTargets targets;
    Battle2DCommandHud hud;
    BattleCommandSelector selector;
    BattleCommandSelectorManager manager;
};

RunCommands::RunCommands(BattleCharacterManager& characters) : m_characters(characters) {}

RunCommands::~RunCommands() = default;

void RunCommands::update()
{
    if (!m_parts) {
        if (!Battle2D::exists()) return;
        m_parts = std::make_unique<Parts>(m_characters);
        m_parts->manager.start();
    }
    m_parts->targetHud.newFrame();
    m_parts->manager.update();
}

s32 RunCommands::choosingMode() const
{
    return m_parts && !m_parts->selector.isFinished() ? m_parts->selector.mode() : -1;
}

bool RunCommands::takesInput() const { return m_parts && !m_parts->selector.isFinished() && m_parts->selector.isReady(); }

bool RunCommands::isChoosing() const { return m_parts && m_parts->manager.isHaltingTime(); }

void RunCommands::end()
{
    if (!m_parts) return;
    m_parts->manager.end();
    m_parts.reset();
}

}  // namespace btl
