// One action's effect sequence over six monsters, frame by frame until its results are over,
// and the effect manager's per-frame walk over 32 live instances.
#include <benchmark/benchmark.h>

#include "tests/user/battle/playback/playback_fixture.h"

namespace {

using namespace playbacktest;

// Sets up a battle of five players and six monsters on recording and fake services, then times two
// loops. The first plays one action from start() to end(), stepping effects, playback and effect
// sequence once per frame. The second needs no battle and times only the effect manager's update
// and running check.
struct Battle {
    Battle()
    {
        for (s32 i = 0; i < 5; ++i) {
            players.emplace_back(std::make_unique<TestPlayer>(i, log));
            roster.party[i] = players.back().get();
            roster.all.push_back(players.back().get());
        }
        for (s32 i = 0; i < 6; ++i) {
            monsters.emplace_back(std::make_unique<TestMonster>(5 + i, log));
            roster.monsters[i] = monsters.back().get();
            roster.all.push_back(monsters.back().get());
        }
        services.roster = &roster;
        services.effects = &effects;
        services.hud = &hud;
        services.battle = &battle;
        services.records = &records;
        services.playerHolder = &holder;
        services.forms = &forms;
        btl::PresentationRecord look;
        look.package = 41;
        look.number = 2;
        look.length = 6;
        records.looks[300] = look;
        holder.frames = 1 << 30;
        btl::fighterServices().effects = &effects;
    }
    // Runs before the members are destroyed, so the global services drop their pointer to effects
    // while it still exists.
    ~Battle() { btl::fighterServices() = {}; }

    // Declared first because later members take a reference to it; it is therefore also destroyed
    // last.
    Log log;
    Roster roster;
    std::vector<std::unique_ptr<TestPlayer>> players;
    std::vector<std::unique_ptr<TestMonster>> monsters;
    FakeBackend backend{log};
    btl::BattleEffect effects{backend};
    RecordingHud hud{log};
    RecordingBattle battle{log};
    FakeRecords records;
    RecordingForms forms{log};
    CountingHolder holder{"player", log};
    btl::PlaybackServices services;
};

void BM_SequenceOverSixTargets(benchmark::State& state)
{
    Battle b;
    btl::BattleBehavior playback(b.services);
    btl::BehaviorRequest request;
    TestPlayer& actor = *b.players[0];
    actor.currentAction.ability = 300;
    // Targets are ids 5 to 10, matching the ids the constructor gives the six monsters after
    // players 0 to 4.
    for (u32 i = 0; i < 6; ++i) actor.currentAction.setTarget(i, static_cast<s32>(5 + i));
    request.actionId = 10;
    request.actor = &actor;
    for (auto _ : state) {
        playback.start(&request);
        playback.addFlags(btl::play::kEffectPhase);
        s32 frames = 0;
        // The 200-frame cap ends the loop even if the results-over flag never appears.
        while (!(playback.stateWord() & btl::play::kResultsOver) && frames < 200) {
            b.backend.running.clear();
            b.effects.update();
            playback.update();
            playback.runEffectSequence(0);
            ++frames;
        }
        playback.end();
        // Without this the log would grow with every iteration, and hit points would carry over
        // from one run to the next.
        b.log.lines.clear();
        for (auto& m : b.monsters) m->hp = {500, 500};
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_SequenceOverSixTargets);

void BM_EffectUpdateThirtyTwoLive(benchmark::State& state)
{
    Log log;
    FakeBackend backend(log);
    btl::BattleEffect effects(backend);
    // Created once outside the timed loop, so creation is not measured.
    for (s32 i = 0; i < 32; ++i) effects.create(1, 0);
    for (auto _ : state) {
        effects.update();
        benchmark::DoNotOptimize(effects.anyRunning());
        log.lines.clear();
    }
}
BENCHMARK(BM_EffectUpdateThirtyTwoLive);

}  // namespace
