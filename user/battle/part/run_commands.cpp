/*
 * Joins the command selector, its manager, the target choice and the status display into one
 * command selection for a battle. The objects live together in Parts, which build() makes on the
 * first update that finds the HUD, so the other calls have to cope with there being no parts yet.
 * Each update then steps the manager, which works through the service pointers handed out by
 * Parts. Ending the selection is final, but the parts stay, so that the status display can still
 * show the result and level-up panels.
 */
#include "user/battle/part/run_commands.h"


#include "user/battle/battle_status/ability_help_rows.h"
#include "user/battle/battle_status/battle_2d_status_hud.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"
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
#include "user/battle/target/target_records.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {

// The status display's part in choosing: the player's row highlighted on the HUD's status
// frame while it chooses; the party rows back once a list closes; the help drawn anew.
class HudCommandStatus : public CommandStatus {
public:
    // Battle2D must still exist whenever this runs: build() tests for it only once, before the
    // parts are made.
    void highlightRow(BattlePlayer& player) override { Battle2D::instance()->highlightStatusRow(player.partyPosition); }
    void markRowInactive(BattlePlayer&) override { Battle2D::instance()->clearStatusRowHighlight(false); }
    void normalLayout() override
    {
        if (BattleStatus2DMng* status = BattleStatus2DMng::instance()) status->normalLayout();
    }
    void resetDescribedId() override
    {
        if (BattleStatus2DMng* status = BattleStatus2DMng::instance()) status->resetDescribedId();
    }
};

// The fighters' HP and MP changes reach the party rows (the fighter services' HUD hook).
class StatusNumbers : public BattleHud {
public:
    // The call does not say which number changed, so both HP and MP are notified.
    void refreshNumbers(const BaseBattleCharacter& fighter) override
    {
        BattleStatus2DMng* status = BattleStatus2DMng::instance();
        if (!status) return;
        status->notifyHpChanged(fighter.getId());
        status->notifyMpChanged(fighter.getId());
    }
};

// A target choice that ends forgets the shown target: the status display draws anew.
void resetStatusDisplay(void*)
{
    if (BattleStatus2DMng* status = BattleStatus2DMng::instance()) status->clearTargetInfo(false);
}

// The status display's view of the command selector.
class SelectorStatusView : public StatusSelector {
public:
    // Once the selector is finished, the view reports the command list, ability 0, no actor and no
    // action, so that the display does not read the record of a choice that is over.
    SelectorStatusView(const BattleCommandSelector& selector, const SelectorCommandTargets& targets)
        : m_selector(selector), m_targets(targets)
    {
    }
    s32 mode() const override { return m_selector.isFinished() ? BattleCommandSelector::kCommandList : m_selector.mode(); }
    s32 chosenAbility() const override
    {
        const BattleCommandSelector& s = m_selector;
        return s.isFinished() ? 0 : recordAbilityId(const_cast<BattleCommandSelector&>(s).getRecord(s.recordIndex()), true);
    }
    s32 cursorAbility() const override { return m_selector.isFinished() ? 0 : m_selector.getCursorAbilityId(true); }
    BaseBattleCharacter* actor() const override { return m_selector.isFinished() ? nullptr : m_selector.currentPlayer(); }
    const BattleAction* currentAction() const override
    {
        if (m_selector.isFinished()) return nullptr;
        // getRecord() is not const, hence the cast; the view only hands the record out for
        // reading.
        return &const_cast<BattleCommandSelector&>(m_selector).getRecord(m_selector.recordIndex());
    }
    s32 pendingSpellMpCost() const override { return m_selector.getPendingSpellMpCost(); }
    s32 targetMode() const override
    {
        // The target selector's mode counts only while a first or second target is being chosen;
        // in other modes the answer is -1.
        const s32 m = mode();
        return m == BattleCommandSelector::kTarget || m == BattleCommandSelector::kSecondTarget ? m_targets.selector().mode : -1;
    }

private:
    const BattleCommandSelector& m_selector;
    const SelectorCommandTargets& m_targets;
};

}  // namespace

// Everything the selection needs, made and destroyed as one. The objects hold pointers and
// references to one another, so their lifetimes must not be separated.
struct RunCommands::Parts {
    explicit Parts(BattleCharacterManager& characters)
        : roster(hudRunningGame()),
          targetHud(roster),
          data(fighterServices().bag),
          battle(characters),
          targets(characters, targetHud),
          hud(hudMessageText(), &sounds),
          selector(services()),
          manager(selector, services()),
          statusView(selector, targets),
          rows(BattleParameter::instance())
    {
        // The hook is a plain function with a context pointer, so the lambda captures nothing and
        // gets the sounds object back through its first argument.
        targetHud.setSoundHook([](void* s, s32 n) { static_cast<BattleCommandSounds*>(s)->playSystem(n); }, &sounds);
        targetHud.setResetHook(&resetStatusDisplay, nullptr);
        StatusDisplayServices display;
        display.text = &hudMessageText();
        display.hud = &statusHud;
        display.roster = &roster;
        display.fighters = &characters;
        display.rows = &rows;
        // The display is given pointers to members of this object, so it may not outlive it; the
        // destructor takes it down.
        BattleStatus2DMng::create(display);
        BattleStatus2DMng* status = BattleStatus2DMng::instance();
        status->initialize();
        status->setSelector(&statusView);
        status->start();
        // From here on the fighters' HP and MP changes reach the party rows.
        fighterServices().hud = &numbers;
    }
    ~Parts()
    {
        // Cleared only if it is still this object's hook, so that one installed later by someone
        // else is left alone. This body runs before the members are destroyed, so neither the hook
        // nor the display is left pointing at dead ones.
        if (fighterServices().hud == &numbers) fighterServices().hud = nullptr;
        if (BattleStatus2DMng* status = BattleStatus2DMng::instance()) status->terminate();
        BattleStatus2DMng::destroy();
    }
    // A copy would keep pointers into the original's members.
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    // Called twice while the members are being constructed, for the selector and for the manager;
    // both get the same objects. The command HUD fills two roles, hud and lists.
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

    // The order of declaration is the order of construction. What services() points to stands
    // before selector and manager, and sounds before hud, so each is ready when it is handed on;
    // destruction runs the other way round.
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
    SelectorStatusView statusView;
    Battle2DStatusHud statusHud;
    BattleParamAbilityRows rows;
    StatusNumbers numbers;
};

// Builds nothing yet, because the HUD may not exist at this point.
RunCommands::RunCommands(BattleCharacterManager& characters) : m_characters(characters) {}

// Defaulted here, where Parts is a complete type and can be deleted.
RunCommands::~RunCommands() = default;

bool RunCommands::build()
{
    // Existing parts count as built even after the end, which keeps updateDisplays() working on
    // the result pages. A selection that ended without parts never gets any.
    if (m_parts) return true;
    if (m_ended || !Battle2D::exists()) return false;
    m_parts = std::make_unique<Parts>(m_characters);
    m_parts->manager.start();
    return true;
}

void RunCommands::showResultPanel(bool itemLine)
{
    BattleStatus2DMng* status = m_parts ? BattleStatus2DMng::instance() : nullptr;
    if (!status) return;
    status->endBattle(itemLine);
    status->setLayout(kResultLayout, itemLine, 0, 0);
    Battle2D::instance()->hideWindowGroup53();
}

void RunCommands::showLevelUpPanel()
{
    if (BattleStatus2DMng* status = m_parts ? BattleStatus2DMng::instance() : nullptr) {
        status->setLayout(kLevelUpLayout, true, 0, 0);
    }
}

void RunCommands::updateDisplays()
{
    // May be the call that first builds the parts and starts the manager, not only update().
    if (!build()) return;
    if (BattleStatus2DMng* status = BattleStatus2DMng::instance()) status->update();
}

void RunCommands::refreshStatusRow(BaseBattleCharacter& member)
{
    BattleStatus2DMng* status = m_parts ? BattleStatus2DMng::instance() : nullptr;
    if (!status) return;
    status->notifyHpChanged(member.getId());
    status->notifyMpChanged(member.getId());
}

void RunCommands::rebuildPartyRows()
{
    BattleStatus2DMng* status = m_parts ? BattleStatus2DMng::instance() : nullptr;
    if (status) status->start();
}

void RunCommands::resetSelection()
{
    // After the end this must do nothing, or start() would open the selection again.
    if (!m_parts || m_ended) return;
    m_parts->manager.end();
    m_parts->manager.start();
}

void RunCommands::dropMember(BaseBattleCharacter& member)
{
    BattlePlayer* p = member.asPlayer();
    // Fighters that are not players have no place in the selection and are ignored.
    if (m_parts && !m_ended && p) m_parts->manager.removePlayer(p);
}

void RunCommands::update()
{
    // m_ended is tested separately because build() still returns true for parts that outlived the
    // selection.
    if (m_ended || !build()) return;
    m_parts->targetHud.newFrame();
    m_parts->manager.update();
}

s32 RunCommands::choosingMode() const
{
    // -1 means that no choice is open, either because nothing is built or because the selector is
    // finished.
    return m_parts && !m_parts->selector.isFinished() ? m_parts->selector.mode() : -1;
}

// Stricter than choosingMode(): a selector that is open but not yet ready has a mode and still
// takes no input.
bool RunCommands::takesInput() const { return m_parts && !m_parts->selector.isFinished() && m_parts->selector.isReady(); }

// Asks the manager whether time is halted, while the two queries above answer from the selector.
bool RunCommands::isChoosing() const { return m_parts && m_parts->manager.isHaltingTime(); }

void RunCommands::end() { endSelection(true); }

void RunCommands::endKeepingScreen() { endSelection(false); }

// The selection ends for good; the status display stays for the result pages (it goes with
// the run), its view off and its frame closed.
void RunCommands::endSelection(bool clearArea)
{
    // The first end decides: after end(), a call to endKeepingScreen() has no effect, and the
    // reverse.
    if (m_ended) return;
    // Set even when there are no parts, so that a later update cannot build them.
    m_ended = true;
    if (!m_parts) return;
    m_parts->manager.end();
    if (BattleStatus2DMng* status = BattleStatus2DMng::instance()) status->endMainPhase(clearArea);
}

}  // namespace btl
