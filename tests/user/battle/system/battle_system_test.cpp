/*
 * Checks the order in which a battle system runs its phases and its per-frame work, and how a
 * settings byte becomes a time step and a wait flag. Logging phases and a logging work object
 * write to one shared list, which is compared with the lines a stepPhase call should add. The
 * system gets pointers to objects that each test keeps as locals declared ahead of it. The last
 * time test writes to the program's game parameters and resets them at both ends.
 */
#include "user/battle/system/battle_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user/battle/system/battle_time.h"
#include "user/state/param/game_parameter.h"

namespace {

using btl::BaseBattle;
using btl::BattleSystem;

std::vector<std::string> g_log;

// Logs every call; asks for the next phase from its update on the given update count.
class LogPhase : public BaseBattle {
public:
    LogPhase(const char* n, u32 next, int updatesBeforeNext) : name(n), nextPhase(next), until(updatesBeforeNext) {}
    void bbBegin(BattleSystem&) override { g_log.push_back(name + " begin"); }
    void bbEnd(BattleSystem&) override { g_log.push_back(name + " end"); }
    void bbUpdate(BattleSystem& s) override
    {
        g_log.push_back(name + " update");
        // The count is raised before the compare, so it is 1 on the first update. With until 2 the
        // request falls in the second update; with until 0 no update makes it.
        if (++updates == until) s.setNextPhase(nextPhase);
    }
    std::string name;
    u32 nextPhase;
    int until;
    int updates = 0;
};

class CountWork : public btl::BattleFrameWork {
public:
    void afterPhase() override { g_log.push_back("work"); }
};

TEST(BattleSystemTest, PhasesBeginAndUpdateInOneFrameAndTheNextBeginsInTheFollowingFrame)
{
    g_log.clear();
    LogPhase opening("opening", BattleSystem::kMain, 2);
    LogPhase main("main", BattleSystem::kEnding, 1);
    LogPhase ending("ending", BattleSystem::kEnding, 0);
    CountWork work;
    BattleSystem system;
    system.setPhases(&opening, &main, &ending);
    system.setFrameWork(&work);

    // A request made in an update ends that phase in the same frame, after the update and before
    // the work. The next phase waits for the following frame, so main, which asks at once, fits
    // begin, update and end into frame 2.
    const std::vector<std::vector<std::string>> frames = {
        {"opening begin", "opening update", "work"},
        {"opening update", "opening end", "work"},
        {"main begin", "main update", "main end", "work"},
        {"ending begin", "ending update", "work"},
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        g_log.clear();
        system.stepPhase();
        EXPECT_EQ(g_log, frames[f]) << "frame " << f;
    }
    EXPECT_EQ(system.currentPhase(), BattleSystem::kEnding);
    // A phase that has ended reads kBegin again, while the one still running reads kUpdate.
    EXPECT_EQ(opening.state, BaseBattle::kBegin);
    EXPECT_EQ(ending.state, BaseBattle::kUpdate);
    EXPECT_EQ(system.frameCounter(), 4u);
}

TEST(BattleSystemTest, HaltedFramesStillCountAndRunTheWorkButNoPhase)
{
    g_log.clear();
    LogPhase opening("opening", BattleSystem::kMain, 100);
    CountWork work;
    BattleSystem system;
    system.setPhases(&opening, nullptr, nullptr);
    system.setFrameWork(&work);
    system.stepPhase();
    system.halt();
    g_log.clear();
    system.stepPhase();
    system.stepPhase();
    EXPECT_EQ(g_log, (std::vector<std::string>{"work", "work"}));
    // One normal frame and two halted ones.
    EXPECT_EQ(system.frameCounter(), 3u);
    EXPECT_TRUE(system.isHalted());
    EXPECT_FALSE(system.isNoFade());
    system.haltWithoutFade();
    EXPECT_TRUE(system.isNoFade());
}

TEST(BattleSystemTest, NullPhaseIsSkipped)
{
    g_log.clear();
    CountWork work;
    BattleSystem system;
    system.setPhases(nullptr, nullptr, nullptr);
    system.setFrameWork(&work);
    system.stepPhase();
    EXPECT_EQ(g_log, std::vector<std::string>{"work"});
}

TEST(BattleTimeTest, SpeedSettingPicksTheStepAndBitZeroIsWaitMode)
{
    struct Row {
        u8 settings;
        Fixed32 step;
        bool wait;
    };
    // The speed is bits 1 to 3: 0x07 is speed 3 with bit 0 set, giving 3072 and wait. Each speed
    // takes 1024 off 6144 until 1024 is reached at speed 5; 6 and 7 stay there.
    const Row rows[] = {
        {0x00, 6144, false}, {0x03, 5120, true},  {0x04, 4096, false}, {0x07, 3072, true},
        {0x08, 2048, false}, {0x0B, 1024, true},  {0x0C, 1024, false}, {0x0F, 1024, true},
        {0xF0, 6144, false},  // bits above the speed do not count
    };
    for (const Row& r : rows) {
        EXPECT_EQ(btl::battleTimeStepFor(r.settings), r.step) << int(r.settings);
        EXPECT_EQ(btl::isWaitMode(r.settings), r.wait) << int(r.settings);
    }
}

// The running game's step comes from the first settings byte of the game parameters, and
// from no other byte.
TEST(BattleTimeTest, TheGamesStepReadsTheFirstSettingsByte)
{
    GameParameter& game = *gpGetGameParameter();
    game.initialize();
    game.setSetting(0, 0x06);  // speed 3, ACTIVE
    // Taken by itself this byte would give 1024, so reading the wrong one shows.
    game.setSetting(1, 0x0A);
    EXPECT_EQ(btl::battleTimeStep(), 3072);
    game.setSetting(0, 0x0B);  // speed 5, WAIT
    game.setSetting(1, 0x00);
    EXPECT_EQ(btl::battleTimeStep(), 1024);
    game.initialize();
}

}  // namespace
