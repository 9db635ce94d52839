/*
 * Carries out what the battle's phases and behaviour manager ask of the rest of the game, and
 * answers their questions about it. RunFlow serves the behaviours and the thinker, RunWorld the
 * active-time phase, RunOpening the entrance and RunEnding the results; they reach the fighters,
 * behaviours and presentation through the shared m_run. Party slots are mostly read through
 * member(), which turns an inactive slot into null. The opening and ending methods are small steps
 * whose order is set by the phase calling them, and several need a slot already known to be
 * present.
 */
#include "user/battle/part/battle_run_adapters.h"

#include "system/dgs/fade/dgs_fade.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_marks.h"
#include "user/battle/part/run_result.h"
#include "user/battle/part/run_victory_view.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/part/run_summon_hud.h"
#include "user/battle/sound/battle_bgm.h"
#include "user/battle/sound/battle_sound.h"
#include "user/battle/stage/battle_display.h"
#include "user/battle/phase/ready_queue.h"
#include "user/battle/result/level_up_display.h"
#include "user/battle/result/result_rolls.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/framework/part/part_api.h"
#include "user/item/data/item_manager.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/rules/battle/formula/escape_steal_formula.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/param/game_parameter.h"

namespace btl {

namespace {

constexpr u32 kSlots = PlayerPartySide::kSlotCount;
constexpr u32 kMonsterSlots = MonsterPartySide::kSlotCount;
// Highest fighter id the per-frame loops look up: ids 0 to 10, eleven lookups, with ids that have
// no fighter skipped.
constexpr s32 kMaxId = 10;
constexpr u32 kDoubleDropAbility = 174;
constexpr u32 kMoneyBonusAbility = 173;
constexpr s32 kStandbyKind = 3;
constexpr s32 kFlagPlayback = 32;
constexpr u32 kMusicFadeFrames = 15;
// The motion a member turns back to the monsters with.
constexpr s32 kTurnBackMotion = 1132;
constexpr s32 kFanfareMusic = 9;
constexpr s32 kNoMotionState = -1;
// The HUD's placing direction that moves a position up.
constexpr u32 kPlaceUp = 4;

// Gives null for an inactive slot, so callers need a single test for presence. The slot must be
// below kSlots, as the party's answer is used without a check.
BattlePlayer* member(BattleRun& run, u32 slot)
{
    BattlePlayer* p = run.party.getPlayer(slot);
    return p->active ? p : nullptr;
}

// Standing: neither dead nor stone (a member that cannot act for another reason still poses).
bool isStanding(const BattlePlayer& p)
{
    return !p.hasCondition(cond::kDeath) && !p.hasCondition(cond::kStone);
}

// Records 0 and 1 are the two screens' fades. The opening waits until both are in, while the
// ending's isFadedIn() is content with either.
bool bothFadedIn() { return dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn(); }
bool eitherFadedIn() { return dgs::FadeRecord(0).isFadedIn() || dgs::FadeRecord(1).isFadedIn(); }
bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }

}  // namespace

// ---- the auto-mode icon

bool HudAutoIcon::exists() const { return RunSummonHud::current().hasAutoIcon(); }
void HudAutoIcon::setShown(bool shown) { RunSummonHud::current().setAutoIconShown(shown); }

// ---- flow

const MonsterPartyRecord* RunFlow::encounter() const { return MonsterPartyTable::instance().findCurrent(); }
void RunFlow::setNextPhase(s32 phase) { m_run.system.setNextPhase(static_cast<u32>(phase)); }
void RunFlow::endForEscape() { m_run.commands.endKeepingScreen(); }
// Goes through the run's autoIcon pointer instead of hudAutoIcon itself, so a replacement icon
// receives the call.
void RunFlow::setAutoIconShown(bool shown) { m_run.autoIcon->setShown(shown); }
void RunFlow::brightenMap() { BattleDisplay::instance().brighten(); }
void RunFlow::dropMember(BaseBattleCharacter& m) { m_run.commands.dropMember(m); }
void RunFlow::refreshStatusLine(BaseBattleCharacter& m) { m_run.commands.refreshStatusRow(m); }

// Raises the form counter kept in the action playback's own record of the member, not in the
// fighter. A fighter that is no player, or a run with no presentation, is left as it is.
void RunFlow::raiseGuestActionCount(BaseBattleCharacter& m)
{
    BattlePlayer* p = m.asPlayer();
    if (p && m_run.presentation) ++m_run.presentation->playerActions().world().member(*p).formCounter;
}
// The flow is constructed before the behaviour manager, which the run creates in its constructor
// body; until then there is no actor and this gives null.
BaseBattleCharacter* RunFlow::currentActor() const { return m_run.behaviors ? m_run.behaviors->request().actor : nullptr; }

// Gives 0 when nobody is acting, so callers need no test for a missing actor.
u32 RunFlow::executingCommand() const
{
    const BaseBattleCharacter* actor = currentActor();
    return actor ? actor->currentAction.command : 0;
}

void RunFlow::requestRemoval(BaseBattleCharacter& fighter)
{
    if (m_run.behaviors) m_run.behaviors->requestRemoval(&fighter);
}

s32 RunFlow::currentPartId() const { return gmGetCurrentPartId(); }

// The cast is there because asPlayer() is not const; nothing is changed through it. A fighter that
// is no player gives -1.
s32 RunFlow::characterId(const BaseBattleCharacter& m) const
{
    const BattlePlayer* p = const_cast<BaseBattleCharacter&>(m).asPlayer();
    return p ? p->getCharacterId() : -1;
}

// The guard is chosen by the party from the guarded fighter alone; the first argument has no part
// in the choice.
BaseBattleCharacter* RunFlow::findCoverGuard(BaseBattleCharacter&, s32 guardedId)
{
    return m_run.party.chooseCover(m_run.characters.findCharacter(guardedId));
}

bool RunFlow::canUseItemNow(const BaseBattleCharacter& m, s32 item) const
{
    const BattlePlayer* p = const_cast<BaseBattleCharacter&>(m).asPlayer();
    return p && p->canUseItemNow(item);
}

bool RunFlow::canRun(const BaseBattleCharacter& m) const { return m.canAct(); }

// Either hand counts, so an item held only in hand 1 is found as well. A fighter that is no player
// holds nothing.
bool RunFlow::holdsInHand(const BaseBattleCharacter& m, s32 item) const
{
    const BattlePlayer* p = const_cast<BaseBattleCharacter&>(m).asPlayer();
    return p && (p->getEquippedItem(0) == item || p->getEquippedItem(1) == item);
}

// Hands other than 0 and 1 are ignored, which keeps the write inside weaponShown. The byte is
// stored even with no presentation; with one, the model is brought into line at once.
void RunFlow::setWeaponShown(BaseBattleCharacter& m, s32 hand, bool shown)
{
    BattlePlayer* p = m.asPlayer();
    if (!p || hand < 0 || hand >= 2) return;
    p->weaponShown[hand] = shown ? 1 : 0;
    if (m_run.presentation) m_run.presentation->playerModels().applyHand(*p, static_cast<u32>(hand));
}

// ---- the active-time world

void RunWorld::resetBehaviors() { m_run.behaviors->reset(); }
void RunWorld::updateBehaviors() { m_run.behaviors->update(); }
bool RunWorld::behaviorsIdle() const { return m_run.behaviors->isIdle(); }
// Looks only at the manager's state, whereas behaviorsIdle() asks the manager's own isIdle(); the
// two are separate questions and should not be swapped.
bool RunWorld::behaviorsAtRest() const { return m_run.behaviors->state() == BattleBehaviorManager::kStateIdle; }
void RunWorld::requestSystemAction(s32 kind) { m_run.behaviors->requestSystemAction(kind); }
void RunWorld::clearSystemRequest() { m_run.behaviors->clearSystemRequest(); }
void RunWorld::checkAutoRevive() { m_run.behaviors->checkAutoRevive(); }
void RunWorld::countReadyFrames() { m_run.party.countReadyFrames(); }

// Members already flagged as running away are passed over, so repeated calls do not restart their
// pose. cancelEscapePoses() tests the same flag the other way round and touches only those
// members.
void RunWorld::startEscapePoses()
{
    for (u32 s = 0; s < kSlots; ++s) {
        BattlePlayer* p = member(m_run, s);
        if (p && !p->isBattleFlag(flag::kRunningAway)) p->startEscape();
    }
}

void RunWorld::cancelEscapePoses()
{
    for (u32 s = 0; s < kSlots; ++s) {
        BattlePlayer* p = member(m_run, s);
        if (p && p->isBattleFlag(flag::kRunningAway)) p->cancelEscape();
    }
}

bool RunWorld::anyMovable() const { return m_run.party.anyMovable(); }
bool RunWorld::anyPlayerAlive() const { return m_run.party.anyAlive(); }
bool RunWorld::escapeHeld() const { return m_run.escapeInput; }

// An encounter with no record has no flags set. Only the low 16 bits of the record's flags are
// passed on.
u16 RunWorld::encounterFlags() const
{
    const MonsterPartyRecord* r = MonsterPartyTable::instance().findCurrent();
    return r ? static_cast<u16>(r->flags) : 0;
}

// The surely-escape switch is tested first and skips the roll entirely. Otherwise the chance is
// worked out from the party's average level and the current encounter record.
bool RunWorld::rollEscape()
{
    if (FlagBits32::instance().isOn(FlagBits32::kSurelyEscape)) return true;
    const u8 average = pl::PlayerParty::instance().getAverageLevel(-1);
    return btl::rollEscape(static_cast<s8>(average), MonsterPartyTable::instance().findCurrent());
}

void RunWorld::updateCommandSelection() { m_run.commands.update(); }
bool RunWorld::choosingCommand() const { return m_run.commands.isChoosing(); }
void RunWorld::endDisplays() { m_run.commands.end(); }

// This only ever shows the icon: with the battle mode flag off, or no icon present, its state is
// left alone.
void RunWorld::showAutoIcon()
{
    if (gpGetGameParameter()->getBattleModeFlag() && m_run.autoIcon->exists()) m_run.autoIcon->setShown(true);
}

// Every fighter's own timers move before the gauges of either side, and all of them receive the
// same step.
void RunWorld::advanceFighters(Fixed32 step)
{
    for (s32 id = 0; id <= kMaxId; ++id) {
        if (BaseBattleCharacter* f = m_run.characters.findCharacter(id)) f->updateTimers(step);
    }
    m_run.party.updateGaugeAll(step);
    m_run.monsters.updateGauges(step);
}

namespace {
// Lets the ready-character scan see the behaviour manager only as a queue. It holds a reference
// and lives for one queueReady() call, so it owns nothing.
class BehaviorQueue : public ReadyQueue {
public:
    explicit BehaviorQueue(BattleBehaviorManager& m) : m_manager(m) {}
    bool isQueued(const BaseBattleCharacter* f) const override { return m_manager.isQueued(f); }
    void enqueue(BaseBattleCharacter* f) override { m_manager.enqueue(f, false); }

private:
    BattleBehaviorManager& m_manager;
};
}  // namespace

// The queue's isQueued() lets the scan recognise fighters already waiting, and the event mode is
// read afresh on each call.
void RunWorld::queueReady()
{
    BehaviorQueue queue(*m_run.behaviors);
    queueReadyCharacters(m_run.characters, queue, BattleParameter::instance().eventMode());
}

void RunWorld::countBattleTime()
{
    // The counter stays at its largest value instead of wrapping to 0, which would make a very
    // long battle look new. The script engine, when there is one, is still told of each call.
    if (battleTimeCounter != 0xFFFFFFFFu) ++battleTimeCounter;
    if (BattleScriptEngine* engine = m_run.script.engine()) engine->countBattleTime();
}

// For each fighter the countdown and drain move before the conditions are updated, so
// updateConditions() sees the values of this step.
void RunWorld::tickFighters(Fixed32 step)
{
    for (s32 id = 0; id <= kMaxId; ++id) {
        BaseBattleCharacter* f = m_run.characters.findCharacter(id);
        if (!f) continue;
        f->tickCountdown(step);
        f->tickDrain(step);
        f->updateConditions();
    }
}

// Moves the timed conditions of both sides, monsters first. A tick that falls due is handed to the
// behaviour manager as a request instead of changing HP or MP here, so that order is also the
// order in which the requests are added.
void RunWorld::periodicEffects(Fixed32 step)
{
    BattleBehaviorManager& b = *m_run.behaviors;
    for (u32 s = 0; s < kMonsterSlots; ++s) {
        BattleMonster* m = m_run.monsters.getSlot(static_cast<u8>(s));
        if (!m || !m->active) continue;
        m->tickPetrify(step);
        if (m->tickPoison(step)) b.addPoisonTick(m);
        // A fighter whose playback flag is set is not asked for the standby motion, so this
        // request does not compete with an action being played.
        if (!m->isBattleFlag(kFlagPlayback)) m->playStandbyMotion(kStandbyKind);
    }
    // The search itself takes the step, so it is made once per call of this method; asking again
    // would pass the same step twice.
    if (BattleMonster* charged = m_run.monsters.findChargedMonster(step)) b.addHealTick(charged);
    // The timer is moved whether or not a monster with the flag exists; the holder is looked up
    // only when the timer reports a tick.
    if (m_run.monsters.stepFlag18Timer(step)) {
        if (BattleMonster* m = m_run.monsters.findFlag18Monster()) b.addMpTick(m);
    }
    for (u32 s = 0; s < kSlots; ++s) {
        BattlePlayer* p = member(m_run, s);
        if (!p) continue;
        p->tickPetrify(step);
        if (p->tickPoison(step)) b.addPoisonTick(p);
        if (!p->isBattleFlag(kFlagPlayback)) p->playStandbyMotion(kStandbyKind);
    }
    // The party's shared timers follow the same pattern as the monsters' above: each is given the
    // step once, and a tick with no holder adds nothing.
    if (BattlePlayer* charged = m_run.party.pollSpecialTimer(step)) b.addHealTick(charged);
    if (m_run.party.tickPartyTimer(step)) {
        if (BattlePlayer* p = m_run.party.firstWithFlag18()) b.addMpTick(p);
    }
}

u8 RunWorld::settings() const { return gpGetGameParameter()->getSetting(0); }

// ---- the opening

u32 RunOpening::openingKind() const { return BattleOutsideData::instance().openingKind; }

// With no encounter record the answer is false and out is not written, so read it only after a
// true result.
bool RunOpening::findBoss(BossOpening* out) const
{
    const MonsterPartyRecord* r = MonsterPartyTable::instance().findCurrent();
    return r && BattleParameter::instance().findBossOpening(r, out);
}

s32 RunOpening::bossMonsterNumber(const BossOpening& boss) const { return boss.monsterId; }

// A boss whose monster number has no data gives message 0.
s32 RunOpening::bossFirstMessage(const BossOpening& boss) const
{
    const MonsterParameter* m = MonsterManager::instance().findMonster(boss.monsterId);
    return m ? static_cast<s32>(m->nameMessageId) : 0;
}

void RunOpening::fadeIn()
{
    dgs::FadeRecord(0).fadeIn(5);
    dgs::FadeRecord(1).fadeIn(5);
}

bool RunOpening::isFadedIn() const { return bothFadedIn(); }

void RunOpening::startOpeningCamera() { BattleDisplay::instance().camera().startOpeningPan(); }
bool RunOpening::isCameraReady() const { return BattleDisplay::instance().camera().panFinished(); }
void RunOpening::standardCamera() { BattleDisplay::instance().camera().toStandardCamera(); }

void RunOpening::setBossCamera(const BossOpening& boss)
{
    BattleDisplay::instance().camera().setView({boss.cameraPosition, boss.cameraTarget});
}

void RunOpening::startBossCameraMove(const BossOpening& boss)
{
    BattleDisplay::instance().camera().startCameraMove({boss.cameraPosition, boss.cameraTarget}, boss.moveFrames);
}

bool RunOpening::isCameraMoveEnded() const { return BattleDisplay::instance().camera().moveFinished(); }

// Before a presentation exists there are no effects to destroy, so the call does nothing.
void RunOpening::releaseEffects()
{
    if (m_run.presentation) m_run.presentation->effects().destroyAll();
}
void RunOpening::showTopMessage(s32 message) { m_run.script.messages().show(static_cast<u32>(message), false); }
void RunOpening::hideTopWindow() { m_run.script.messages().hide(); }
// Ask this before walkIn(), hasArrived(), settle(), placeAtHome() or startTurnBack(): those use
// the slot's member without a null test.
bool RunOpening::isPresent(u32 slot) const { return member(m_run, slot) != nullptr; }

// Stricter than isPresent(): a member who is there but cannot act is present and not able.
bool RunOpening::isAble(u32 slot) const
{
    const BattlePlayer* p = member(m_run, slot);
    return p && p->canAct();
}

// An able member walks in from behind its home (the entrance motion state); every present
// member asks for its model to be shown.
void RunOpening::walkIn(u32 slot, bool able)
{
    BattlePlayer* p = member(m_run, slot);
    // A member who is not able gets no entrance motion, only the request to show its model.
    if (able) p->setMotionRequest(MotionActionSet::kAppear);
    p->requestModelState(1);
}

// A member has arrived once its model is in place and its entrance walk has ended (the request
// cleared the motion-done byte; the walk's end sets it again).
bool RunOpening::hasArrived(u32 slot) const
{
    const BattlePlayer* p = member(m_run, slot);
    return p->isModelSettled() && p->motionDone != 0;
}

// Ends the entrance by facing the member along its home rotation and starting standby kind 0, not
// the kind 3 used by the periodic update.
void RunOpening::settle(u32 slot)
{
    BattlePlayer* p = member(m_run, slot);
    p->setRotation(0, p->getHomeRotation(), 0);
    p->playStandbyMotion(0);
}

// A member with no home position stays where it is but is still turned. For a home rotation of
// 0x4000, kTurnAway sets -0x4000 and kTurnRound sets 0xC000; another turn value leaves the
// rotation unchanged.
void RunOpening::placeAtHome(u32 slot, Turn turn)
{
    BattlePlayer* p = member(m_run, slot);
    if (const FixedVec3* home = p->getHomePosition()) p->setPosition(*home);
    const s32 angle = p->getHomeRotation();
    if (turn == kTurnAway) p->setRotation(0, -angle, 0);
    if (turn == kTurnRound) p->setRotation(0, angle + 0x8000, 0);
}

// The rotation jumps to the home value first, and the motion then plays from there. isMotionEnd()
// recognises this motion by its number, so both have to use the same constant.
void RunOpening::startTurnBack(u32 slot)
{
    BattlePlayer* p = member(m_run, slot);
    p->setRotation(0, p->getHomeRotation(), 0);
    p->startMotion(kTurnBackMotion, false, 0);
}

// A member whose turn-back motion could not start (its model lacks it) counts as turned.
bool RunOpening::isMotionEnd(u32 slot) const
{
    // An empty slot also counts as finished, so it cannot hold up the opening.
    const BattlePlayer* p = member(m_run, slot);
    return !p || p->getMotionId() != kTurnBackMotion || p->isMotionEnd();
}

void RunOpening::requestMotion(u32 slot, s32 motion)
{
    if (BattlePlayer* p = member(m_run, slot)) p->setMotionRequest(motion);
}

void RunOpening::loadMarkEffect(bool async)
{
    if (m_run.presentation) m_run.presentation->effects().load(OpeningMark::kPackage, async);
}

// isAble() has already ruled out an empty slot, which is why the member can be used directly here.
void RunOpening::markPlayers()
{
    if (!m_run.presentation) return;
    for (u32 s = 0; s < kSlots; ++s) {
        if (isAble(s)) PlaceOpeningMark(m_run.presentation->effects(), *member(m_run, s));
    }
}

// Unlike the party's marks, which need a member able to act, a monster's mark needs only an active
// slot.
void RunOpening::markMonsters()
{
    if (!m_run.presentation) return;
    for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
        BattleMonster* m = m_run.monsters.getSlot(static_cast<u8>(s));
        if (m && m->active) PlaceOpeningMark(m_run.presentation->effects(), *m);
    }
}

// One unfinished effect on either side is enough to keep waiting. Empty slots are passed over, and
// unmarked fighters are asked too, so the answer covers everyone present.
bool RunOpening::marksEnded() const
{
    for (u32 s = 0; s < kSlots; ++s) {
        const BattlePlayer* p = member(m_run, s);
        if (p && !p->isEffectDone()) return false;
    }
    for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
        const BattleMonster* m = m_run.monsters.getSlot(static_cast<u8>(s));
        if (m && m->active && !m->isEffectDone()) return false;
    }
    return true;
}

void RunOpening::swapRows()
{
    // The shared formation changes first, then the rows are set, and the members are placed last
    // so that they stand by their new rows. BattleRun::end() later compares the formation with the
    // one at the start and undoes a remaining swap.
    pl::plToggleFormation();
    m_run.party.setRows();
    m_run.party.placeAll();
}

// ---- the ending

void RunEnding::showTopMessage(s32 message) { m_run.script.messages().show(static_cast<u32>(message), false); }
void RunEnding::hideTopWindow() { m_run.script.messages().hide(); }
bool RunEnding::newTouch() const { return m_run.touch; }
bool RunEnding::isFlag(u32 n) const { return BattleOutsideData::instance().isFlag(n); }
ResultText& RunEnding::text() { return m_run.resultText; }

// Both screens get the same length, which lets isFadedOut() wait for the pair.
void RunEnding::fadeOut(u32 frames)
{
    dgs::FadeRecord(0).fadeOut(frames, false);
    dgs::FadeRecord(1).fadeOut(frames, false);
}

void RunEnding::fadeIn(u32 frames)
{
    dgs::FadeRecord(0).fadeIn(frames);
    dgs::FadeRecord(1).fadeIn(frames);
}

bool RunEnding::isFadedOut() const { return bothFadedOut(); }

// Removes condition effects before the results, except for members having at least one of the kept
// conditions. A single match is enough to keep the member's effect.
void RunEnding::removeLingeringEffects()
{
    if (!m_run.presentation) return;
    PlayerModel& models = m_run.presentation->playerModels();
    for (u32 s = 0; s < kSlots; ++s) {
        BattlePlayer* p = member(m_run, s);
        if (!p) continue;
        bool kept = false;
        for (const s32 c : kMarkKeptConditions) kept = kept || p->hasCondition(c);
        if (!kept) models.destroyConditionEffect(*p);
    }
}

void RunEnding::requestAchievementCheck() { achGetManager()->requestCheck(kAchTimingBattleEnd); }

s32 RunEnding::resultOriginY() const
{
    s32 origin = 0;
    // The cursor word holds two 16-bit halves, and the upper one is the result. It is shifted as
    // unsigned and then read as signed: 0x00100000 gives 16 and 0xFFF00000 gives -16.
    Battle2D::placeCursor(&origin, 0, kPlaceUp);
    return static_cast<s16>(static_cast<u32>(origin) >> 16);
}

void RunEnding::stopBattleMusic() { BattleBGM::instance().stop(kMusicFadeFrames); }
bool RunEnding::isBattleMusicPlaying() const { return !BattleBGM::instance().isStopped(); }
void RunEnding::loadSeGroup(u32 group) { BattleSound::instance().loadSEGroup(static_cast<s32>(group)); }
void RunEnding::playSystemSe(s32 id) { BattleSound::instance().playSE(BattleSound::kSystemGroup, id, true, BattleSound::kFullVolume, 0); }

// The battle's music memory is dealt with before anything new is played: a battle flagged as
// having its own music frees it, and another restores the field music's heap. The fanfare starts
// only after a win.
void RunEnding::startFanfare(bool won)
{
    BattleBGM& music = BattleBGM::instance();
    if (BattleParameter::instance().isStateFlag(BattleParameter::kOwnMusic)) {
        music.free();
    } else {
        music.restoreFieldMusicHeap();
    }
    if (won) music.play(kFanfareMusic);
}

void RunEnding::victoryPoses()
{
    PlayerModel* models = m_run.presentation ? &m_run.presentation->playerModels() : nullptr;
    for (u32 s = 0; s < kSlots; ++s) {
        BattlePlayer* p = member(m_run, s);
        if (!p) continue;
        // Members who can act have their motion request reset before the win pose is asked for.
        // The two tests differ on purpose of the conditions: a member who cannot act, yet is
        // neither dead nor stone, skips the reset and still poses.
        if (p->canAct()) p->setMotionRequest(kNoMotionState);
        if (models) models->setAppearance(*p, PlayerModel::kFullAlpha, PlayerModel::kFullShadow);
        p->waitBase = 0;
        if (isStanding(*p)) p->setMotionRequest(MotionActionSet::kWin);
    }
    // The camera view starts after the loop, once the poses have been requested for the whole
    // party.
    StartVictoryPartyView(m_run.party, BattleDisplay::instance().camera());
}
bool RunEnding::isFadedIn() const { return eitherFadedIn(); }
// One member with the double-drop ability is enough to affect the whole party's rewards.
void RunEnding::computeRewards() { m_run.monsters.computeRewards(m_run.party.anyHasAbility(kDoubleDropAbility)); }

// An override of 0 or more replaces the drop, so 0 counts as an override too; only a negative
// value falls back to the item the monsters dropped.
s32 RunEnding::wonItem() const
{
    const s16 over = FlagBits32::instance().getDropOverride(&MonsterPartyTable::encounterDrop);
    return over >= 0 ? over : m_run.monsters.getDroppedItem();
}

// Turns the fighters from battle state to victory state: panel and icon first, then each present
// member's model, weapons and gauge, and finally the formation and camera. It also readies the win
// motions that victoryPoses() requests.
void RunEnding::prepareVictory(bool itemWon)
{
    m_run.commands.showResultPanel(itemWon);
    if (m_run.autoIcon->exists()) m_run.autoIcon->setShown(false);
    pl::PlayerParty::instance().clearLeavingConditions();
    PlayerModel* models = m_run.presentation ? &m_run.presentation->playerModels() : nullptr;
    for (u32 s = 0; s < kSlots; ++s) {
        BattlePlayer* p = member(m_run, s);
        if (!p) continue;
        if (p->isBattleFlag(PlayerModel::kFlagAlternate)) {
            // Back to the member's own model for the victory.
            p->clearBattleFlag(PlayerModel::kFlagAlternate);
            // The old model is released before the new one is created, and this happens only for
            // members who had the alternate flag. The flag is cleared even when there is no
            // presentation.
            if (models) {
                models->releaseModel(*p);
                models->createModel(*p, false);
            }
        }
        const bool weaponsOut = !p->hasCondition(cond::kPig);  // a pig holds no weapons
        for (u32 hand = 0; hand < BattlePlayer::kHandCount; ++hand) m_run.flow.setWeaponShown(*p, static_cast<s32>(hand), weaponsOut);
        // The gauge, the wait and the first action are emptied together, so no half-filled turn or
        // chosen command is carried into the victory.
        p->gauge = 0;
        p->waitProgress = 0;
        p->actionState = BaseBattleCharacter::kGaugeFilling;
        p->actions[0].init();
        p->setBattleFlag(flag::kFloatSuspended);
        p->refreshConditionColour();
        // The same isStanding() test decides who is asked for the win pose in victoryPoses(); if
        // one changes, the other has to follow, or a member may be asked for a motion not added
        // here.
        if (models && isStanding(*p)) models->addVictoryMotion(*p, false);
        p->requestModelState(1);
    }
    // The members are placed first because the camera is then set from the party.
    placeVictoryFormation(m_run.party);
    SetVictoryCamera(m_run.party, BattleDisplay::instance().camera());
}

// The member whose level rose: the panel for the level-up page, the member's level-up pose and
// the level-up sound (stopping the same sound first).
void RunEnding::presentLevelUp(u32 order)
{
    m_run.commands.showLevelUpPanel();
    // The order is a place in the party, which need not match a battle slot, so the fighter is
    // found by character id. With no such member the panel and sound still come, without a pose.
    if (const pl::Player* p = pl::PlayerParty::instance().getMember(static_cast<u8>(order))) {
        for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
            BattlePlayer* b = m_run.party.getPlayer(slot);
            if (b && b->active && b->getCharacterId() == p->getCharacterId()) b->setMotionRequest(kLevelUpMotion);
        }
    }
    BattleSound::instance().playSE(kLevelUpSeGroup, kLevelUpSe, true, BattleSound::kFullVolume, 0);
}

u32 RunEnding::experienceShare() const { return m_run.characters.experienceShare(); }

void RunEnding::experienceMember(u32 order, bool* present, u8* level, u32* experience) const
{
    // The three outputs are written in either case: an absent or inactive member gives false,
    // level 0 and experience 0.
    pl::Player* p = pl::PlayerParty::instance().getMember(static_cast<u8>(order));
    *present = p && p->isActive();
    *level = *present ? p->getLevel() : 0;
    *experience = *present ? static_cast<u32>(p->getExp()) : 0;
}

const s32* RunEnding::experienceTable() const { return pl::PlayerParty::instance().getExpTable(); }
bool RunEnding::anyMotionLoading() const { return m_run.characters.isAnyModelLoading(); }

u32 RunEnding::moneyWon() const
{
    const s32 money = m_run.monsters.getMoney();
    // A negative sum becomes 0 before the cast; otherwise -1 would turn into 4294967295. The bonus
    // is applied once, however many members have the ability.
    const u32 amount = money < 0 ? 0 : static_cast<u32>(money);
    return m_run.party.anyHasAbility(kMoneyBonusAbility) ? bonusOneAndHalf(amount) : amount;
}

u32 RunEnding::partyMoney() const { return gpGetGameParameter()->getMurnel(); }
void RunEnding::setPartyMoney(u32 money) { gpGetGameParameter()->setMurnel(money); }

bool RunEnding::addItem(s32 item)
{
    // An item number without a record is refused before the bag is touched. True means that the
    // item is known and was passed on to be added.
    if (!ItemManager::instance().findItem(static_cast<s16>(item))) return false;
    pl::addItem(item, 1);
    return true;
}

s32 RunEnding::itemNameMessage(s32 item) const
{
    const ItemRecord* r = ItemManager::instance().findItem(static_cast<s16>(item));
    // The field is read as an unsigned 16-bit number, so a stored -1 gives 65535 and not a
    // negative message. An item without a record gives 0.
    return r ? static_cast<u16>(r->param4) : 0;
}

// The member must be active in the party and also have a fighter in this battle, matched by
// character id; only then does the battle party's own rule decide.
bool RunEnding::canTakeExperience(u32 order) const
{
    pl::Player* p = pl::PlayerParty::instance().getMember(static_cast<u8>(order));
    if (!p || !p->isActive()) return false;
    BattlePlayer* b = m_run.party.findByCharacter(p->getCharacterId());
    return b && m_run.party.canTakeExperience(*b);
}

namespace {
LevelUpValues valuesOf(const pl::Player& p)
{
    LevelUpValues v;
    v.level = p.getLevel();
    v.hpMax = static_cast<u32>(p.getHp().maximum);
    v.mpMax = static_cast<u32>(p.getMp().maximum);
    // The fixed order of strength, agility, vitality, intellect and mind makes index i the same
    // stat in both snapshots, so they can be compared entry by entry.
    const u32 order[5] = {pl::kStatStr, pl::kStatAgi, pl::kStatVit, pl::kStatInt, pl::kStatMnd};
    for (u32 i = 0; i < 5; ++i) v.stats[i] = p.getStat(order[i]);
    return v;
}
}  // namespace

bool RunEnding::addExperience(u32 order, u32 share, LevelUpValues* before, LevelUpValues* after, s32* characterId,
                              BattleLevelUpBehavior& display)
{
    // The order must name an existing member, because the pointer is used unchecked;
    // canTakeExperience() gives false for a missing one.
    pl::Player* p = pl::PlayerParty::instance().getMember(static_cast<u8>(order));
    *before = valuesOf(*p);
    // What the member already knows is recorded before the experience is added, so that new
    // learning can be told apart afterwards.
    const LearnSnapshot learned = snapshotLearned(*p);
    // addExp() comes first in the condition and so runs in every case. A rise is reported only
    // when it returns true and the level really differs from the one before.
    const bool changed = p->addExp(share) && p->getLevel() != before->level;
    // The member is refreshed before the second snapshot, so the after values are taken from the
    // updated record.
    p->refresh();
    *after = valuesOf(*p);
    *characterId = p->getCharacterId();
    if (changed) {
        // Both levels are passed because one share may cross several: going from 12 to 14 hands
        // over 12 and 14, not just the final level.
        collectLearned(learned, before->level, after->level,
                       p->getAbilityFlags().test(static_cast<s32>(BattleLevelUpBehavior::kSupportAbility)), display);
    }
    return changed;
}

}  // namespace btl
