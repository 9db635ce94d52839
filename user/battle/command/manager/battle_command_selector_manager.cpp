/*
 * Decides each frame which party members act by themselves and which one the player is choosing a
 * command for. Ready members enter a queue, and while the state is choosing, the front of that
 * queue is the member the chooser works on. When the chooser finishes, the front is removed and
 * the next able member starts. Auto battle bypasses the queue, event mode empties it, and a summon
 * being cast holds back new starts.
 */
#include "user/battle/command/manager/battle_command_selector_manager.h"

#include "platform/base/panic.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/command_select/battle_command_selector_manager";
// Battle flags the manager reads.
constexpr s32 kFlagShownApart = 32;
// Set, it makes canChoose refuse the player; enqueue clears it again.
constexpr s32 kFlagExcluded = 34;
// Players with this flag get a random command, and both the queue and auto battle pass them over.
constexpr s32 kFlagAutomatic = 39;
constexpr s32 kFlagFixedAction = 51;
// Conditions under which a player acts by itself.
constexpr s32 kCondConfusion = 2;
constexpr s32 kCondBerserk = 14;

bool actsByItself(const BattlePlayer& p) { return p.hasCondition(kCondConfusion) || p.hasCondition(kCondBerserk); }

// An index outside the party falls back to 0, so the rank table is never read out of bounds.
s32 partyPosition(const BattlePlayer& p)
{
    const s32 pos = p.getCharacterIndex();
    return pos >= 0 && pos < BattleCommandSelectorManager::kPartySlots ? pos : 0;
}
}  // namespace

BattleCommandSelectorManager::BattleCommandSelectorManager(CommandChooser& selector, const CommandServices& services)
    : m_selector(selector), m_services(services)
{
}

void BattleCommandSelectorManager::start()
{
    m_state = kIdle;
    m_queue.clear();
    m_enabled = true;
    m_selector.prepareSprites();
}

// Clearing m_enabled also stops enqueue and the automatic players until start runs again.
void BattleCommandSelectorManager::end()
{
    m_selector.close();
    m_state = kIdle;
    m_queue.clear();
    m_enabled = false;
    m_selector.releaseSprites();
}

void BattleCommandSelectorManager::update()
{
    CommandBattle& battle = *m_services.battle;
    // Runs before the auto battle test below, so a toggle takes effect in the same frame.
    checkAutoToggle();
    m_services.hud->pollEscapeKeys();
    if (!battle.isEventMode()) {
        runAutomaticPlayers();
        if (battle.isWireless()) battle.thinkWirelessMonsters();
        if (battle.autoBattle()) {
            runAutoBattle();
        } else {
            queueReadyPlayers();
        }
    } else {
        // With the queue empty, startNext below finds nobody and the update ends there.
        m_state = kIdle;
        m_queue.clear();
    }
    if (m_state == kIdle) startNext();
    if (m_state != kChoosing) return;

    // Waiting players who can no longer choose go first, so a switch to index 1 meets one who can.
    pruneQueue();
    if (!switchByTouch()) {
        const bool swipe = m_selector.mode() == 0 && m_services.hud->isSubListSwipe();
        if (m_selector.isReady() && (isSwitchRequested() || swipe)) {
            switchTo(1);
        } else {
            m_selector.update();
        }
    }
    if (!m_selector.isFinished()) {
        // Only the chooser closes here. The queue is kept, so the front player can start again
        // after the summon.
        if (battle.isSummonCasting()) {
            m_selector.close();
            m_state = kIdle;
        }
        return;
    }
    // The front must go before startNext, which would otherwise begin the same player again.
    m_queue.erase(0);
    m_selector.close();
    if (!startNext()) {
        m_state = kIdle;
        m_services.hud->clearStatusRowHighlight(true);
    }
}

// An open chooser in mode 0 does not halt time.
bool BattleCommandSelectorManager::isHaltingTime() const { return m_state == kChoosing && m_selector.mode() != 0; }

bool BattleCommandSelectorManager::removePlayer(BattlePlayer* player)
{
    const bool choosing = player && player == m_selector.currentPlayer();
    if (choosing) {
        // While choosing, the front of the queue is the chooser's current player, so this is the
        // removed player's own row.
        m_services.status->markRowInactive(*m_queue[0]);
        player->getAction(0)->command = 0;
        m_selector.close();
    }
    // The player leaves the queue before the next one starts, so it cannot start again.
    for (u32 i = m_queue.count(); i-- > 0;) {
        if (m_queue[i] == player) m_queue.erase(i);
    }
    if (choosing && !startNext()) m_state = kIdle;
    return true;
}

// A player without a condition set counts as unhindered.
bool BattleCommandSelectorManager::canChoose(BattlePlayer* p) const
{
    if (!p || !m_services.battle->isAlive(*p) || p->isBattleFlag(kFlagExcluded)) return false;
    common::ConditionSet* set = p->getConditionSet();
    return !set || set->isUnhindered();
}

// Accepts null, so callers can pass a looked-up fighter or party slot directly.
bool BattleCommandSelectorManager::isPlayerReady(BattlePlayer* p) const
{
    return p && p->actionState == BaseBattleCharacter::kAwaitingCommand && m_services.battle->isAlive(*p);
}

// The fixed command targets the player who performs it.
void BattleCommandSelectorManager::commitFixedAction(BattlePlayer& p)
{
    BattleAction record;
    record.init();
    record.command = kFixedCommand;
    record.setTarget(0, p.getId());
    m_selector.commitAction(p, record);
}

// Ranking orders only the players found in this call; those already queued keep their places,
// since enqueue ignores duplicates. A fixed action takes precedence over confusion or berserk, and
// neither case enters the queue.
void BattleCommandSelectorManager::queueReadyPlayers()
{
    BattlePlayer* ready[kFighterIds];
    s32 n = 0;
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = m_services.battle->fighter(id);
        if (!f || !f->isPartyMember()) continue;
        BattlePlayer* p = f->asPlayer();
        if (!isPlayerReady(p) || p->isBattleFlag(kFlagAutomatic)) continue;
        ready[n++] = p;
    }
    // Highest rank first; a stable insertion keeps the id order among equal ranks.
    for (s32 i = 1; i < n; ++i) {
        BattlePlayer* p = ready[i];
        s32 j = i;
        while (j > 0 && kQueueRank[partyPosition(*ready[j - 1])] < kQueueRank[partyPosition(*p)]) {
            ready[j] = ready[j - 1];
            --j;
        }
        ready[j] = p;
    }
    for (s32 i = 0; i < n; ++i) {
        BattlePlayer& p = *ready[i];
        if (p.isBattleFlag(kFlagFixedAction)) {
            commitFixedAction(p);
        } else if (actsByItself(p)) {
            m_selector.applyAutoAction(p);
        } else {
            enqueue(p);
        }
    }
}

void BattleCommandSelectorManager::enqueue(BattlePlayer& p)
{
    if (!m_enabled || m_queue.contains(&p)) return;
    // Without this, startNext would drop the player again, as canChoose refuses the flag.
    p.clearBattleFlag(kFlagExcluded);
    m_queue.push(&p);
}

void BattleCommandSelectorManager::runAutoBattle()
{
    for (s32 slot = 0; slot < kPartySlots; ++slot) {
        BattlePlayer* p = m_services.battle->partyPlayer(slot);
        if (!isPlayerReady(p) || p->isBattleFlag(kFlagAutomatic)) continue;
        // Normal players wait out the delay, while confused or berserk ones act at once. Turning
        // auto battle on zeroes readyFrames, so the wait begins afresh.
        if (p->readyFrames < kAutoBattleDelay && !actsByItself(*p)) continue;
        if (p->isBattleFlag(kFlagFixedAction)) {
            commitFixedAction(*p);
        } else {
            m_selector.applyAutoAction(*p);
        }
    }
}

void BattleCommandSelectorManager::runAutomaticPlayers()
{
    if (!m_enabled) return;
    for (s32 slot = 0; slot < kPartySlots; ++slot) {
        BattlePlayer* p = m_services.battle->partyPlayer(slot);
        if (isPlayerReady(p) && p->isBattleFlag(kFlagAutomatic)) m_selector.applyRandomCommand(*p);
    }
}

// The summon check comes before the loop, so waiting players are not lost during a cast. Otherwise
// players who cannot choose, or whom the chooser declines, are dropped until one starts or the
// queue is empty.
bool BattleCommandSelectorManager::startNext()
{
    if (m_services.battle->isSummonCasting()) return false;
    while (!m_queue.empty()) {
        BattlePlayer* p = m_queue[0];
        if (canChoose(p) && m_selector.begin(*p)) {
            m_state = kChoosing;
            return true;
        }
        m_queue.erase(0);
    }
    return false;
}

void BattleCommandSelectorManager::pruneQueue()
{
    // Index 0 is left alone because that player is choosing. With 3 queued, indices 2 and 1 are
    // tested; with 0 or 1 the loop does not run.
    for (u32 i = m_queue.count(); i-- > 1;) {
        if (!canChoose(m_queue[i])) m_queue.erase(i);
    }
}

bool BattleCommandSelectorManager::isSwitchRequested() const
{
    return m_services.hud->isSwitchPressed() && !m_services.hud->isWeaponPageShown();
}

bool BattleCommandSelectorManager::switchByTouch()
{
    if (m_selector.mode() != 0 || !m_selector.isReady() || m_queue.count() < 2 ||
        m_services.battle->isSummonCasting()) {
        return false;
    }
    // Preset to the no-touch value, so an id left unset is rejected below.
    s32 id = kNoTouchedFighter;
    s32 kind = -1;
    m_services.hud->pickFighterByTouch(&id, &kind);
    if (kind != 0 || id == -1 || id == kNoTouchedFighter) return false;
    for (u32 i = 1; i < m_queue.count(); ++i) {
        if (!canChoose(m_queue[i])) return false;
        if (m_queue[i]->getId() == id) return switchTo(static_cast<s32>(i));
    }
    return false;
}

// Brings the chosen player to the front and sends the previous one to the back. With A, B, C, D
// queued, index 2 gives C, B, D, A.
bool BattleCommandSelectorManager::switchTo(s32 index)
{
    if (index < 1 || m_queue.count() < 2 || static_cast<u32>(index) >= m_queue.count() ||
        !canChoose(m_queue[static_cast<u32>(index)]) || m_services.battle->isSummonCasting()) {
        return false;
    }
    BattlePlayer* previous = m_queue[0];
    BattlePlayer* next = m_queue[static_cast<u32>(index)];
    // The higher index goes first; erasing 0 before it would shift the chosen player down by one.
    m_queue.erase(static_cast<u32>(index));
    m_queue.erase(0);
    m_queue.insert(0, next);
    m_queue.push(previous);
    // Both actions are reset, so nothing half chosen remains when the previous player's turn to
    // choose comes round again.
    previous->getAction(0)->init();
    previous->getAction(1)->init();
    m_services.hud->closeButtonsAndSubList();
    m_selector.close();
    // The queue holds at least two players here, so this halts only if none of them can start.
    if (!startNext()) OS_PanicHalt(kSrc, __LINE__, "startup command select failed.");
    if (!previous->isBattleFlag(kFlagShownApart)) m_services.body->requestMotion(*previous, kSwitchMotion);
    m_services.body->setWaitBase(*previous, 0);
    return true;
}

// A refused icon slide leaves the mode unchanged. Turning auto on closes the chooser and empties
// the queue, so no player is handled both by hand and automatically. Turning it off needs no
// rebuild, because update queues the ready players again.
void BattleCommandSelectorManager::checkAutoToggle()
{
    CommandBattle& battle = *m_services.battle;
    if (battle.isWireless() || battle.isSummonCasting() || battle.isEventExecuting() ||
        battle.isAutoToggleLocked() || !m_services.hud->isButtonTriggered(CommandHud::kButtonAuto)) {
        return;
    }
    if (!battle.autoBattle()) {
        if (!m_services.hud->slideAutoIconIn()) return;
        m_services.sounds->playEffect(CommandSounds::kSeAutoToggle);
        for (s32 slot = 0; slot < kPartySlots; ++slot) {
            if (BattlePlayer* p = battle.partyPlayer(slot)) p->readyFrames = 0;
        }
        battle.setAutoBattle(true);
        m_selector.close();
        m_state = kIdle;
        m_queue.clear();
        m_services.hud->clearStatusRowHighlight(true);
        m_services.hud->closeButtonsAndSubList();
        m_selector.setMode(0);
    } else if (m_services.hud->slideAutoIconOut()) {
        battle.setAutoBattle(false);
        m_services.sounds->playEffect(CommandSounds::kSeAutoToggle);
    }
}

}  // namespace btl
