/*
 * Connects the party's actions to the running battle. Small adapters pass each request on to the
 * run, the player models or a battle-wide singleton, and most of them treat a missing model, HUD
 * or motion set as nothing to do. RunPlayerActions owns the adapters and hands their addresses to
 * the action world and the actions built on it. Construction leaves the game records, the monster
 * money and the HUD unset: start() fills in the first two for the current encounter, and setHud()
 * supplies the HUD.
 */
#include "user/battle/part/run_player_actions.h"

#include "system/dgs/fade/dgs_fade.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/player_model/player_model.h"
#include "user/battle/player_model/player_model_names.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/sound/battle_sound.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/param/game_parameter.h"

namespace btl {

namespace {
constexpr u32 kMainScreen = 0;
constexpr u32 kSubScreen = 1;
constexpr s32 kModelShown = 1;
constexpr s32 kModelHidden = 0;
// The body-motion request of a member rebuilt after the summon.
constexpr s32 kRebuiltMotion = 38;
}  // namespace

// ---- motion steps

BattleActionBase* RunMotionSteps::stateOf(s32 state, const BattlePlayer& player) const
{
    // The member's slot is found by address, and that slot's own set gives the state. A player
    // outside the party, or a slot without a set, yields null, which start, update and end accept.
    for (u32 slot = 0; slot < kMembers; ++slot) {
        if (m_run.party.getPlayer(slot) == &player && m_sets[slot]) return m_sets[slot]->state(state);
    }
    return nullptr;
}

// Checks the number's range only; a state in range may still have no set behind it for a given
// member.
bool RunMotionSteps::has(s32 state) const { return state >= 0 && state < MotionActionSet::kStateCount; }

void RunMotionSteps::start(s32 state, BattlePlayer& player)
{
    if (BattleActionBase* s = stateOf(state, player)) s->enter(player);
}

bool RunMotionSteps::update(s32 state, BattlePlayer& player)
{
    BattleActionBase* s = stateOf(state, player);
    // A missing state counts as finished, so a caller waiting for true is not held up forever.
    return !s || s->step(player);
}

void RunMotionSteps::end(s32 state, BattlePlayer& player)
{
    if (BattleActionBase* s = stateOf(state, player)) s->leave(player);
    // Set even when no state was found, so the end of a motion is reported either way.
    player.motionDone = 1;
}

// ---- close-up camera

void RunCloseUpCamera::place(const FixedVec3& position, const FixedVec3& target)
{
    BattleCamera& camera = BattleDisplay::instance().camera();
    // Only the first placement saves the view. If the camera is placed at A and then at B,
    // restore() still returns to the battle's view and not to A.
    if (!m_placed) m_saved = camera.view();
    m_placed = true;
    camera.setView(CameraView{position, target});
}

void RunCloseUpCamera::restore()
{
    // Without a placement m_saved holds just its default, which must not reach the camera; this
    // also makes a second restore harmless.
    if (!m_placed) return;
    m_placed = false;
    BattleDisplay::instance().camera().setView(m_saved);
}

// ---- models

void RunPlayerActionModels::loadAbilityMotion(BattlePlayer& player, s32 number)
{
    char name[kPlayerNameSize];
    PlayerAbilityMotionName(name, sizeof name, number);
    addMotion(player, name);
}

// Asks the character manager about motion loading in general, not about one member, so another
// model's load can also keep this true.
bool RunPlayerActionModels::isMotionLoading() const { return CCharacterMng::instance().isAnyMotionLoading(); }

void RunPlayerActionModels::addMotion(BattlePlayer& player, const char* name)
{
    // A negative modelIndex means the member has no model. The motion is added asynchronously, so
    // it may not be usable when this returns.
    if (player.modelIndex >= 0) CCharacterMng::instance().addMotionAsync(player.modelIndex, name);
}

void RunPlayerActionModels::removeMotion(BattlePlayer& player, const char* name)
{
    if (player.modelIndex >= 0) CCharacterMng::instance().removeMotion(player.modelIndex, name);
}

void RunPlayerActionModels::prepareWeaponMotions(BattlePlayer& player)
{
    // A weaponMotionNumber of 0 or more counts as a set already in place, so the request is
    // skipped.
    if (player.modelIndex >= 0 && player.weaponMotionNumber < 0) m_models.addWeaponMotion(player);
}

void RunPlayerActionModels::removeStandEffect(BattlePlayer& player) { m_models.destroyConditionEffect(player); }

void RunPlayerActionModels::releaseModel(BattlePlayer& player)
{
    if (player.modelIndex >= 0) m_models.releaseModel(player);
}

void RunPlayerActionModels::rebuildAppearance(BattlePlayer& player)
{
    // A model that is still there is kept; the position is applied in both cases.
    if (player.modelIndex < 0) m_models.buildModelNow(player, false);
    player.applyPosition();
}

// ---- summon stage

RunSummonStage::RunSummonStage(BattleRun& run, PlayerModel& models)
    : m_run(run), m_models(models), m_scene(makeRunSummonScene())
{
}

void RunSummonStage::fadeOut()
{
    dgs::FadeRecord(kMainScreen).fadeOut(0, false);
    dgs::FadeRecord(kSubScreen).fadeOut(0, false);
}

bool RunSummonStage::isFadedOut() const
{
    // Both screens must have finished, since each has its own fade record.
    return dgs::FadeRecord(kMainScreen).isFadedOut() && dgs::FadeRecord(kSubScreen).isFadedOut();
}

void RunSummonStage::fadeIn(s32 frames)
{
    // frames must not be negative: the cast would turn -1 into 4294967295.
    dgs::FadeRecord(kMainScreen).fadeIn(static_cast<u32>(frames));
    dgs::FadeRecord(kSubScreen).fadeIn(static_cast<u32>(frames));
}

bool RunSummonStage::isFadedIn() const
{
    return dgs::FadeRecord(kMainScreen).isFadedIn() && dgs::FadeRecord(kSubScreen).isFadedIn();
}

void RunSummonStage::releasePartyModels()
{
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
        BattlePlayer* p = m_run.party.getPlayer(slot);
        // Goes by the model and not by the active flag, so an inactive member's model is released
        // too.
        if (p->modelIndex >= 0) m_models.releaseModel(*p);
    }
}

void RunSummonStage::rebuildPartyModels()
{
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
        BattlePlayer* p = m_run.party.getPlayer(slot);
        // Inactive members are passed over, so a model released from one of them is not built
        // again here.
        if (!p->active) continue;
        if (p->modelIndex < 0) m_models.buildModelNow(*p, false);
        // Position and motion request come after the build, when the member has a model again;
        // they are also applied to a member whose model was never released.
        p->applyPosition();
        p->setMotionRequest(kRebuiltMotion);
    }
}

void RunSummonStage::setMonstersHidden(bool hidden)
{
    for (u8 m = 0; m < MonsterPartySide::kSlotCount; ++m) {
        // An empty slot gives null and is skipped.
        if (BattleMonster* f = m_run.monsters.getSlot(m)) f->requestModelState(hidden ? kModelHidden : kModelShown);
    }
}

void RunSummonStage::hideHud()
{
    // The HUD is optional; with none set, hiding and showing do nothing.
    if (m_hud) m_hud->hideHud();
}

void RunSummonStage::showHud()
{
    if (m_hud) m_hud->showHud();
}

bool RunSummonStage::stateFlag(s32 flag) const
{
    return BattleParameter::instance().isStateFlag(static_cast<u32>(flag));
}

void RunSummonStage::setStateFlag(s32 flag, bool on)
{
    if (on) {
        BattleParameter::instance().setStateFlag(static_cast<u32>(flag));
    } else {
        BattleParameter::instance().clearStateFlag(static_cast<u32>(flag));
    }
}

s32 RunSummonStage::monsterPartyId() const
{
    const MonsterPartyRecord* record = MonsterPartyTable::instance().findCurrent();
    // -1 tells the caller that the current encounter has no party record.
    return record ? record->id : -1;
}

void RunSummonStage::endBattle() { m_run.system.haltWithoutFade(); }

// ---- music

void RunPlayerBgm::stop(s32 fadeFrames) { BattleBGM::instance().stop(static_cast<u32>(fadeFrames)); }

// The level is ignored: whatever is passed, the field music heap is restored.
void RunPlayerBgm::releaseData(s32) { BattleBGM::instance().restoreFieldMusicHeap(); }

void RunPlayerBgm::play(s32 bgm) { BattleBGM::instance().play(bgm); }

void RunPlayerBgm::reapplyHidden(BattlePlayer& player) { player.applyModelState(); }

void RunPlayerBgm::rebuildPartyRows() { m_run.commands.rebuildPartyRows(); }

// ---- the whole

s32 encounterMonsterMoney()
{
    // Adds up money slot by slot, so a monster that appears twice counts twice: slots worth 30, 30
    // and 50 plus an empty one give 110. Without a party record the sum is 0.
    const MonsterPartyRecord* record = MonsterPartyTable::instance().findCurrent();
    if (!record) return 0;
    s32 sum = 0;
    for (const MonsterPartyRecord::Slot& slot : record->slots) {
        // A negative id marks an empty slot.
        if (slot.monsterId < 0) continue;
        const MonsterParameter* m = MonsterManager::instance().findMonster(slot.monsterId);
        // An id without monster data, or with money of zero or less, adds nothing.
        if (m && m->money > 0) sum += m->money;
    }
    return sum;
}

namespace {
// Collects addresses and does not copy, so the run, the effects, the camera and the models must
// outlive the world that receives this. The lambda likewise holds the run by reference.
PlayerActionGame gameOf(BattleRun& run, BattleEffect& effects, RunCloseUpCamera& camera, RunPlayerActionModels& models)
{
    PlayerActionGame g;
    g.fighters = &run.characters;
    g.effects = &effects;
    g.sound = &BattleSound::instance();
    g.camera = &camera;
    g.models = &models;
    g.refreshStatusRow = [&run](BattlePlayer& member) { run.commands.refreshStatusRow(member); };
    return g;
}
}  // namespace

// Members are built in the order the class declares them. The camera and models must stay ahead of
// m_world, and the world, summon and music ahead of m_actions, because each later one takes the
// earlier ones' addresses. Those pointers lead into this object, which is why it can't be copied.
RunPlayerActions::RunPlayerActions(BattleRun& run, BattleEffect& effects, PlayerModel& models)
    : m_models(models),
      m_summon(run, models),
      m_bgm(run),
      m_world(gameOf(run, effects, m_camera, m_models)),
      m_actions(m_world, &run.characters, &m_summon, &m_bgm)
{
}

void RunPlayerActions::start()
{
    PlayerActionGame& g = m_world.game();
    g.game = gpGetGameParameter();
    // Read here and not in the constructor because it depends on the current encounter, which must
    // be set before this call.
    g.monsterMoney = encounterMonsterMoney();
    m_world.resetMembers();
}

void RunPlayerActions::setHud(Battle2D* hud)
{
    // The world and the summon stage each keep their own unowned pointer, so both have to be told
    // whenever the HUD changes or goes away.
    m_world.game().hud = hud;
    m_summon.setHud(hud);
}

}  // namespace btl
