// The field's per-frame loops: the world task loop over a full pool and the map-object
// contact pass over a field's worth of objects.
#include <benchmark/benchmark.h>

#include "system/ds/heap/ds_heap.h"
#include "user/world/object/map_object.h"
#include "user/world/task/world_task.h"

namespace {

class CountingTask : public world::WorldTask {
public:
    CountingTask() : WorldTask("count") {}
    void wtUpdateTask() override { ++updates; }
    u64 updates = 0;
};

class Touchable : public object::MapObject {
public:
    explicit Touchable(s32 id) : MapObject("obj", id) {}
    bool moContact(MapObject* actor) override
    {
        touches += static_cast<u64>(actor->moGetId());
        return false;
    }
    u64 touches = 0;
};

void BM_TaskLoopFullPool(benchmark::State& state)
{
    ds::CHeap::initialize(0x10000);
    world::wtPool().setup();
    for (u32 i = 0; i < world::kWorldTaskUnits; ++i) new CountingTask;
    for (auto _ : state) world::updateAllWorldTasks();
    world::finalizeAllWorldTasks();
    world::wtPool().release();
}
BENCHMARK(BM_TaskLoopFullPool);

void BM_ContactPass(benchmark::State& state)
{
    const s32 count = static_cast<s32>(state.range(0));
    for (s32 i = 0; i < count; ++i) {
        auto* o = new Touchable(i);
        o->moSetActive(i < 2);  // the player and a treasure box
    }
    for (auto _ : state) object::contactPassMapObjects();
    object::deleteAllMapObjects();
}
BENCHMARK(BM_ContactPass)->Arg(8)->Arg(38)->Arg(64);

}  // namespace
