// The adapters through which the battle's phases and rules reach the running battle's
// objects (see battle_run.h).
#pragma once

#include "platform/base/types.h"
#include "user/battle/phase/active_time_world.h"
#include "user/battle/phase/ending_stage.h"
#include "user/battle/phase/opening_stage.h"
#include "user/battle/result/result_text.h"
#include "user/rules/battle/behavior/behavior_services.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/thinker/monster_action_thinker.h"

namespace btl {

class BattleRun;

// The HUD's auto-mode icon as the battle's flow shows and hides it.
class AutoIcon {
public:
    virtual ~AutoIcon() = default;
    virtual bool exists() const = 0;
    virtual void setShown(bool shown) = 0;
};

// The icon of the battle's own HUD, while the HUD exists (a battle without it has none).
class HudAutoIcon final : public AutoIcon {
public:
    bool exists() const override;
    void setShown(bool shown) override;
};

// The behaviour manager's battle flow, the action in progress for the thinker, the fighters'
// battle rules and what the rules ask of party members.
class RunFlow : public BattleFlow, public ActionInProgress, public BattleRules, public PartyMemberRules {
public:
    explicit RunFlow(BattleRun& run) : m_run(run) {}
    // BattleFlow
    const MonsterPartyRecord* encounter() const override;
    void setNextPhase(s32 phase) override;
    void setAutoIconShown(bool shown) override;
    void brightenMap() override;
    // The command selection lets the member go (its choice, if it is choosing, is dropped).
    void dropMember(BaseBattleCharacter& member) override;
    void refreshStatusLine(BaseBattleCharacter& member) override;
    void endForEscape() override;
    // ActionInProgress
    BaseBattleCharacter* currentActor() const override;
    u32 executingCommand() const override;
    // BattleRules
    void requestRemoval(BaseBattleCharacter& fighter) override;
    s32 currentPartId() const override;
    // PartyMemberRules
    // The temporary form's counter of the member, which the form release reads.
    void raiseGuestActionCount(BaseBattleCharacter& member) override;
    s32 characterId(const BaseBattleCharacter& member) const override;
    BaseBattleCharacter* findCoverGuard(BaseBattleCharacter& attacker, s32 guardedId) override;
    bool canUseItemNow(const BaseBattleCharacter& member, s32 item) const override;
    bool canRun(const BaseBattleCharacter& member) const override;
    bool holdsInHand(const BaseBattleCharacter& member, s32 item) const override;
    void setWeaponShown(BaseBattleCharacter& member, s32 hand, bool shown) override;

private:
    BattleRun& m_run;
};

class RunWorld : public ActiveTimeWorld {
public:
    explicit RunWorld(BattleRun& run) : m_run(run) {}
    void resetBehaviors() override;
    void updateBehaviors() override;
    bool behaviorsIdle() const override;
    bool behaviorsAtRest() const override;
    void requestSystemAction(s32 kind) override;
    void clearSystemRequest() override;
    void checkAutoRevive() override;
    void countReadyFrames() override;
    void startEscapePoses() override;
    void cancelEscapePoses() override;
    bool anyMovable() const override;
    bool anyPlayerAlive() const override;
    bool escapeHeld() const override;
    u16 encounterFlags() const override;
    bool rollEscape() override;
    void updateCommandSelection() override;
    bool choosingCommand() const override;
    // With the HUD's auto mode on, its icon is shown.
    void showAutoIcon() override;
    void endDisplays() override;
    void advanceFighters(Fixed32 step) override;
    void queueReady() override;
    void clearBattleTimeCounter() override { battleTimeCounter = 0; }
    void countBattleTime() override;
    void tickFighters(Fixed32 step) override;
    void periodicEffects(Fixed32 step) override;
    u8 settings() const override;

    u32 battleTimeCounter = 0;

private:
    BattleRun& m_run;
};

class RunOpening : public OpeningStage {
public:
    explicit RunOpening(BattleRun& run) : m_run(run) {}
    u32 openingKind() const override;
    bool findBoss(BossOpening* out) const override;
    s32 bossMonsterNumber(const BossOpening& boss) const override;
    s32 bossFirstMessage(const BossOpening& boss) const override;
    void fadeIn() override;
    bool isFadedIn() const override;
    void startOpeningCamera() override;
    bool isCameraReady() const override;
    void standardCamera() override;
    void setBossCamera(const BossOpening& boss) override;
    void startBossCameraMove(const BossOpening& boss) override;
    bool isCameraMoveEnded() const override;
    void showTopMessage(s32 message) override;
    void hideTopWindow() override;
    void releaseEffects() override;
    void loadMarkEffect(bool async) override;
    void markPlayers() override;
    void markMonsters() override;
    bool marksEnded() const override;
    bool isPresent(u32 slot) const override;
    bool isAble(u32 slot) const override;
    void walkIn(u32 slot, bool able) override;
    bool hasArrived(u32 slot) const override;
    void settle(u32 slot) override;
    void placeAtHome(u32 slot, Turn turn) override;
    void startTurnBack(u32 slot) override;
    bool isMotionEnd(u32 slot) const override;
    void requestMotion(u32 slot, s32 motion) override;
    void swapRows() override;

private:
    BattleRun& m_run;
};

class RunEnding : public EndingStage {
public:
    // The level-up pose (motion state 40) and sound (effect 0 of group 101).
    static constexpr s32 kLevelUpMotion = 40;
    static constexpr s32 kLevelUpSeGroup = 101, kLevelUpSe = 0;
    // Members holding either condition keep their condition mark into the ending.
    static constexpr s32 kMarkKeptConditions[2] = {3, 33};
    explicit RunEnding(BattleRun& run) : m_run(run) {}
    // Each present member's condition mark goes, unless it is stone or holds condition 33.
    void removeLingeringEffects() override;
    // The achievements' battle-end check.
    void requestAchievementCheck() override;
    void stopBattleMusic() override;
    bool isBattleMusicPlaying() const override;
    void showTopMessage(s32 message) override;
    void hideTopWindow() override;
    bool newTouch() const override;
    bool isFlag(u32 entryFlag) const override;
    ResultText& text() override;
    void loadSeGroup(u32 group) override;
    void fadeOut(u32 frames) override;
    void fadeIn(u32 frames) override;
    bool isFadedOut() const override;
    bool isFadedIn() const override;
    void computeRewards() override;
    s32 wonItem() const override;
    void prepareVictory(bool itemWon) override;
    u32 experienceShare() const override;
    void experienceMember(u32 order, bool* present, u8* level, u32* experience) const override;
    const s32* experienceTable() const override;
    bool anyMotionLoading() const override;
    void startFanfare(bool won) override;
    void victoryPoses() override;
    u32 moneyWon() const override;
    u32 partyMoney() const override;
    void setPartyMoney(u32 money) override;
    bool addItem(s32 item) override;
    s32 itemNameMessage(s32 item) const override;
    bool canTakeExperience(u32 order) const override;
    bool addExperience(u32 order, u32 share, LevelUpValues* before, LevelUpValues* after, s32* characterId,
                       BattleLevelUpBehavior& display) override;
    void presentLevelUp(u32) override;
    void playSystemSe(s32 id) override;
    // The result origin placed upwards by the HUD (the y half of the placed position).
    s32 resultOriginY() const override;

private:
    BattleRun& m_run;
};

}  // namespace btl
