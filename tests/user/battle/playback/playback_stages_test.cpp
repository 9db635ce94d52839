// The playback's stages: the performer chosen by the action id and the actor's kind, the
// end-of-action stages entered only when needed and in order (HP cost after the pop-ups,
// form release, row change, loader wait), and what `end` clears.
#include <algorithm>

#include "tests/user/battle/playback/playback_fixture.h"

namespace playbacktest {
namespace {

class RecordingBehavior : public btl::ActionBehavior {
public:
    explicit RecordingBehavior(Log& log) : m_log(log) {}
    void babStart(btl::BattleBehavior&) override { m_log.add("bab start"); }
    bool babUpdate(btl::BattleBehavior&) override
    {
        m_log.add("bab update");
        return ++updates >= frames;
    }
    s32 frames = 2;
    s32 updates = 0;

private:
    Log& m_log;
};

class ExpiringForms : public btl::FormRelease {
public:
    explicit ExpiringForms(Log& log) : m_log(log) {}
    bool collect() override { return expiring; }
    void start(btl::BattleBehavior&) override
    {
        m_log.add("forms start");
        expiring = false;
    }
    bool update(btl::BattleBehavior&) override
    {
        m_log.add("forms update");
        return ++updates >= 2;
    }
    bool expiring = false;
    s32 updates = 0;

private:
    Log& m_log;
};

using PlaybackStagesTest = PlaybackTest;

TEST_F(PlaybackStagesTest, AnActionWithNothingPendingFinishesInTheFrameItsPerformerEnds)
{
    playerHolder.frames = 3;
    startAction(&player(0), 10);
    EXPECT_TRUE(log.has("player start"));
    EXPECT_FALSE(playback->isFinished());
    EXPECT_TRUE(player(0).isBattleFlag(btl::play::kFlagBusy));
    playback->update();
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    playback->update();  // the holder calls finishStep in this frame
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kPerform);
    const size_t updates = log.count("player update");
    playback->update();  // nothing once finished
    EXPECT_EQ(log.count("player update"), updates);
}

TEST_F(PlaybackStagesTest, PerformerFollowsTheTableThenTheActorsKind)
{
    RecordingBehavior shared(log);
    playback->setBehavior(33, &shared);
    startAction(&monster(0), 33);  // a monster's action with a table behaviour
    playback->update();
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(log.count("bab update"), 2u);
    EXPECT_FALSE(log.has("monster start"));
    EXPECT_FALSE(log.has("monster update"));

    log.lines.clear();
    startAction(&monster(0), 60);
    EXPECT_TRUE(log.has("monster start"));
    log.lines.clear();
    startAction(nullptr, 60);  // no actor: the party's holder plays it
    EXPECT_TRUE(log.has("player start"));
}

TEST_F(PlaybackStagesTest, InvalidActionIdStops)
{
    EXPECT_DEATH(startAction(&player(0), -1), "invalid battle action\\.");
}

TEST_F(PlaybackStagesTest, HpCostWaitsForEveryNumberThenPopsAllCostsTogether)
{
    player(1).selfDamage = 30;
    monster(2).selfDamage = 45;
    monster(2).conditions.set(btl::cond::kUndead);
    player(3).selfDamage = 99;
    player(3).conditions.set(btl::cond::kDeath);  // down: pays nothing
    hud.numbersShowing = true;
    startAction(&player(0), 10);
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kHpCost);
    playback->update();
    playback->update();
    EXPECT_EQ(player(1).hp.current, 1000);
    EXPECT_FALSE(log.has("number 1 30 0"));
    hud.numbersShowing = false;
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(player(1).hp.current, 970);
    EXPECT_EQ(monster(2).hp.current, 500);  // healed instead, already full
    EXPECT_TRUE(log.has("number 1 30 0"));
    EXPECT_TRUE(log.has("number 7 45 1"));  // the heal colour under condition 38
    EXPECT_FALSE(log.has("number 3 99 0"));
    EXPECT_EQ(player(1).selfDamage, 0);
    size_t numbers = 0;
    for (const std::string& line : log.lines) numbers += line.rfind("number ", 0) == 0;
    EXPECT_EQ(numbers, 2u) << "a cost of 0 pops nothing";
}

// The flash runs only while the performer plays: a white flash ends within its frames then,
// while in a later stage it stands still.
TEST_F(PlaybackStagesTest, TheFlashRunsOnlyWhileThePerformerPlays)
{
    playerHolder.frames = 20;
    startAction(&player(0), 10);
    playback->flashWhite();
    ASSERT_TRUE(playback->flash().isActive());
    for (s32 n = 0; n < 10; ++n) playback->update();
    EXPECT_FALSE(playback->flash().isActive());

    player(1).selfDamage = 30;
    hud.numbersShowing = true;
    for (s32 n = 0; n < 12; ++n) playback->update();
    ASSERT_EQ(playback->stage(), btl::BattleBehavior::kHpCost);
    playback->flashWhite();
    for (s32 n = 0; n < 10; ++n) playback->update();
    EXPECT_TRUE(playback->flash().isActive()) << "not advanced while the costs wait";
}

TEST_F(PlaybackStagesTest, RowChangeWalksMembersThenWaitsForTheLoader)
{
    battle.rows[1] = 1;  // member 1 belongs in the back row now
    battle.rows[2] = 0;
    player(2).row = 1;   // member 2 belongs in the front row
    player(3).row = 0;   // already in place
    startAction(&player(2), 10);
    battle.loaderBusy = true;
    playback->update();
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kRowChange);
    EXPECT_EQ(player(1).row, 1);
    EXPECT_EQ(player(1).requestedMotionState, 11);
    EXPECT_EQ(player(2).requestedMotionState, 10);
    EXPECT_EQ(player(3).requestedMotionState, -1);
    EXPECT_TRUE(player(1).isBattleFlag(btl::play::kFlagBusy));
    player(1).motionDone = 1;
    playback->update();
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kRowChange);  // member 2 still walks
    player(2).motionDone = 1;
    playback->update();
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kLoaderWait);
    EXPECT_FALSE(player(1).isBattleFlag(btl::play::kFlagBusy));
    EXPECT_TRUE(player(2).isBattleFlag(btl::play::kFlagBusy));  // the actor keeps it
    EXPECT_TRUE(log.has("idle 1 3"));
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    battle.loaderBusy = false;
    playback->update();
    EXPECT_TRUE(playback->isFinished());
}

TEST_F(PlaybackStagesTest, StagesRunInOrderHpCostFormsRowLoader)
{
    ExpiringForms formsRelease(log);
    services.formRelease = &formsRelease;
    playback = std::make_unique<btl::BattleBehavior>(services);
    formsRelease.expiring = true;
    player(0).selfDamage = 5;
    battle.rows[4] = 1;
    startAction(&player(0), 10);
    std::vector<u32> stages;
    for (s32 i = 0; i < 8 && !playback->isFinished(); ++i) {
        if (i == 5) player(4).motionDone = 1;
        if (i == 5) battle.loaderBusy = true;
        if (i == 6) battle.loaderBusy = false;
        stages.push_back(playback->stage());
        playback->update();
    }
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(stages, (std::vector<u32>{0, 1, 2, 2, 3, 3, 4}));
    EXPECT_TRUE(log.has("forms start"));
}

// The actor of a pair action loses its action's motion sets with ability motion 5; its
// partner loses ability motion 5 only (its weapon and magic motion sets stay).
TEST_F(PlaybackStagesTest, EndOfPairAppearReleasesMotionFiveOnBothPartners)
{
    player(0).currentAction.partner = &player(1);
    startAction(&player(0), btl::BattleBehavior::kPairAppearAction);
    playback->update();
    playback->end();
    EXPECT_TRUE(log.has("release 0 5"));
    EXPECT_TRUE(log.has("ability 1 5"));
    EXPECT_FALSE(log.has("release 1 5")) << "the partner's weapon and magic motion sets are not its action's";
    EXPECT_FALSE(log.has("release 0 41"));
    EXPECT_EQ(player(0).requestedMotionState, 7);
    EXPECT_EQ(player(1).requestedMotionState, 7);

    log.lines.clear();
    startAction(&player(2), 12);
    playback->update();
    playback->end();
    EXPECT_TRUE(log.has("release 2 12"));
}

TEST_F(PlaybackStagesTest, StartShowsWeaponsByTheAbilityAndKeepsOnlyTheKeptBits)
{
    battle.weaponBits[65] = 0;
    player(0).currentAction.partner = &player(3);
    playback->setStateWord(0xFFFFFFFFu);
    startAction(&player(0), 10, 65);
    EXPECT_EQ(playback->stateWord(), btl::play::kCover | btl::play::kKeptAcrossActions);
    for (const char* line : {"weapon 0 0 0", "weapon 0 1 0", "weapon 3 0 0", "weapon 3 1 0"}) {
        EXPECT_TRUE(log.has(line)) << line;
    }
    playback->update();
    playback->end();
    EXPECT_TRUE(log.has("weapon 0 0 1"));
    EXPECT_TRUE(log.has("weapon 3 1 1"));
    EXPECT_TRUE(log.has("clearLoaders"));
    EXPECT_TRUE(log.has("releaseSE"));
    EXPECT_FALSE(player(0).isBattleFlag(btl::play::kFlagBusy));
}

TEST_F(PlaybackStagesTest, LightModeFollowsTheFlickerBits)
{
    const std::pair<u32, s32> cases[] = {
        {0, 0},
        {btl::play::kFlicker1, 1},
        {btl::play::kFlicker2, 2},
        {btl::play::kFlicker1 | btl::play::kFlicker2, 1},
        {btl::play::kBossFlicker | btl::play::kFlicker1, 3},
    };
    for (const auto& [bits, mode] : cases) {
        log.lines.clear();
        playback->setStateWord(bits);
        playback->updateLightMode();
        EXPECT_TRUE(log.has("light " + std::to_string(mode))) << bits;
    }
}

// The start wipes every fighter's hit and result marks (flags 9 and 16) left by the last
// action; the end drops every fighter's pending condition changes and settles every fighter
// present on its idle motion in mode 3.
TEST_F(PlaybackStagesTest, StartWipesHitMarksAndEndDropsPendingChangesAndSettlesEveryone)
{
    for (s32 i = 0; i < 2; ++i) {
        player(i).setBattleFlag(btl::play::kFlagHitStarted);
        player(i).setBattleFlag(btl::play::kFlagResultShown);
        monster(i).setBattleFlag(btl::play::kFlagResultShown);
    }
    startAction(&player(0), 10);
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_FALSE(player(i).isBattleFlag(btl::play::kFlagHitStarted)) << i;
        EXPECT_FALSE(player(i).isBattleFlag(btl::play::kFlagResultShown)) << i;
        EXPECT_FALSE(monster(i).isBattleFlag(btl::play::kFlagResultShown)) << i;
    }
    playback->update();
    ASSERT_TRUE(playback->isFinished());
    player(3).actionConditions.set(btl::cond::kPoison);
    monster(4).actionConditions.set(btl::cond::kFrog);
    log.lines.clear();
    playback->end();
    EXPECT_FALSE(player(3).actionConditions.test(btl::cond::kPoison));
    EXPECT_FALSE(monster(4).actionConditions.test(btl::cond::kFrog));
    for (s32 id = 0; id < 11; ++id) {
        EXPECT_EQ(log.count("idle " + std::to_string(id) + " 3"), 1u) << id;
        EXPECT_EQ(log.count("idle " + std::to_string(id) + " 2"), 0u) << id;
    }
}

// Entering the form release settles every fighter present on its idle motion (mode 3) in the
// same frame, before the release itself has run a frame.
TEST_F(PlaybackStagesTest, EnteringTheFormReleaseSettlesEveryFighter)
{
    ExpiringForms formsRelease(log);
    services.formRelease = &formsRelease;
    playback = std::make_unique<btl::BattleBehavior>(services);
    formsRelease.expiring = true;
    startAction(&player(0), 10);
    log.lines.clear();
    playback->update();
    ASSERT_EQ(playback->stage(), btl::BattleBehavior::kFormRelease);
    EXPECT_FALSE(log.has("forms update"));
    for (s32 id = 0; id < 11; ++id) EXPECT_TRUE(log.has("idle " + std::to_string(id) + " 3")) << id;
}

// An actor no longer among the fighters still poses to idle with a wait base of 0 at the end;
// one in a continuing stance keeps its pose, its wait base and its weapons put away, while the
// partner of its pair command always shows its weapons again.
TEST_F(PlaybackStagesTest, EndPosesTheActorUnlessItHoldsAStance)
{
    startAction(&player(0), 10);
    playback->update();
    player(0).active = 0;  // gone from the battle's fighters during the action
    player(0).waitBase = 77;
    playback->end();
    EXPECT_EQ(player(0).requestedMotionState, 7);
    EXPECT_EQ(player(0).waitBase, 0);

    player(0).active = 1;
    player(0).requestedMotionState = -1;
    player(1).waitBase = 55;
    player(0).currentAction.partner = &player(1);
    battle.weaponBits[65] = 0;
    battle.stances.insert(0);
    startAction(&player(0), 10, 65);
    playback->update();
    player(0).waitBase = 66;
    log.lines.clear();
    playback->end();
    EXPECT_EQ(player(0).requestedMotionState, -1);
    EXPECT_EQ(player(0).waitBase, 66);
    EXPECT_EQ(player(1).waitBase, 55) << "the partner's wait base follows the actor's stance";
    EXPECT_FALSE(log.has("weapon 0 0 1"));
    EXPECT_FALSE(log.has("weapon 0 1 1"));
    EXPECT_TRUE(log.has("weapon 1 0 1"));
    EXPECT_TRUE(log.has("weapon 1 1 1"));

    battle.stances.clear();
    startAction(&player(0), 10, 65);
    playback->update();
    player(0).currentAction.partner = &player(1);
    playback->end();
    EXPECT_EQ(player(1).waitBase, 0) << "without a stance the pair command's partner waits from 0";
}

// A fighter that is down pays no HP cost, so its pending cost holds nothing back: the action
// finishes in the frame its performer ends.
TEST_F(PlaybackStagesTest, ACostOnADownFighterDoesNotOpenTheCostStage)
{
    player(2).selfDamage = 40;
    player(2).conditions.set(btl::cond::kDeath);
    hud.numbersShowing = true;
    startAction(&player(0), 10);
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kPerform);
}

// An end of battle asked for by one action is not carried into the next.
TEST_F(PlaybackStagesTest, EachStartWithdrawsTheLastActionsEndOfBattle)
{
    startAction(&player(0), 10);
    playback->requestBattleEnd();
    ASSERT_TRUE(playback->battleEndRequested());
    playback->update();
    playback->end();
    startAction(&player(1), 10);
    EXPECT_FALSE(playback->battleEndRequested());
}

// Only standing members walk to a changed row: a fallen member whose row no longer matches
// keeps its row, gets no walk and no busy mark.
TEST_F(PlaybackStagesTest, AFallenMemberDoesNotWalkToItsNewRow)
{
    battle.rows[1] = 1;
    battle.rows[3] = 1;
    player(3).conditions.set(btl::cond::kDeath);
    startAction(&player(0), 10);
    playback->update();
    ASSERT_EQ(playback->stage(), btl::BattleBehavior::kRowChange);
    EXPECT_EQ(player(1).row, 1);
    EXPECT_EQ(player(3).row, 0);
    EXPECT_EQ(player(3).requestedMotionState, -1);
    EXPECT_FALSE(player(3).isBattleFlag(btl::play::kFlagBusy));
}

// A sub-state of 0 is stored like any other; a negative one leaves the current sub-state.
TEST_F(PlaybackStagesTest, ThePlaybackStateTakesZeroAndIgnoresNegatives)
{
    playback->setPlaybackState(7);
    playback->setPlaybackState(0);
    EXPECT_EQ(playback->playbackState(), 0);
    playback->setPlaybackState(3);
    playback->setPlaybackState(-1);
    EXPECT_EQ(playback->playbackState(), 3);
}

// Each start readies both holders for a fresh action before the performer starts; a table
// behaviour is started in that same frame, before its first update.
TEST_F(PlaybackStagesTest, StartReadiesBothHoldersAndStartsTheTableBehaviour)
{
    startAction(&monster(0), 60);
    ASSERT_TRUE(log.has("monster start"));
    const auto at = [&](const std::string& line) {
        return std::find(log.lines.begin(), log.lines.end(), line) - log.lines.begin();
    };
    EXPECT_LT(at("player reset"), at("monster start"));
    EXPECT_LT(at("monster reset"), at("monster start"));

    RecordingBehavior shared(log);
    playback->setBehavior(44, &shared);
    log.lines.clear();
    startAction(&player(1), 44);
    EXPECT_EQ(log.lines.back(), "bab start");
    EXPECT_TRUE(log.has("player reset"));
    EXPECT_TRUE(log.has("monster reset"));
    EXPECT_FALSE(log.has("bab update"));
}

// The side holder's sub-state starts again from 0 with every action.
TEST_F(PlaybackStagesTest, EachStartResetsThePlaybackState)
{
    startAction(&player(0), 10);
    playback->setPlaybackState(6);
    playback->update();
    playback->end();
    startAction(&player(1), 10);
    EXPECT_EQ(playback->playbackState(), 0);
}

// Weapons follow the ability only for a party member acting with a command: a monster's
// command, a party member's action without a command and a command without an ability record
// leave every weapon as it is.
TEST_F(PlaybackStagesTest, OnlyAPartyMembersCommandShowsOrHidesWeapons)
{
    battle.weaponBits[0] = 0;
    battle.weaponBits[65] = 0;
    startAction(&monster(1), 60, 65);
    startAction(&player(2), 10, 0);
    startAction(&player(3), 10, 70);  // no ability record for command 70
    for (const std::string& line : log.lines) EXPECT_NE(line.rfind("weapon ", 0), 0u) << line;
}

// With the walk over and nothing loading the action finishes in the frame the last walker
// arrives; with only loads pending it waits for them, without a row change.
TEST_F(PlaybackStagesTest, TheRowWalkFinishesAtOnceAndLoadsAloneHoldTheEnd)
{
    battle.rows[1] = 1;
    startAction(&player(0), 10);
    playback->update();
    ASSERT_EQ(playback->stage(), btl::BattleBehavior::kRowChange);
    player(1).motionDone = 1;
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kRowChange);
    playback->end();

    battle.loaderBusy = true;
    playerHolder.updates = 0;
    startAction(&player(0), 10);
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kLoaderWait);
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    battle.loaderBusy = false;
    playback->update();
    EXPECT_TRUE(playback->isFinished());
}

// After the HP costs are paid, members whose row changed still walk to it.
TEST_F(PlaybackStagesTest, TheRowChangeFollowsTheHpCosts)
{
    player(0).selfDamage = 5;
    battle.rows[3] = 1;
    startAction(&player(0), 10);
    playback->update();
    ASSERT_EQ(playback->stage(), btl::BattleBehavior::kHpCost);
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kRowChange);
    EXPECT_EQ(player(3).row, 1);
    EXPECT_EQ(player(3).requestedMotionState, 11);
}

// A row mismatch on a fallen member alone holds nothing back.
TEST_F(PlaybackStagesTest, AFallenMembersRowAloneDoesNotOpenTheRowChange)
{
    battle.rows[2] = 1;
    player(2).conditions.set(btl::cond::kDeath);
    startAction(&player(0), 10);
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(playback->stage(), btl::BattleBehavior::kPerform);
}

// The end destroys every effect still alive and unloads every package; it wipes the hit marks
// (flag 9) but leaves the result marks (flag 16) to the next start; the partner of an action
// other than the pair appearance keeps its motion; an actor gone from the fighters keeps its
// busy mark.
TEST_F(PlaybackStagesTest, TheEndClearsEffectsAndHitMarksOnly)
{
    player(0).currentAction.partner = &player(1);
    startAction(&player(0), 12);
    ASSERT_NE(effects.load(512, false), nullptr);
    ASSERT_GE(effects.create(512, 3), 0);
    monster(2).setBattleFlag(btl::play::kFlagHitStarted);
    monster(2).setBattleFlag(btl::play::kFlagResultShown);
    player(4).setBattleFlag(btl::play::kFlagHitStarted);
    playback->update();
    playback->end();
    EXPECT_EQ(effects.liveCount(), 0u);
    EXPECT_EQ(effects.packageCount(), 0u);
    EXPECT_FALSE(monster(2).isBattleFlag(btl::play::kFlagHitStarted));
    EXPECT_FALSE(player(4).isBattleFlag(btl::play::kFlagHitStarted));
    EXPECT_TRUE(monster(2).isBattleFlag(btl::play::kFlagResultShown));
    EXPECT_EQ(player(0).requestedMotionState, 7);
    EXPECT_EQ(player(1).requestedMotionState, -1);

    startAction(&player(2), 10);
    playback->update();
    player(2).active = 0;  // gone from the battle's fighters during the action
    playback->end();
    EXPECT_TRUE(player(2).isBattleFlag(btl::play::kFlagBusy));
}

}  // namespace
}  // namespace playbacktest
