// What the running battle's flow does around its phases: the HUD's auto-mode icon shown at the
// main phase's start in auto mode, hidden while an encounter event runs and shown again after
// it, hidden by the victory's first step and kept hidden to the end; the condition marks
// removed when the ending begins (stone members and those holding condition 33 keep theirs);
// the achievements' battle-end check asked for on the frame the ending's sequence ends; and
// the behaviour manager's services: the temporary form's counter, the map brightened again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "tools/battle_ai/battle_ai_writer.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/battle/stage/battle_display.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/egs/stage_mng.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/rules/battle/monster/battle_monster.h"

namespace {

using battletest::BattleRunTest;

// The icon as the flow leaves it, with every call in order.
class RecordingIcon : public btl::AutoIcon {
public:
    bool exists() const override { return present; }
    // An absent icon is left alone.
    void setShown(bool on) override
    {
        if (!present) return;
        shown = on;
        calls.push_back(on);
    }
    bool present = true;
    bool shown = false;
    std::vector<bool> calls;
};

std::vector<btl::BattlePlayer*> presentMembers(btl::BattleRun& run)
{
    std::vector<btl::BattlePlayer*> out;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        if (run.party.getPlayer(s)->active) out.push_back(run.party.getPlayer(s));
    }
    return out;
}

// Character 2 joins at the first free order.
bool joinSecond()
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u8 order = 0; order < 5; ++order) {
        pl::Player* p = party.getMember(order);
        if (!p || !p->isActive()) return party.join(2, order) != nullptr;
    }
    return false;
}

class RunFlowServicesTest : public BattleRunTest {
protected:
    void TearDown() override
    {
        gpGetGameParameter()->setBattleModeFlag(0);
        achDestroyManager();
        BattleRunTest::TearDown();
    }
    // Frames of fighting until the phase is reached (at most n); false when it is not.
    bool runToPhase(btl::BattleRun& run, u32 phase, int n)
    {
        for (int i = 1; i <= n && run.system.currentPhase() != phase; ++i) {
            run.touch = (i % 2) == 0;
            stepFighting(run);
            DGSFadeUpdate();
        }
        return run.system.currentPhase() == phase;
    }
    // The encounter's idle and pre-action events go, its post-action event becomes `post`
    // (-1 none), and the run's script holds `text` (the run's table goes with the run).
    void setEvents(btl::BattleRun& run, s32 post, const std::string& text)
    {
        const MonsterPartyRecord* record = MonsterPartyTable::instance().findCurrent();
        ASSERT_NE(record, nullptr);
        u8* bytes = reinterpret_cast<u8*>(const_cast<MonsterPartyRecord*>(record));
        const s32 none = -1;
        std::memcpy(bytes + btl::rule::kIdleEventOffset, &none, sizeof(none));
        std::memcpy(bytes + btl::rule::kPreEventOffset, &none, sizeof(none));
        std::memcpy(bytes + btl::rule::kPostEventOffset, &post, sizeof(post));
        orvtool::BattleAiFile file;
        std::string error;
        ASSERT_TRUE(orvtool::AssembleBattleAi(text, &file, &error)) << error;
        m_bytes = orvtool::WriteBattleAi(file);
        ASSERT_EQ(run.script.engine()->loadBytes(m_bytes.data(), static_cast<u32>(m_bytes.size()), &error),
                  btl::BattleScriptFile::Status::kOk)
            << error;
    }

private:
    std::vector<u8> m_bytes;
};

// The main phase's start shows the icon only in auto mode (and only when the HUD has one).
TEST_F(RunFlowServicesTest, TheMainPhaseShowsTheIconOnlyInAutoModeWhenTheHudHasOne)
{
    struct Case {
        u8 autoMode;
        bool present;
        std::vector<bool> calls;
    };
    const Case cases[] = {{1, true, {true}}, {0, true, {}}, {1, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "auto " << int(c.autoMode) << " icon " << c.present);
        gpGetGameParameter()->setBattleModeFlag(c.autoMode);
        btl::BattleRun run;
        RecordingIcon icon;
        icon.present = c.present;
        run.autoIcon = &icon;
        run.start();
        setEvents(run, -1, "event 7\nStart\nEnd\n");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(runToPhase(run, btl::BattleSystem::kMain, 600));
        EXPECT_TRUE(icon.calls.empty()) << "nothing before the main phase";
        stepFrame(run);
        EXPECT_EQ(icon.calls, c.calls);
        run.end();
    }
}

// Frame by frame around the victory, with a post-action event that waits: every event hides
// the icon and its end shows it again, the last one as the killing action finishes, so the
// icon is up when the ending begins. It stays up while the screens fade out, goes in the
// frame the victory's first step runs, and nothing brings it back to the halt and beyond.
TEST_F(RunFlowServicesTest, TheIconGoesAtTheVictorysFirstStepAfterTheLastEventShowedItAndStaysHidden)
{
    constexpr s32 kPostEvent = 7;
    gpGetGameParameter()->setBattleModeFlag(1);
    btl::BattleRun run;
    RecordingIcon icon;
    run.autoIcon = &icon;
    run.start();
    setEvents(run, kPostEvent, "event 7\nStart\nWait 3\nEnd\n");
    ASSERT_FALSE(HasFatalFailure());

    struct Frame {
        u32 phase;
        u32 winStep;
        s32 managerState;
        bool shown;
    };
    std::vector<Frame> frames;
    int haltFrame = -1;
    for (int i = 1; i <= 3000 && (haltFrame < 0 || i <= haltFrame + 30); ++i) {
        run.touch = (i % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
        frames.push_back({run.system.currentPhase(), run.ending.win.step, run.behaviors->state(), icon.shown});
        if (haltFrame < 0 && run.system.isHalted()) haltFrame = i;
    }
    ASSERT_GT(haltFrame, 0);
    ASSERT_EQ(LastBattleResult, 0u);

    // The first ending frame (the ending begins in the frame after the phase changed) and the
    // frame the victory's first step ran.
    size_t ending = 0, firstStep = 0, lastEvent = 0;
    while (ending < frames.size() && frames[ending].phase != btl::BattleSystem::kEnding) ++ending;
    ASSERT_LT(ending, frames.size());
    for (size_t i = 0; i < ending; ++i) {
        if (frames[i].managerState == btl::BattleBehaviorManager::kStatePostEvent) lastEvent = i;
    }
    firstStep = ending + 1;
    while (firstStep < frames.size() && frames[firstStep].winStep == btl::BattleWin::kWaitFadeOut) ++firstStep;
    ASSERT_LT(firstStep, frames.size());
    ASSERT_GT(lastEvent, 0u) << "the post-action event never ran";

    // The main phase: shown at its start, hidden during every post-action event frame, shown
    // again after each; the killing action's event ends before the ending.
    size_t mainStart = 0;
    while (frames[mainStart].phase != btl::BattleSystem::kMain) ++mainStart;
    for (size_t i = mainStart + 1; i < ending; ++i) {
        SCOPED_TRACE(i);
        if (frames[i].managerState == btl::BattleBehaviorManager::kStatePostEvent) {
            EXPECT_FALSE(frames[i].shown);
        } else if (frames[i - 1].managerState != btl::BattleBehaviorManager::kStatePostEvent || i > lastEvent) {
            EXPECT_TRUE(frames[i].shown);
        }
    }
    EXPECT_TRUE(frames[lastEvent + 1].shown) << "the last event's end shows the icon again";
    // The ending up to the faded-out screens: still shown; from the first step on: hidden.
    for (size_t i = ending; i < firstStep; ++i) EXPECT_TRUE(frames[i].shown) << i;
    for (size_t i = firstStep; i < frames.size(); ++i) EXPECT_FALSE(frames[i].shown) << i;
    ASSERT_FALSE(icon.calls.empty());
    EXPECT_FALSE(icon.calls.back());
    run.end();
}

// The ending's start takes each present member's condition mark away, except from a member
// holding condition 33 (or stone); the member keeps its conditions.
TEST_F(RunFlowServicesTest, TheEndingTakesTheConditionMarksAwayButCondition33KeepsItsMark)
{
    constexpr s16 kMarks = 670, kPoisonMark = 1, kCondition33Mark = 7;
    constexpr s32 kCondition33 = 33;
    ASSERT_TRUE(joinSecond());
    btl::BattleRun run;
    run.start();
    const std::vector<btl::BattlePlayer*> members = presentMembers(run);
    ASSERT_GE(members.size(), 2u);
    btl::BattlePlayer* poisoned = members[0];
    btl::BattlePlayer* kept = members[1];
    ASSERT_TRUE(runToPhase(run, btl::BattleSystem::kEnding, 3000));
    // The phase has changed; the ending begins with the next frame.
    poisoned->getConditionSet()->set(btl::cond::kPoison);
    kept->getConditionSet()->set(kCondition33);
    run.presentation->frame();
    btl::PlayerModel& models = run.presentation->playerModels();
    ASSERT_TRUE(models.isConditionEffect(*poisoned, kMarks, kPoisonMark));
    ASSERT_TRUE(models.isConditionEffect(*kept, kMarks, kCondition33Mark));

    stepFrame(run);
    EXPECT_EQ(poisoned->conditionEffect, -1);
    EXPECT_TRUE(poisoned->hasCondition(btl::cond::kPoison));
    EXPECT_TRUE(models.isConditionEffect(*kept, kMarks, kCondition33Mark));
    run.end();
}

// The battle-end check is asked for once the victory's sequence has ended (the frame it halts),
// not before, with the battle-end timing bit alone.
TEST_F(RunFlowServicesTest, TheAchievementsBattleEndCheckIsAskedForInTheFrameTheEndingEnds)
{
    achDestroyManager();
    btl::BattleRun run;
    run.start();
    AchievementManager& achievements = *achGetManager();
    int haltFrame = -1;
    for (int i = 1; i <= 3000 && haltFrame < 0; ++i) {
        run.touch = (i % 2) == 0;
        stepFighting(run);
        DGSFadeUpdate();
        if (run.system.isHalted()) {
            haltFrame = i;
        } else {
            ASSERT_FALSE(achievements.checkRequested()) << i;
        }
    }
    ASSERT_GT(haltFrame, 0);
    EXPECT_TRUE(achievements.checkRequested());
    EXPECT_EQ(achievements.requestedMask(), 0x20u);
    run.end();
}

// The behaviour manager's member and map services: a member's temporary-form counter rises by
// one per call (a monster has none); the darkened map fades back to bright over the display's
// five frames.
TEST_F(RunFlowServicesTest, TheGuestCounterRisesAndTheDarkenedMapIsBrightenedAgain)
{
    btl::BattleRun run;
    run.start();
    const std::vector<btl::BattlePlayer*> members = presentMembers(run);
    ASSERT_FALSE(members.empty());
    btl::BattlePlayerActionWorld& world = run.presentation->playerActions().world();
    ASSERT_EQ(world.member(*members[0]).formCounter, 0);
    run.flow.raiseGuestActionCount(*members[0]);
    run.flow.raiseGuestActionCount(*members[0]);
    EXPECT_EQ(world.member(*members[0]).formCounter, 2);
    btl::BattleMonster* monster = nullptr;
    for (u8 s = 0; s < btl::MonsterPartySide::kSlotCount && !monster; ++s) {
        btl::BattleMonster* m = run.monsters.getSlot(s);
        if (m && m->active) monster = m;
    }
    ASSERT_NE(monster, nullptr);
    run.flow.raiseGuestActionCount(*monster);
    EXPECT_EQ(world.member(*members[0]).formCounter, 2);

    CStageMng& stage = CStageMng::instance();
    run.presentation->display().darken();
    for (u32 i = 0; i < btl::BattleDisplay::kToonFadeFrames; ++i) stage.updateToonFade();
    ASSERT_EQ(stage.getToonColor(), btl::BattleDisplay::kDarkToon);
    run.flow.brightenMap();
    for (u32 i = 0; i + 1 < btl::BattleDisplay::kToonFadeFrames; ++i) stage.updateToonFade();
    EXPECT_NE(stage.getToonColor(), btl::BattleDisplay::kBrightToon) << "one frame early";
    stage.updateToonFade();
    EXPECT_EQ(stage.getToonColor(), btl::BattleDisplay::kBrightToon);
    run.end();
}

}  // namespace
