// The party's special actions that wait on the HUD or the music: a successful prayer's two
// results, the recovery after the mental wave, pretend-to-cry and bluff with their labels, and
// the appearance of a hidden member with its music change.
#include <gtest/gtest.h>

#include "tests/user/battle/player_action/player_action_fixture.h"
#include "user/battle/playback/playback_flags.h"

namespace pacttest {
namespace {

using playbacktest::TestMonster;
using playbacktest::TestPlayer;

constexpr s32 kActionPrayer = 35;
constexpr s32 kActionCry = 38;
constexpr s32 kActionBluff = 39;
constexpr s32 kActionWaveRecover = 73;
constexpr s32 kActionShow = 75;
constexpr s32 kFlagLabel4 = 47;
constexpr s32 kCondHidden = 25;
constexpr s32 kAbsentId = 9;  // monster slot 4: out of the roster in these tests

// Logs what the show action does with the music and the status rows, with the state of the
// member the calls concern at the moment of the call.
class RecordingBgm : public btl::BGMControl {
public:
    RecordingBgm(Log& log, TestPlayer*& shown) : m_log(log), m_shown(shown) {}
    void stop(s32 fade) override { m_log.add("bgmStop", fade); }
    void releaseData(s32 level) override { m_log.add("bgmRelease", level); }
    void play(s32 bgm) override { m_log.add("bgmPlay", bgm); }
    void reapplyHidden(btl::BattlePlayer& p) override
    {
        m_log.add("reapply", p.getId(), p.pendingModelState, p.isBattleFlag(btl::flag::kModelStatePending));
    }
    void rebuildPartyRows() override { m_log.add("partyRows", m_shown->conditions.test(kCondHidden)); }

private:
    Log& m_log;
    TestPlayer*& m_shown;
};

class SpecialBehaviorTest : public PlayerActionTest {
protected:
    void SetUp() override
    {
        PlayerActionTest::SetUp();
        shown = &player(0);
        monsters[4]->active = 0;
    }
    btl::BGMControl* bgmControl() override { return &bgm; }

    // The lines logged from `from` on.
    std::vector<std::string> since(size_t from) const
    {
        return {log.lines.begin() + static_cast<std::ptrdiff_t>(from), log.lines.end()};
    }
    // Lines of `log` that start with `prefix`, in order.
    std::vector<std::string> linesStarting(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& l : log.lines) {
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        }
        return out;
    }
    u32 stateOf(s32 actionId) { return holder().behavior(actionId)->state; }

    TestPlayer* shown = nullptr;
    RecordingBgm bgm{log, shown};
};

TEST_F(SpecialBehaviorTest, PrayerPopsTheFirstResultsThenAppliesAndPopsTheSecondOnceTheHudIsIdle)
{
    btl::CommandPresentation look;
    look.seGroup = 121;
    world.presentations[64] = look;
    CurMaxValue mp1{40, 90};
    player(1).mp = &mp1;
    player(1).hp.current = 400;
    player(1).results[0] = {150, 1, 0};  // HP given: colour 1
    player(1).results[1] = {30, 1, 1};   // MP given: colour 2
    player(2).hp.current = 700;
    player(2).results[0] = {90, 1, 0};
    player(2).results[1] = {25, 0, 0};  // HP taken: colour 0
    models.setRotation(0, 0, 0x2000, 0);

    play(0, kActionPrayer, kActionPrayer, {1, kAbsentId, 2});
    EXPECT_TRUE(log.has("loadSE 121"));
    EXPECT_TRUE(log.has("abilityMotion 0 35"));
    EXPECT_TRUE(log.has("package 270"));
    EXPECT_EQ(stateOf(kActionPrayer), 1u);
    playback->update();  // prepare

    hud.numbersShowing = true;  // an earlier pop-up still plays: state 1 does not wait for it
    playback->update();
    EXPECT_EQ(stateOf(kActionPrayer), 3u);
    EXPECT_EQ(models.models[0].rotation[1], 0);  // the default angle
    EXPECT_EQ(player(0).currentMotionState, 3);
    EXPECT_EQ(linesStarting("number"), (std::vector<std::string>{"number 1 150 1", "number 2 90 1"}));
    EXPECT_EQ(player(1).hp.current, 400);  // shown, not yet applied
    EXPECT_FALSE(log.has("top 70204"));

    // State 3 waits for the numbers and then for the labels.
    playback->update();
    hud.numbersShowing = false;
    hud.labelsShowing = true;
    playback->update();
    EXPECT_EQ(stateOf(kActionPrayer), 3u);
    EXPECT_TRUE(performing());
    EXPECT_EQ(linesStarting("number").size(), 2u);
    EXPECT_EQ(player(1).hp.current, 400);

    hud.labelsShowing = false;
    playback->update();
    EXPECT_FALSE(performing());
    EXPECT_EQ(linesStarting("number"),
              (std::vector<std::string>{"number 1 150 1", "number 2 90 1", "number 1 30 2", "number 2 25 0"}));
    EXPECT_EQ(player(1).hp.current, 550);
    EXPECT_EQ(mp1.current, 70);
    EXPECT_EQ(player(2).hp.current, 700 + 90 - 25);
    EXPECT_FALSE(log.has("hidetop"));
}

// The second number of a prayer takes the second result's own kind bytes: HP given shows in
// colour 1, MP given in colour 2, anything taken in colour 0.
TEST_F(SpecialBehaviorTest, PrayersSecondNumberTakesTheSecondResultsKinds)
{
    CurMaxValue mp1{40, 90};
    player(1).mp = &mp1;
    player(1).results[0] = {11, 0, 1};
    player(1).results[1] = {12, 1, 0};  // HP given
    player(2).results[0] = {21, 1, 0};
    player(2).results[1] = {22, 0, 1};  // MP taken
    player(3).results[0] = {31, 0, 0};
    player(3).results[1] = {32, 1, 1};  // MP given
    play(0, kActionPrayer, kActionPrayer, {1, 2, 3});
    playback->update();  // prepare
    playback->update();  // the first numbers
    playback->update();  // the second numbers
    EXPECT_FALSE(performing());
    EXPECT_EQ(linesStarting("number"), (std::vector<std::string>{"number 1 11 0", "number 2 21 1", "number 3 31 0",
                                                                  "number 1 12 1", "number 2 22 0", "number 3 32 2"}));
}

TEST_F(SpecialBehaviorTest, MentalWaveRecoveryWaitsForTheHudThenAppliesAndShowsTheFirstResult)
{
    monster(0).hp.current = 300;
    monster(0).results[0] = {60, 1, 0};
    monster(0).results[1] = {7, 0, 0};
    player(3).hp.current = 500;
    player(3).results[0] = {45, 1, 0};

    play(0, kActionWaveRecover, kActionWaveRecover, {5, kAbsentId, 3});
    playback->update();  // prepare
    struct Wait {
        bool numbers, labels;
    };
    for (const Wait w : {Wait{true, false}, Wait{false, true}, Wait{true, true}}) {
        hud.numbersShowing = w.numbers;
        hud.labelsShowing = w.labels;
        playback->update();
        EXPECT_TRUE(performing()) << w.numbers << w.labels;
        EXPECT_TRUE(linesStarting("number").empty());
        EXPECT_EQ(monster(0).hp.current, 300);
    }
    hud.numbersShowing = false;
    hud.labelsShowing = false;
    playback->update();
    EXPECT_FALSE(performing());
    EXPECT_EQ(linesStarting("number"), (std::vector<std::string>{"number 5 60 1", "number 3 45 1"}));
    EXPECT_EQ(monster(0).hp.current, 300 + 60 - 7);  // every result is applied, the first shown
    EXPECT_EQ(player(3).hp.current, 545);
}

TEST_F(SpecialBehaviorTest, PretendToCryAppliesConditionsAndPicksLabelSixOrFourPerTarget)
{
    btl::CommandPresentation look;
    look.seGroup = 133;
    world.presentations[67] = look;
    struct Case {
        s32 slot;
        bool six, four, missed;
        const char* label;  // nullptr: none
    };
    const Case cases[] = {
        {0, true, false, false, "label 5 6"},
        {1, false, true, false, "label 6 4"},
        {2, true, true, false, "label 7 6"},
        {3, false, false, false, nullptr},
        {5, false, true, true, nullptr},  // a miss shows no label four
    };
    for (const Case& c : cases) {
        TestMonster& m = monster(c.slot);
        m.active = 1;
        if (c.six) m.setBattleFlag(btl::play::kFlagLabel6);
        if (c.four) m.setBattleFlag(kFlagLabel4);
        if (c.missed) m.setBattleFlag(btl::play::kFlagMissed);
    }
    monster(1).actionConditions.set(btl::cond::kSleep);

    play(0, kActionCry, kActionCry, {5, 6, 7, 8, 10});
    EXPECT_TRUE(log.has("loadSE 133"));
    EXPECT_TRUE(log.has("package 273"));
    EXPECT_TRUE(log.has("abilityMotion 0 38"));
    playback->update();  // prepare
    EXPECT_FALSE(monster(1).conditions.test(btl::cond::kSleep));
    hud.labelsShowing = true;  // no wait for the HUD
    playback->update();
    EXPECT_FALSE(performing());
    EXPECT_TRUE(monster(1).conditions.test(btl::cond::kSleep));
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        if (c.label) expected.push_back(c.label);
    }
    EXPECT_EQ(linesStarting("label"), expected);
}

TEST_F(SpecialBehaviorTest, BluffShowsTheActorsLabelSixOnlyWithItsFlag)
{
    btl::CommandPresentation look;
    look.seGroup = 134;
    world.presentations[67] = look;
    for (const bool flagged : {true, false}) {
        SCOPED_TRACE(flagged);
        log.lines.clear();
        if (flagged) {
            player(2).setBattleFlag(btl::play::kFlagLabel6);
        } else {
            player(2).clearBattleFlag(btl::play::kFlagLabel6);
        }
        play(2, kActionBluff, kActionBluff, {5});
        EXPECT_TRUE(log.has("loadSE 134"));
        EXPECT_TRUE(log.has("package 274"));
        EXPECT_TRUE(log.has("abilityMotion 2 39"));
        playback->update();  // prepare
        EXPECT_TRUE(linesStarting("label").empty());
        playback->update();
        EXPECT_FALSE(performing());
        EXPECT_EQ(linesStarting("label"), flagged ? std::vector<std::string>{"label 2 6"} : std::vector<std::string>{});
    }
}

TEST_F(SpecialBehaviorTest, AHiddenMemberAppearsWhenLoadsAreOverAndTheMusicChangesWhenItsMotionEnds)
{
    player(0).conditions.set(kCondHidden);
    player(0).pendingModelState = 0;
    models.setRotation(0, 0, 0x3000, 0);
    player(0).motionDone = 1;  // left over from an earlier motion

    play(0, kActionShow, kActionShow);
    EXPECT_EQ(stateOf(kActionShow), 0u);
    playback->update();  // prepare
    const size_t start = log.lines.size();

    // State 0 waits while anything loads.
    battle.loaderBusy = true;
    playback->update();
    battle.loaderBusy = false;
    battle.resourceLoading = true;
    playback->update();
    EXPECT_EQ(stateOf(kActionShow), 0u);
    EXPECT_EQ(player(0).pendingModelState, 0);
    EXPECT_NE(player(0).requestedMotionState, 41);
    EXPECT_TRUE(since(start).empty());

    battle.resourceLoading = false;
    playback->update();
    EXPECT_EQ(stateOf(kActionShow), 2u);
    EXPECT_EQ(player(0).pendingModelState, 1);
    EXPECT_EQ(player(0).requestedMotionState, 41);
    EXPECT_EQ(player(0).motionDone, 0);
    // The shown state is asked for before it is re-applied; the music stops with a 5-frame fade.
    EXPECT_EQ(since(start), (std::vector<std::string>{"reapply 0 1 1", "bgmStop 5"}));
    EXPECT_TRUE(player(0).conditions.test(kCondHidden));

    // State 2 waits for the appearance motion.
    for (s32 n = 0; n < 3; ++n) playback->update();
    EXPECT_TRUE(performing());
    EXPECT_EQ(since(start).size(), 2u);
    EXPECT_TRUE(player(0).conditions.test(kCondHidden));
    EXPECT_EQ(models.models[0].rotation[1], 0x3000);

    player(0).motionDone = 1;
    playback->update();
    EXPECT_FALSE(performing());
    EXPECT_FALSE(player(0).conditions.test(kCondHidden));
    EXPECT_EQ(models.models[0].rotation[1], 0);
    EXPECT_EQ(player(0).currentMotionState, 0);
    EXPECT_EQ(player(0).requestedMotionState, 0);
    // The rows are rebuilt with the member no longer hidden, then the music heap goes down to
    // level 1 and music 29 starts.
    EXPECT_EQ(since(start), (std::vector<std::string>{"reapply 0 1 1", "bgmStop 5", "partyRows 0", "bgmRelease 1",
                                                      "bgmPlay 29"}));
}

TEST_F(SpecialBehaviorTest, TheShowActionStartsOverAtStateZeroEachTime)
{
    for (s32 round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        log.lines.clear();
        player(0).conditions.set(kCondHidden);
        play(0, kActionShow, kActionShow);
        EXPECT_EQ(stateOf(kActionShow), 0u);
        playback->update();
        playback->update();
        player(0).motionDone = 1;
        playback->update();
        EXPECT_FALSE(performing());
        EXPECT_EQ(log.count("bgmPlay 29"), 1u);
    }
}

}  // namespace
}  // namespace pacttest
