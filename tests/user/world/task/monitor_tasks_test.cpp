// The field's debug monitors: what each prints (heap sizes, the position of the player or the
// ridden vehicle, the vehicle's attribute layers), their shared colour and instance count.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "system/ds/heap/ds_heap.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/monitor_tasks.h"
#include "user/world/task/world_task.h"

namespace {

using world::WTMonitorBase;
using Rows = char[WTMonitorBase::kMaxRows][WTMonitorBase::kRowChars];

// Builds monitors by hand, asks each one for its text and compares the rows with literal strings;
// nothing is drawn. The world-state root and its vehicle node supply the player and the ridden
// vehicle that the monitors report. The colour and the instance count are shared by the whole
// program, so a test that changes the colour puts it back, and the count starts at zero only if
// earlier monitors were deleted, which TearDown does for those a test leaves behind.
class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        world::wtPool().setup();
        // The position monitor is given only the root, so it can find the ridden vehicle only
        // through this registration.
        root.wscRegisterNode(&vehicle, "vehicle");
    }
    void TearDown() override
    {
        object::deleteAllMapObjects();
        world::finalizeAllWorldTasks();
        world::wtPool().release();
    }
    static std::string Row(const world::WTMonitorBase& m, u32 row)
    {
        // Zeroed first, so a row the monitor does not write reads as an empty string.
        Rows rows = {};
        m.monitorText(rows);
        return rows[row];
    }

    world::WorldStateContext root;
    world::WSCVehicle vehicle;
};

TEST_F(MonitorTest, ColourStartsAt8AndCyclesThrough1To14)
{
    ASSERT_EQ(world::wtmGetColor(), 8u);
    std::string seen;
    for (int i = 0; i < 15; ++i) {
        // The return value is 1 on each step and is not the new colour, which has to be read with
        // wtmGetColor.
        EXPECT_EQ(world::wtmNextColor(), 1u);
        seen += std::to_string(world::wtmGetColor()) + " ";
    }
    // The cycle has 14 colours and skips 0, so fifteen steps from 8 pass through all of them and
    // end one past the start, at 9.
    EXPECT_EQ(seen, "9 10 11 12 13 14 1 2 3 4 5 6 7 8 9 ");
    while (world::wtmGetColor() != 8) world::wtmNextColor();
}

TEST_F(MonitorTest, HeapMonitorPrintsBothFreeSizes)
{
    auto* heap = new world::WTHeapMonitor;
    EXPECT_EQ(world::WorldTask::wtFindTask("heap_mon"), heap);
    char want[64];
    // The sizes are read after the monitor has been created, so memory it may have taken itself is
    // already counted.
    std::snprintf(want, sizeof want, " MEM APP:%d MEM SYS:%d", static_cast<int>(ds::CHeap::get_free_size_app()),
                  static_cast<int>(ds::CHeap::get_free_size_sys()));
    EXPECT_EQ(Row(*heap, 0), want);
    EXPECT_EQ(Row(*heap, 1), "");
}

TEST_F(MonitorTest, PositionMonitorShowsTheRiddenVehicleElseThePlayerElseNothing)
{
    auto* pos = new world::WTMapObjectPositionMonitor2(&root);
    EXPECT_EQ(world::WorldTask::wtFindTask("mo_pos_mon"), pos);
    EXPECT_EQ(Row(*pos, 0), "") << "no player, no vehicle";

    auto* player = new object::PCObject("player", 1);
    // Positions count 4096 to the unit: 6144 prints as 1.500, and a single step of 1/4096, about
    // 0.0002, prints as 0.000.
    player->moSetPosition({4096 + 2048, -8192, 1});  // 1.5, -2.0, 1/4096
    root.player = player;
    EXPECT_EQ(Row(*pos, 0), " 1.500 -2.000 0.000");

    auto* hover = new object::VOHover("hover", 2);
    hover->moSetPosition({40960, 410, -4096 * 3 - 1024});  // 10.0, 0.100, -3.25
    // The player is still set in the root here, so this shows that the vehicle takes precedence.
    vehicle.wscSetRidingVehicle(hover);
    EXPECT_EQ(Row(*pos, 0), " 10.000 0.100 -3.250");
    root.player = nullptr;
}

TEST_F(MonitorTest, VehicleAttrMonitorShowsBits11To20WhileRiding)
{
    auto* attr = new world::WTVehicleAttrMonitor(&vehicle);
    EXPECT_EQ(world::WorldTask::wtFindTask("vattr_mon"), attr);
    EXPECT_EQ(Row(*attr, 0), "") << "on foot";

    auto* hover = new object::VOHover("hover", 2);
    vehicle.wscSetRidingVehicle(hover);
    // Bits 10 and 21 (outside the layers) set, layers 1, 5, 6 and 10 set.
    hover->groundWords[0] = (1u << 10) | (1u << 11) | (1u << 15) | (1u << 16) | (1u << 20) | (1u << 21);
    // With the second word full, a monitor that read it would mark every layer.
    hover->groundWords[1] = 0xFFFFFFFFu;
    // Layer n is bit 10 + n of the first word, five to a row: bit 11 marks L01, bit 15 L05, bit 16
    // L06 and bit 20 L10.
    EXPECT_EQ(Row(*attr, 0), "L01[*]L02[ ]L03[ ]L04[ ]L05[*]");
    EXPECT_EQ(Row(*attr, 1), "L06[*]L07[ ]L08[ ]L09[ ]L10[*]");
}

TEST_F(MonitorTest, InstancesAreCountedAndNullContextsAreFatal)
{
    EXPECT_EQ(WTMonitorBase::liveCount(), 0u);
    auto* heap = new world::WTHeapMonitor;
    auto* attr = new world::WTVehicleAttrMonitor(&vehicle);
    EXPECT_EQ(WTMonitorBase::liveCount(), 2u);
    // Deletion takes effect at once; the count falls without a frame being run.
    world::WorldTask::wtDeleteTask(heap);
    EXPECT_EQ(WTMonitorBase::liveCount(), 1u);
    world::WorldTask::wtDeleteTask(attr);
    EXPECT_EQ(WTMonitorBase::liveCount(), 0u);

    // A death test runs its statement in a child process, so the failed constructions leave this
    // process's count and pool alone.
    EXPECT_DEATH(new world::WTMapObjectPositionMonitor2(nullptr), "Failed assertion context_");
    EXPECT_DEATH(new world::WTVehicleAttrMonitor(nullptr), "Failed assertion wscv_");
}

}  // namespace
