/*
 * Plays the end of a battle: the last battle result picks victory, defeat or escape, and that
 * sequence is stepped until it halts the battle system. Victory is a state machine that moves at
 * most one step per update, through fade, fanfare, money, item, experience and level-ups. Most of
 * its steps wait for windows, rolls or music to finish before going on.
 */
#include "user/battle/phase/battle_ending.h"

#include "user/battle/phase/ending_stage.h"
#include "user/battle/result/result_text.h"
#include "user/battle/system/battle_system.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"

namespace btl {

namespace {
constexpr u32 kFlagChangeFanfare = BattleOutsideData::kFlagChangeFanfare;
constexpr u32 kFlagStopBgm = BattleOutsideData::kFlagStopBgm;
// Inclusive, so orders 0 to 4 are tried.
constexpr u32 kLastOrder = 4;

bool stateFlag(u32 n) { return BattleParameter::instance().isStateFlag(n); }
}  // namespace

// ---- escape

void BattlePlayerEscape::bbBegin(BattleSystem&) { m_stage.stopBattleMusic(); }

void BattlePlayerEscape::bbUpdate(BattleSystem& system)
{
    // The stop was requested in bbBegin; the battle is halted only once the music has really gone
    // quiet.
    if (m_stage.isBattleMusicPlaying()) return;
    system.halt();
    state = kEnd;
}

// ---- defeat

void BattleLose::bbBegin(BattleSystem&)
{
    if (!stateFlag(BattleParameter::kNoGameOverMessage)) m_stage.showTopMessage(kGameOverMessage);
    frameCounter = 0;
    m_stage.stopBattleMusic();
}

void BattleLose::bbUpdate(BattleSystem& system)
{
    // Counting stops at the limit, so a long wait cannot wrap the counter back under the minimum.
    if (frameCounter < kFrameLimit) ++frameCounter;
    if (frameCounter <= kMinimumFrames || m_stage.isBattleMusicPlaying()) return;
    if (stateFlag(BattleParameter::kNoGameOverMessage) || m_stage.newTouch()) {
        system.halt();
        state = kEnd;
    }
}

// ---- victory

void BattleWin::bbBegin(BattleSystem&)
{
    windows.reset(m_stage.resultOriginY(), false);
    if (stateFlag(BattleParameter::kSkipVictory)) {
        // Skips straight to closing, so no rewards are computed and no money, item or experience
        // is handed out.
        go(kClose);
        return;
    }
    if (m_stage.isFlag(kFlagChangeFanfare)) {
        // Stopped here so that kFanfare can wait for silence before it starts the new music.
        m_stage.stopBattleMusic();
        m_stage.loadSeGroup(kFanfareSeGroup);
    }
    m_stage.loadSeGroup(kVictorySeGroup);
    go(kWaitFadeOut);
    order = 0;
    m_stage.fadeOut(kFadeFrames);
    m_stage.computeRewards();
}

void BattleWin::bbUpdate(BattleSystem& system)
{
    ResultText& text = m_stage.text();
    const bool touch = m_stage.newTouch();
    // Stepped in every update, whatever the step, because kLevelUpWait merely polls isDone().
    levelUp.step(touch, text);
    switch (step) {
    case kWaitFadeOut: {
        if (!m_stage.isFadedOut()) return;
        item = m_stage.wonItem();
        itemDrop = item != -1 ? 1 : 0;
        // Laid out again, since bbBegin could not yet tell whether an item was won.
        windows.reset(m_stage.resultOriginY(), itemDrop != 0);
        go(kFanfare);
        m_stage.prepareVictory(itemDrop != 0);
        ExperienceRoll::Member members[ExperienceRoll::kRecords];
        for (u32 i = 0; i < ExperienceRoll::kRecords; ++i) {
            m_stage.experienceMember(i, &members[i].present, &members[i].level, &members[i].experience);
        }
        // The roll is set up from the levels and experience held before stepLevelUp adds the
        // share.
        experience.setup(m_stage.experienceShare(), members);
        return;
    }
    case kFanfare:
        if (m_stage.isFlag(kFlagChangeFanfare) && m_stage.isBattleMusicPlaying()) return;
        if (m_stage.anyMotionLoading()) return;
        if (m_stage.isFlag(kFlagChangeFanfare)) m_stage.startFanfare(LastBattleResult == kBattleResultWon);
        m_stage.victoryPoses();
        counter = kHoldFrames;
        go(kFadeIn);
        return;
    case kFadeIn:
        m_stage.fadeIn(kFadeFrames);
        go(kHold);
        return;
    case kHold:
        // Frames count only once the fade-in is complete, so the poses are held for 30 fully
        // visible frames.
        if (m_stage.isFadedIn() && counter > 0) --counter;
        if (counter < 1) go(kMoneyWon);
        return;
    case kMoneyWon:
        text.setWordNumber(0, "%d", static_cast<s32>(m_stage.moneyWon()));
        windows.open(text, kResultMessage);
        go(kPartyMoney);
        return;
    case kPartyMoney:
        if (!windows.allComplete(text)) return;
        // Still the old total, because the winnings are credited in the next step.
        text.setWordNumber(0, "%d", static_cast<s32>(m_stage.partyMoney()));
        windows.open(text, kResultMessage);
        go(kStartRoll);
        return;
    case kStartRoll: {
        if (!windows.allComplete(text)) return;
        const u32 amount = m_stage.moneyWon();
        u32 partyMoney = m_stage.partyMoney();
        // The roll gets the old total and the amount, while the full sum is credited just below;
        // the animation does not decide what the party receives.
        money.setup(partyMoney, amount, kRollX, static_cast<u16>(windows.originY() + kRollY));
        // Capping the amount before the cast keeps the signed argument within kMoneyLimit.
        addMurnelClamped(partyMoney, static_cast<s32>(amount > kMoneyLimit ? kMoneyLimit : amount));
        m_stage.setPartyMoney(partyMoney);
        go(kMoneyRoll);
        return;
    }
    case kMoneyRoll:
        if (!money.step(touch, text)) return;
        if (itemDrop) {
            // When the item cannot be added, a different message is shown and the sequence goes on
            // as usual.
            if (m_stage.addItem(item)) {
                text.setWordMessage(0, m_stage.itemNameMessage(item));
                windows.open(text, kResultMessage);
            } else {
                windows.open(text, kNoItemMessage);
            }
            go(kItemShown);
        } else {
            text.setWordNumber(0, "%d", static_cast<s32>(m_stage.experienceShare()));
            windows.open(text, kResultMessage);
            go(kShareShown);
        }
        return;
    case kItemShown:
        if (!windows.allComplete(text)) return;
        text.setWordNumber(0, "%d", static_cast<s32>(m_stage.experienceShare()));
        windows.open(text, kResultMessage);
        go(kShareShown);
        return;
    case kShareShown:
        if (windows.allComplete(text)) go(kExperienceRoll);
        return;
    case kExperienceRoll:
        if (experience.step(touch, m_stage.experienceTable(), text)) go(kLevelUp);
        return;
    case kLevelUp:
        stepLevelUp();
        return;
    case kLevelUpWait:
        if (!levelUp.isDone()) return;
        // stepLevelUp left order at the member just shown; without this step the same member would
        // be given the share again.
        ++order;
        go(kLevelUp);
        return;
    case kClose:
        m_stage.hideTopWindow();
        if (m_stage.isFlag(kFlagStopBgm)) m_stage.stopBattleMusic();
        go(kHalt);
        return;
    case kHalt:
        // Waits only if kClose asked for the music to stop; otherwise the halt comes at once.
        if (m_stage.isFlag(kFlagStopBgm) && m_stage.isBattleMusicPlaying()) return;
        system.halt();
        state = kEnd;
        return;
    default:
        return;
    }
}

// Resumes at order and stops at the first member with a level-up to show. If orders 1 and 3 level
// up, the first call stops at 1, the second passes 2 and stops at 3, and the third passes 4, plays
// the sound and closes.
void BattleWin::stepLevelUp()
{
    const u32 share = m_stage.experienceShare();
    for (; order <= kLastOrder; ++order) {
        if (!m_stage.canTakeExperience(order)) continue;
        LevelUpValues before;
        LevelUpValues after;
        s32 characterId = -1;
        // addExperience is handed this same display, so the previous member's learned entries must
        // be gone first.
        levelUp.clearLearned();
        if (!m_stage.addExperience(order, share, &before, &after, &characterId, levelUp)) continue;
        windows.closeAll(m_stage.text());
        m_stage.presentLevelUp(order);
        levelUp.start(m_stage.text(), characterId, before, after, windows.originY());
        go(kLevelUpWait);
        return;
    }
    m_stage.playSystemSe(kSystemSeNext);
    go(kClose);
}

// ---- the ending phase

void BattleEnding::bbBegin(BattleSystem&)
{
    // All three go back to kBegin, so a sequence that ended in an earlier battle starts afresh.
    win.state = kBegin;
    lose.state = kBegin;
    escape.state = kBegin;
    // The ending is entered with a result written; a word outside 0-2 ends as an escape,
    // which gives nothing and takes nothing.
    result = LastBattleResult <= kBattleResultEscaped ? LastBattleResult : kBattleResultEscaped;
    m_stage.removeLingeringEffects();
}

void BattleEnding::bbUpdate(BattleSystem& system)
{
    // Indexed by result, which bbBegin has limited to 0-2; the order must match the result values.
    BaseBattle* table[3] = {&win, &lose, &escape};
    if (runSequence(*table[result], system)) {
        // Lets the ending phase begin again for the next battle.
        state = kBegin;
        m_stage.requestAchievementCheck();
    }
}

}  // namespace btl
