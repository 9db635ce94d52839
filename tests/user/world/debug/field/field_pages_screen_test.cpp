// The field's debug pages as the debug text layer shows them, driven with the pad: the misc
// page's settings and monitor colour by name, the vehicle page with the field its vehicle
// stays on.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "system/ds/heap/ds_heap.h"
#include "tests/user/world/debug/page_screen.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/monitor_tasks.h"

namespace {

using debug::IDGPad;
using dgtest::PageScreen;

// Both nodes and the context are members, so every test starts with fresh ones. The setup hands
// the pages a pointer to root, which is why teardown has to withdraw it before the fixture is
// destroyed.
class FieldPagesScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        ds::CHeap::initialize(0x10000);
        root.wscRegisterNode(&debugNode, "debug");
        root.wscRegisterNode(&vehicle, "vehicle");
        world::wdmSetContext(&root);
    }
    void TearDown() override
    {
        // The context goes first, so no page can reach the fixture's root while the objects are
        // being deleted.
        world::wdmClearContext();
        object::deleteAllMapObjects();
        OS_ShutdownGlyphAtlases();
    }

    world::WorldStateContext root;
    world::WSCDebug debugNode;
    world::WSCVehicle vehicle;
};

// The monitors' colours by name, 1 to 14.
const char* const kColourNames[15] = {nullptr, "WHITE",  "BLACK",    "RED",    "GREEN", "BLUE", "CYAN", "MAGENTA",
                                      "YELLOW", "P YELLOW", "P BLUE", "P RED", "GLAY",  "U0",   "U1"};

TEST_F(FieldPagesScreenTest, MiscPageShowsTheSaveSwitchAndTheColourByName)
{
    world::WDMMisc page;
    PageScreen screen(page);
    screen.frame({IDGPad::kButtonRight});
    const auto lines = [](const char* save, const char* colour) {
        return std::vector<std::string>{std::string("FORCE ENABLE SAVE [ ") + save + " ]",
                                        std::string("DISPLAY COLOR     [ ") + colour + " ]", "DISPLAY POS PL    [   ]",
                                        "DISPLAY MEM APP   [   ]", "DISPLAY VATTR     [   ]"};
    };
    // The range is checked before the name lookup: slot 0 of the table is null and cannot be
    // joined to a string, and 15 would lie outside it.
    ASSERT_GE(world::wtmGetColor(), 1u);
    ASSERT_LE(world::wtmGetColor(), 14u);
    EXPECT_TRUE(screen.shows(lines("ENABLE", kColourNames[world::wtmGetColor()])));
    ASSERT_TRUE(screen.toLine(1));
    std::set<u32> seen;
    // One decide is one colour step, so fourteen of them come back to the start whatever it was:
    // from 3 they visit 4 to 14, then 1, 2 and 3.
    for (int i = 0; i < 14; ++i) {
        screen.frame({IDGPad::kButtonDecide});
        const u32 colour = world::wtmGetColor();
        ASSERT_GE(colour, 1u);
        ASSERT_LE(colour, 14u);
        seen.insert(colour);
        EXPECT_TRUE(screen.shows(lines("ENABLE", kColourNames[colour]))) << colour;
    }
    EXPECT_EQ(seen.size(), 14u);
}

// Line 19 names the field the vehicle stays on: ground, underground or moon.
TEST_F(FieldPagesScreenTest, VehiclePageShowsWhereTheVehicleStays)
{
    auto* hover = new object::VOHover("vehicle_02", 31);
    // Fixed-point values have 4096 as 1.0, so 6144 is shown as 1.500000 and the z of -2048 below
    // as -0.500000. Angles are shown as bare hex, so 0x4000 reads 4000.
    hover->walkStep = 6144;
    hover->moSetPosition({8192, 0, -2048});
    hover->rotation[1] = 0x4000;
    hover->groundPoint = {4096, 2048, 0};
    world::WDMVehicle page;
    PageScreen screen(page);
    // Each RIGHT adds one to the type, 0 to 1 to 2, and type 2 is the page for vehicle_02.
    screen.frame({IDGPad::kButtonRight});
    screen.frame({IDGPad::kButtonRight});
    ASSERT_EQ(page.type(), 2);
    const char* const worlds[] = {"0:GROUND", "1:UNDERGROUND", "2:MOON"};
    for (s32 stay = 0; stay <= 2; ++stay) {
        // The page reads the staying map anew while drawing, so one more frame is enough to show
        // the change.
        vehicle.wscSetVehicleStayingMap(2, stay);
        screen.frame();
        EXPECT_TRUE(screen.shows(
            {"NAME [ vehicle_02 ]", "MAPOBJ ID [ 31 ]", "POS", "  2.000000", "  0.000000", "  -0.500000", "ROT", "  0",
             "  4000", "  0", "SHADOW SCALE", "  0.000000", "  0.000000", "  0.000000", "LANDING", "  1.000000",
             "  0.500000", "  0.000000", "SPEED [ 1.500000 ]", std::string("WORLD [ ") + worlds[stay] + " ]",
             "VISIBLE [ TRUE ]"},
            2))
            << stay;
    }
}

}  // namespace
