/*
 * Gives the monsters' actions their hold on the running battle: replacing or adding monsters,
 * queueing and dropping actions, making room for a visitor's model and changing a member's
 * weapons. Work on member models goes through the presentation and work on the action queue
 * through the behaviour manager; either may be absent, and the calls then skip that work or return
 * a neutral value. RunMonsterActions ties this battle side to a world and installs the shared and
 * boss behaviours into the playback.
 */
#include "user/battle/part/run_monster_actions.h"

#include "platform/base/panic.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/monster_action/boss_form_records.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/player_model/player_model_names.h"
#include "user/battle/sound/battle_sound.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/egs/character_mng.h"
#include "user/state/battle/battle_outside_data.h"

namespace btl {

namespace {
constexpr const char* kOrderSrc = "user/battle/behavior/battle_action_behavior";
constexpr s32 kRequestedLine = 425;
}  // namespace

// The old monsters' queued actions are cleared before the slots are set up anew, so none is left
// waiting for a fighter that has been replaced. A formation without a row stops there: the queue
// is cleared and the encounter id changed, but the monsters stay.
void RunMonsterBattle::replaceFormation(s32 formation)
{
    if (m_run.behaviors) m_run.behaviors->clearMonsters();
    BattleOutsideData::instance().encounterId = static_cast<u16>(formation);
    const MonsterPartyRecord* row = MonsterPartyTable::instance().find(static_cast<s16>(formation));
    if (!row) return;
    m_run.monsters.setupFrom(*row, &m_run.characters);
    m_run.monsters.reloadModels(false);
    m_run.monsters.updateFrame();
}

void RunMonsterBattle::resolveTargets(BaseBattleCharacter& monster, s32 targetType)
{
    m_run.thinker.resolveTarget(monster, targetType, monster.actions[0]);
}

void RunMonsterBattle::queueFirst(BaseBattleCharacter& monster)
{
    if (!m_run.behaviors) return;
    // A fighter may stand in the queue only once, so a monster already queued halts the program;
    // call dropAction or wait for its turn before queueing it again.
    if (m_run.behaviors->isQueued(&monster)) OS_PanicHalt(kOrderSrc, kRequestedLine, "this character is requested.");
    m_run.behaviors->enqueue(&monster, true);
}

// The action is reset even without a behaviour manager, so the monster does not keep a decided
// action that nothing will play.
void RunMonsterBattle::dropAction(BaseBattleCharacter& monster)
{
    if (m_run.behaviors) m_run.behaviors->requestRemoval(&monster);
    monster.resetAction();
}

// The status display (built with the HUD) redraws the member's row.
void RunMonsterBattle::refreshMember(BaseBattleCharacter& player) { m_run.commands.refreshStatusRow(player); }

// ---- paging and equipment change

namespace {
constexpr s32 kPartyRoom = 4;  // more members than this leave no room for the visitor
constexpr s32 kModelStateHidden = 0;
constexpr s32 kStanceBlend = 0;
}  // namespace

// Null until the presentation exists, so the caller has to check it.
ActionPerformance* RunMonsterBattle::namePresentation()
{
    return m_run.presentation ? &m_run.presentation->playerActions().actions().holder.performance() : nullptr;
}

// The model source is chosen on the first call and kept for later ones.
PresentedSymbol* RunMonsterBattle::visitorSymbol()
{
    if (!m_visitorAttached) {
        // The script models choose their manager when the battle starts, before the stage sets
        // the character manager up; the visitor comes later and takes the stage's at once.
        CCharacterMng& manager = CCharacterMng::instance();
        // A maximum above 0 shows that the character manager has been set up. The adapter is kept
        // in m_stageModels because the visitor is handed only a plain pointer to it.
        if (manager.maximum() > 0) {
            m_stageModels = std::make_unique<CharacterMngScriptModels>(manager);
            m_visitor.attach(m_stageModels.get());
        } else {
            m_visitor.attach(&m_run.script.models());
        }
        m_visitorAttached = true;
    }
    return &m_visitor;
}

// On the party side a model is given up only when more than four members are active. With five,
// the first active one loses its stand effect and then its model; with four or fewer nothing
// changes. The monster side releases all its models.
void RunMonsterBattle::stepAside(bool partySide)
{
    if (!partySide) {
        m_run.monsters.releaseModels();
        return;
    }
    if (!m_run.presentation) return;
    BattlePlayer* first = nullptr;
    s32 present = 0;
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
        BattlePlayer* p = m_run.party.getPlayer(slot);
        if (!p->active) continue;
        if (!first) first = p;
        ++present;
    }
    if (!first || present <= kPartyRoom) return;
    // The stand effect goes first, while the member still has the model it belongs to.
    m_run.presentation->playerActions().world().removeStandEffect(*first);
    m_run.presentation->playerModels().releaseModel(*first);
}

// The monsters' models are loaded again and their states applied. On the party side each active
// member goes through createModel, not just the one that stepped aside, and is then asked for the
// hidden state, so something later has to show them.
void RunMonsterBattle::stepBack(bool partySide)
{
    if (!partySide) {
        // Made at once, as the party replaced by a new formation is.
        m_run.monsters.reloadModels(false);
        m_run.monsters.applyModelStates();
        return;
    }
    if (!m_run.presentation) return;
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
        BattlePlayer* p = m_run.party.getPlayer(slot);
        if (!p->active) continue;
        m_run.presentation->playerModels().createModel(*p, true);
        p->requestModelState(kModelStateHidden);
    }
}

// The cast is there because asPlayer is called on a non-const fighter; the result is held as
// const. A monster, or a battle without a presentation, gives -1, which the stance calls below
// treat as no stance.
s32 RunMonsterBattle::stanceId(const BaseBattleCharacter& player) const
{
    const BattlePlayer* p = const_cast<BaseBattleCharacter&>(player).asPlayer();
    return p && m_run.presentation ? m_run.presentation->playerModels().poiseMotionNumber(*p) : -1;
}

void RunMonsterBattle::refreshHandModel(BaseBattleCharacter& player, s32 hand)
{
    if (BattlePlayer* p = player.asPlayer(); p && m_run.presentation) {
        m_run.presentation->playerModels().updateHandItem(*p, static_cast<u32>(hand));
    }
}

void RunMonsterBattle::dropHandModel(BaseBattleCharacter& player, s32 hand)
{
    if (BattlePlayer* p = player.asPlayer(); p && m_run.presentation) {
        m_run.presentation->playerModels().emptyHand(*p, static_cast<u32>(hand));
    }
}

// The old weapon's motions are removed before new ones are added, so the two sets do not pile up
// on the model.
void RunMonsterBattle::reloadWeaponMotions(BaseBattleCharacter& player)
{
    BattlePlayer* p = player.asPlayer();
    if (!p || !m_run.presentation) return;
    m_run.presentation->playerModels().removeWeaponMotion(*p);
    m_run.presentation->playerModels().addWeaponMotion(*p);
}

// Gives 1 while a requested motion state has not yet become the current one: requested 3 with
// current 1 gives 1, while requested 3 with current 3, or a negative request, gives 0.
s32 RunMonsterBattle::motionActionState(const BaseBattleCharacter& player) const
{
    const BattlePlayer* p = const_cast<BaseBattleCharacter&>(player).asPlayer();
    if (!p || p->requestedMotionState < 0 || p->requestedMotionState == p->currentMotionState) return 0;
    return 1;
}

bool RunMonsterBattle::areMotionsReady(const BaseBattleCharacter& player) const { return !player.isModelLoading(); }

// A negative stance counts as not playing, whatever motion id the fighter reports.
bool RunMonsterBattle::isStanceMotionPlaying(const BaseBattleCharacter& player, s32 stance) const
{
    return stance >= 0 && player.getMotionId() == stance;
}

void RunMonsterBattle::startStanceMotion(BaseBattleCharacter& player)
{
    const s32 stance = stanceId(player);
    if (stance >= 0) player.startMotion(stance, true, kStanceBlend);
}

// The stance comes from the caller, not from stanceId, so the motion of an earlier stance can
// still be named and removed after the weapon has changed.
void RunMonsterBattle::removeStanceMotion(BaseBattleCharacter& player, s32 stance)
{
    BattlePlayer* p = player.asPlayer();
    if (!p || !m_run.presentation || stance < 0) return;
    char name[kPlayerNameSize];
    PlayerPoiseMotionName(name, sizeof name, stance);
    m_run.presentation->playerActions().world().removeModelMotion(*p, name);
}

// The weapon change used the member's turn: its action is cleared and its gauge fills from
// empty again (with the gauge left full it would be asked for a command at once).
void RunMonsterBattle::cancelDecidedAction(BaseBattleCharacter& player)
{
    player.actions[0].init();
    player.resetAction();
}

// Queued actions are removed by fighter id, and only for active monsters; the monsters themselves
// stay in their slots.
void RunMonsterBattle::forgetMonsters()
{
    if (!m_run.behaviors) return;
    for (u32 slot = 0; slot < MonsterPartySide::kSlotCount; ++slot) {
        const BaseBattleCharacter* m = m_run.monsters.monster(slot);
        if (m && m->active) m_run.behaviors->removeById(m->getId());
    }
}

// The entry is zeroed first, so slot fields that the placement does not carry hold 0. The result
// tells whether the party took the monster.
bool RunMonsterBattle::addMonster(const MonsterPlacement& placement)
{
    MonsterPartyRecord::Slot entry{};
    entry.monsterId = placement.monsterId;
    entry.value = placement.row;
    entry.x = placement.position.x;
    entry.y = placement.position.y;
    entry.z = placement.position.z;
    entry.direction = placement.facing;
    return m_run.monsters.addMonster(entry, &m_run.characters);
}

void RunMonsterBattle::setPartyLayout(s32 layout) { m_run.party.setFormation(static_cast<s16>(layout)); }

// The status display names its target by fighter id each frame; while it shows a monster, the
// newcomer is shown at once.
void RunMonsterBattle::showMonsterStatus(BaseBattleCharacter& monster)
{
    BattleStatus2DMng* status = BattleStatus2DMng::instance();
    // Ids below kPartySlots belong to party members, so a display showing a member is left alone.
    if (!status || status->lastTargetId < BattleBehavior::kPartySlots) return;
    status->showTargetInfo(&monster);
}
bool RunMonsterBattle::anyFighterBusy() const { return m_run.characters.isAnyModelLoading(); }

bool RunEquipmentChange::start(BattleCharacterManager& characters) { return m_performance.start(characters); }

// The world keeps a pointer to m_battle, and the three behaviour groups are built on the world, so
// this object must stay in place while they are in use.
RunMonsterActions::RunMonsterActions(BattleRun& run)
    : m_battle(run), m_world(&BattleSound::instance(), &m_battle), m_actions(m_world), m_bossForms(m_world),
      m_bossAttacks(m_world)
{
}

// The shared behaviours go into the playback itself, while both boss groups are installed on the
// holder of m_actions.
void RunMonsterActions::install(BattleBehavior& playback)
{
    installSharedBehaviors(m_actions.shared, playback);
    installBossFormBehaviors(m_bossForms, m_actions.holder);
    installBossAttackBehaviors(m_bossAttacks, m_actions.holder);
}

}  // namespace btl
