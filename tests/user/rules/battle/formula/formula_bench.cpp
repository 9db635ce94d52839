// The battle formulas one target at a time, as the behaviour manager calls them for every
// hit: physical damage with its sixteen corrections, magic damage, the status rate,
// recovery, the gauge step and the fighter's parameter getters they all read.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/nitro/math/random.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/rules/battle/fighter/value_fighter.h"
#include "tools/tables/tables_writer.h"
#include "user/common/ability/ability_data.h"
#include "user/state/param/game_parameter.h"
#include "user/rules/battle/formula/magic_formula.h"
#include "user/rules/battle/formula/physical_corrections.h"
#include "user/rules/battle/formula/physical_formula.h"

namespace {

// A fighter at level 50 with an element and an added effect on its attack, a resisted
// element, a weakness, and conditions 28 (stats x 1.1) and 21 (defence x 1.5).
class BenchFighter : public fightertest::ValueFighter {
public:
    BenchFighter(s32 fighterId, s32 fighterSide) : ValueFighter(fighterId, fighterSide)
    {
        level = 50;
        base.stats = {60, 40, 30, 50, 20};
        base.attack.attack = 100;
        base.attack.hitRate = 90;
        base.attack.elements = 0x0030;
        base.attack.backRowFactor = base.attack.targetBackRowFactor = 4096;
        base.attack.addedEffects[0] = {1ull << 5, 20};
        base.defence.defence = 60;
        base.defence.evade = 10;
        base.defence.resistElements = 0x0020;
        base.magic = {0x0010, 10, 10};
        conditions.set(28);
        conditions.set(21);
        setHpAll(5000);
    }
};

constexpr s32 kFire = 30;

// One damage spell in the ability table the magic formulas look up.
class Tables {
public:
    Tables() : tree_("orv-formula-bench")
    {
        ds::CHeap::initialize(0x10000);
        orvtool::MagicDesc fire;
        fire.id = kFire;
        fire.power = 20;
        fire.school = 1;
        fire.fieldBits = 0x0010;
        fire.flags = 0x40;  // split among its targets
        tree_.put("magic_parameter.bbd", orvtool::WriteMagicTable({fire}));
        orvtool::AbilityDesc ability;
        ability.id = kFire;
        tree_.put("ability.bbd", orvtool::WriteAbilityTable({ability}));
        common::AbilityData::instance().load();
        gpGetGameParameter()->setSetting(1, 0x28);
        RandomSeed(7);
    }
    ~Tables() { common::AbilityData::instance().unload(); }

private:
    orvtest::ScratchDataTree tree_;
};

void BM_PhysicalHit(benchmark::State& state)
{
    BenchFighter a(0, 0), t(5, 1);
    a.currentAction.command = 25;
    RandomSeed(7);
    for (auto _ : state) {
        t.results[0].clear();
        t.results[0].amount = btl::calcPhysicalDamage(a, t);
        btl::applyPhysicalCorrections(a, t);
        benchmark::DoNotOptimize(t.results[0].amount);
    }
}
BENCHMARK(BM_PhysicalHit);

void BM_AttributeMultiplier(benchmark::State& state)
{
    u16 bits = 0x0010;
    for (auto _ : state) {
        bits = static_cast<u16>(bits * 5 + 1);
        benchmark::DoNotOptimize(btl::calcAttributeMultiplier(bits, 0x5A5A, 0x0F0F, 6144, 2048, (bits & 1) != 0));
    }
}
BENCHMARK(BM_AttributeMultiplier);

void BM_MagicDamage(benchmark::State& state)
{
    const Tables tables;
    BenchFighter c(0, 0), t(5, 1);
    for (auto _ : state) benchmark::DoNotOptimize(btl::calcMagicDamage(kFire, c, t, 3, 1));
}
BENCHMARK(BM_MagicDamage);

void BM_StatusRateAndRecovery(benchmark::State& state)
{
    const Tables tables;
    BenchFighter c(0, 0), t(1, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(btl::calcStatusRate(80, c, t, 4, true));
        benchmark::DoNotOptimize(btl::calcRecovery(kFire, c, t, 3, 1));
    }
}
BENCHMARK(BM_StatusRateAndRecovery);

void BM_GaugeStep(benchmark::State& state)
{
    BenchFighter f(0, 0);
    f.conditions.set(18);
    for (auto _ : state) benchmark::DoNotOptimize(f.calcGaugeStep(4096));
}
BENCHMARK(BM_GaugeStep);

// The getters every formula reads, recomputed on each call.
void BM_FighterParameters(benchmark::State& state)
{
    BenchFighter f(0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.getStats());
        benchmark::DoNotOptimize(f.getAttackBlock());
        benchmark::DoNotOptimize(f.getDefenceBlock());
        benchmark::DoNotOptimize(f.getMagicBlock());
        benchmark::DoNotOptimize(f.getHp());
    }
}
BENCHMARK(BM_FighterParameters);

}  // namespace
