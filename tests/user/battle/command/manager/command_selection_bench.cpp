// Cost of one active-time frame of the command selection: the manager's update with five
// ready party members queued by rank and the selector running its command list, and the
// item page's pad navigation over a full list.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "tests/user/battle/command/command_doubles.h"
#include "user/battle/command/lists/battle_item_drawer.h"
#include "user/battle/command/manager/battle_command_selector_manager.h"
#include "user/battle/command/selector/battle_command_selector.h"

namespace {

void BM_ManagerFrame(benchmark::State& state)
{
    cmdtest::FakeBattle battle;
    cmdtest::FakeHud hud;
    cmdtest::FakeListHud lists;
    cmdtest::FakeStatus status;
    cmdtest::FakeSounds sounds;
    cmdtest::FakeTargets targets;
    cmdtest::FakeData data;
    cmdtest::FakeBody body;
    data.slots = {1, 6, 4, 5, 13, 3, 2};
    for (s32 c : data.slots) data.abilities[c] = 1;
    btl::CommandServices s{&battle, &hud, &lists, &status, &sounds, &targets, &data, &body};
    std::vector<std::unique_ptr<cmdtest::TestPlayer>> players;
    for (s32 i = 0; i < 5; ++i) {
        players.push_back(std::make_unique<cmdtest::TestPlayer>(i, i));
        battle.add(*players.back());
        players.back()->actionState = btl::BaseBattleCharacter::kAwaitingCommand;
    }
    btl::BattleCommandSelector selector(s);
    btl::BattleCommandSelectorManager manager(selector, s);
    manager.start();
    for (auto _ : state) {
        manager.update();
        benchmark::DoNotOptimize(manager.isHaltingTime());
    }
}
BENCHMARK(BM_ManagerFrame);

void BM_ItemPageNavigation(benchmark::State& state)
{
    s32 entry = 0;
    for (auto _ : state) {
        entry = btl::navigateItemEntry(entry, 1 + (entry % 4), 257);
        benchmark::DoNotOptimize(btl::itemListTopFor(entry, 400, 124, 40, 257));
    }
}
BENCHMARK(BM_ItemPageNavigation);

}  // namespace

