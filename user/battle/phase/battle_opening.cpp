/*
 * Stages the start of a battle by choosing one of six sequences and running it until it requests
 * the main phase. The sequences are built from shared steps: walkIn or startTurnBack marks which
 * slots to wait for, and stepArrivals or stepTurnBack then polls them in each update. Both pairs
 * use the same arrived array, so one movement must be over before the other begins.
 */
#include "user/battle/phase/battle_opening.h"

#include "user/battle/system/battle_system.h"
#include "user/state/battle/battle_outside_data.h"

namespace btl {

namespace {
constexpr u32 kSlots = OpeningStage::kSlots;
}  // namespace

// A boss changes only the normal and back attack openings; initiative and surprise play the same
// with or without one.
u32 chooseOpeningSequence(u32 openingKind, bool hasBoss)
{
    switch (openingKind) {
    case BattleOutsideData::kOpeningNormal:
        return hasBoss ? BattleOpening::kBossNormal : BattleOpening::kNormal;
    case BattleOutsideData::kOpeningInitiative:
        return BattleOpening::kInitiative;
    case BattleOutsideData::kOpeningBackAttack:
        return hasBoss ? BattleOpening::kBossBackAttack : BattleOpening::kBackAttack;
    case BattleOutsideData::kOpeningSurprise:
        return BattleOpening::kSurprise;
    default:
        // Writers only store 0-3; anything else opens as a normal battle.
        return BattleOpening::kNormal;
    }
}

// ---- shared steps

void BattleOpeningBase::walkIn()
{
    for (u32 s = 0; s < kSlots; ++s) {
        const bool able = m_stage.isPresent(s) && m_stage.isAble(s);
        // Absent and unable slots count as arrived at once; otherwise stepArrivals would wait for
        // them forever.
        arrived[s] = able ? 0 : 1;
        // Present members who are unable still get the call, with able false.
        if (m_stage.isPresent(s)) m_stage.walkIn(s, able);
    }
}

// Settles a slot once, when it arrives. After the last one it keeps returning true, so callers can
// go on waiting for the camera.
bool BattleOpeningBase::stepArrivals()
{
    bool all = true;
    for (u32 s = 0; s < kSlots; ++s) {
        if (arrived[s]) continue;
        if (m_stage.hasArrived(s)) {
            m_stage.settle(s);
            arrived[s] = 1;
        } else {
            all = false;
        }
    }
    return all;
}

void BattleOpeningBase::placeAble(OpeningStage::Turn turn)
{
    for (u32 s = 0; s < kSlots; ++s) {
        if (m_stage.isPresent(s) && m_stage.isAble(s)) m_stage.placeAtHome(s, turn);
    }
}

void BattleOpeningBase::startTurnBack()
{
    for (u32 s = 0; s < kSlots; ++s) {
        const bool able = m_stage.isPresent(s) && m_stage.isAble(s);
        arrived[s] = able ? 0 : 1;
        // Only able members turn, and stepTurnBack waits for just those.
        if (able) m_stage.startTurnBack(s);
    }
}

bool BattleOpeningBase::stepTurnBack()
{
    bool all = true;
    for (u32 s = 0; s < kSlots; ++s) {
        if (arrived[s]) continue;
        if (m_stage.isMotionEnd(s)) {
            // Marking the slot below keeps this motion from being requested again in later
            // updates.
            m_stage.requestMotion(s, kMotionArrived);
            arrived[s] = 1;
        } else {
            all = false;
        }
    }
    return all;
}

void BattleOpeningBase::finish(BattleSystem& system, bool standardCamera)
{
    // Callers that pass false keep the camera they have; BossBackAttack has already set the
    // standard one by then.
    if (standardCamera) m_stage.standardCamera();
    system.setNextPhase(BattleSystem::kMain);
    state = kEnd;
}

void BattleOpeningBase::releaseAndHide()
{
    m_stage.releaseEffects();
    m_stage.hideTopWindow();
}

s32 BattleOpeningBase::bossMessage(bool normalSequence) const
{
    const s32 number = m_stage.bossMonsterNumber(boss);
    if (number == 172 || number == 173 || number == 174) return kBossFromBeyondMessage;
    if (number == 177 || number == 178) return kBossPairMessage;
    // In the back attack this number falls through to the boss's own first message.
    if (number == 197 && normalSequence) return kBossNormalOnlyMessage;
    return m_stage.bossFirstMessage(boss);
}

// Owns sub-states 0 to 2 and returns true from 3 on, so a caller's own sub-states must start at 3.
// The walk flag also selects the normal-sequence message.
bool BattleOpeningBase::stepBossIntro(bool walk)
{
    switch (subState) {
    case 0:
        if (++frameCounter >= kBossFadeDelay) {
            m_stage.fadeIn();
            subState = 1;
        }
        return false;
    case 1:
        if (m_stage.isFadedIn()) {
            m_stage.showTopMessage(bossMessage(walk));
            frameCounter = 0;
            subState = 2;
        }
        return false;
    case 2:
        if (++frameCounter >= kBossMessageFrames) {
            m_stage.hideTopWindow();
            m_stage.startBossCameraMove(boss);
            // The walk has to start before the caller first polls arrivals, which happens in the
            // next update because this one returns false.
            if (walk) walkIn();
            subState = 3;
        }
        return false;
    default:
        return true;
    }
}

// ---- 0 normal

void BattleNormalAttack::bbBegin(BattleSystem&)
{
    m_stage.startOpeningCamera();
    m_stage.fadeIn();
    walkIn();
}

void BattleNormalAttack::bbUpdate(BattleSystem& system)
{
    // Arrivals are polled before the camera, so members settle on time even while the camera is
    // still moving.
    if (stepArrivals() && m_stage.isCameraReady()) finish(system, true);
}

// ---- 1 initiative

void BattleInitiativeAttack::bbBegin(BattleSystem&)
{
    m_stage.showTopMessage(kInitiativeMessage);
    m_stage.startOpeningCamera();
    m_stage.loadMarkEffect(true);
    m_stage.fadeIn();
    walkIn();
    frameCounter = 0;
    flags = 0;
}

void BattleInitiativeAttack::bbUpdate(BattleSystem& system)
{
    // Bit 0 records that the marks were shown and bit 1 that they ended, so 3 means both.
    if (frameCounter == kMarkFrame) {
        m_stage.markMonsters();
        flags |= 1;
    }
    // The end is asked for only after the marks were shown, so the frames before kMarkFrame cannot
    // count as finished.
    if ((flags & 1) && m_stage.marksEnded()) flags |= 2;
    const bool all = stepArrivals();
    if (all && m_stage.isCameraReady() && flags == 3) {
        finish(system, true);
    }
    ++frameCounter;
}

// ---- 2 back attack

void BattleBackAttack::bbBegin(BattleSystem&)
{
    m_stage.startOpeningCamera();
    m_stage.showTopMessage(kBackAttackMessage);
    m_stage.loadMarkEffect(false);
    subState = 0;
    m_stage.fadeIn();
    // The members start facing away and turn back only after the marks have ended.
    placeAble(OpeningStage::kTurnAway);
}

void BattleBackAttack::bbUpdate(BattleSystem& system)
{
    switch (subState) {
    case 0:
        m_stage.markPlayers();
        subState = 1;
        break;
    case 1:
        if (m_stage.marksEnded()) subState = 2;
        break;
    case 2:
        startTurnBack();
        subState = 3;
        break;
    default:
        // The camera is checked after the turn, which therefore keeps advancing while the camera
        // moves.
        if (stepTurnBack() && m_stage.isCameraReady()) finish(system, false);
        break;
    }
}

// ---- 3 surprise

void BattleSurpriseAttack::bbBegin(BattleSystem&)
{
    frameCounter = 0;
    m_stage.startOpeningCamera();
    m_stage.showTopMessage(kSurpriseMessage);
    m_stage.loadMarkEffect(false);
    subState = 0;
    m_stage.fadeIn();
    placeAble(OpeningStage::kNoTurn);
}

void BattleSurpriseAttack::bbUpdate(BattleSystem& system)
{
    if (subState == 0) {
        m_stage.markPlayers();
        // The end of the marks is first tested in the next update, after markPlayers has run.
        subState = 1;
    } else if (m_stage.marksEnded() && frameCounter > kMinimumFrames && m_stage.isCameraReady()) {
        finish(system, false);
    }
    ++frameCounter;
}

// ---- 4 boss normal

void BossNormalAttack::bbBegin(BattleSystem&)
{
    m_stage.setBossCamera(boss);
    subState = 0;
    frameCounter = 0;
}

void BossNormalAttack::bbUpdate(BattleSystem& system)
{
    if (!stepBossIntro(true)) return;
    // stepBossIntro has started both the walk and the camera move by the time this is reached.
    if (stepArrivals() && m_stage.isCameraMoveEnded()) finish(system, true);
}

// ---- 5 boss back attack

void BossBackAttack::bbBegin(BattleSystem&)
{
    m_stage.setBossCamera(boss);
    // Placed here, before stepBossIntro fades the scene in.
    placeAble(OpeningStage::kTurnRound);
    subState = 0;
    frameCounter = 0;
    m_stage.loadMarkEffect(false);
}

void BossBackAttack::bbUpdate(BattleSystem& system)
{
    if (!stepBossIntro(false)) return;
    // Continues the numbering of stepBossIntro, which leaves sub-state 3 behind.
    switch (subState) {
    case 3:
        if (m_stage.isCameraMoveEnded()) {
            // Set before the marks appear, which is why finish is later told to leave the camera
            // alone.
            m_stage.standardCamera();
            m_stage.showTopMessage(kBackAttackMessage);
            subState = 4;
        }
        break;
    case 4:
        m_stage.markPlayers();
        subState = 5;
        break;
    case 5:
        if (m_stage.marksEnded()) subState = 6;
        break;
    case 6:
        startTurnBack();
        subState = 7;
        break;
    default:
        if (stepTurnBack()) finish(system, false);
        break;
    }
}

// ---- the opening phase

BattleOpening::BattleOpening(OpeningStage& stage)
    : m_stage(stage),
      m_normal(stage),
      m_initiative(stage),
      m_back(stage),
      m_surprise(stage),
      m_bossNormal(stage),
      m_bossBack(stage),
      m_table{&m_normal, &m_initiative, &m_back, &m_surprise, &m_bossNormal, &m_bossBack}
{
}

void BattleOpening::bbBegin(BattleSystem&)
{
    BossOpening boss{};
    const bool hasBoss = m_stage.findBoss(&boss);
    const u32 kind = m_stage.openingKind();
    chosen = chooseOpeningSequence(kind, hasBoss);
    // All six are reset, so a sequence that ended in an earlier battle can begin again.
    for (BattleOpeningBase* s : m_table) s->state = kBegin;
    m_table[chosen]->hasBoss = hasBoss;
    m_table[chosen]->boss = boss;
    // Depends on the opening kind, so it covers both back attack sequences, and it runs before
    // either places its members.
    if (kind == BattleOutsideData::kOpeningBackAttack) m_stage.swapRows();
    startDelay = 1;
}

void BattleOpening::bbUpdate(BattleSystem& system)
{
    // With a delay of 1, the first update only counts down and the sequence begins in the second.
    if (startDelay == 0) runSequence(*m_table[chosen], system);
    if (startDelay != 0) --startDelay;
}

}  // namespace btl
