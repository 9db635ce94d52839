// The debug-menu open monitor: the pad chords, the part messages and the keep-running mode.
#include "tests/user/framework/part/part_fixture.h"

#include "user/debug/menu_open_monitor.h"

using debug::MorvoDebugMenuOpenMonitor;
using namespace parttest;

namespace {
constexpr u16 UP_SELECT = 0x0044, DOWN_SELECT = 0x0084;
}

TEST_F(PartSystemTest, ChordOpensAndClosesOncePerPressAndTellsTheCurrentPart)
{
    MorvoDebugMenuOpenMonitor monitor;
    system().start(1);
    take();
    struct Step {
        u16 held;
        bool shownAfter;
        const char* message;  // to part 1, or null
    } steps[] = {
        {UP_SELECT, true, "1:message 1145196368"},   // "DBOP"
        {UP_SELECT, true, nullptr},                  // held: nothing more
        {UP_SELECT | 0x0001, true, nullptr},         // not exactly the chord
        {UP_SELECT, false, "1:message 1145193292"},  // a new press closes: "DBCL"
        {0, false, nullptr},
        {DOWN_SELECT, true, "1:message 1145196368"},
    };
    for (const Step& s : steps) {
        monitor.onHold(s.held);
        EXPECT_EQ(dgIsMenuShown(), s.shownAfter) << s.held;
        const Log got = take();
        if (s.message) {
            EXPECT_EQ(got, (Log{s.message}));
        } else {
            EXPECT_TRUE(got.empty()) << s.held;
        }
    }
    EXPECT_TRUE(sysIsUpdateWhileDebugMenu());  // set by DOWN+SELECT
    EXPECT_EQ(debug::kMessageDebugMenuOpened, 0x44424F50u);
    EXPECT_EQ(debug::kMessageDebugMenuClosed, 0x4442434Cu);
}

TEST_F(PartSystemTest, UpSelectLeavesTheKeepRunningModeAlone)
{
    MorvoDebugMenuOpenMonitor monitor;
    system().start(1);
    monitor.onHold(UP_SELECT);
    EXPECT_TRUE(dgIsMenuShown());
    EXPECT_FALSE(sysIsUpdateWhileDebugMenu());
    monitor.notify(5);  // any notification closes
    EXPECT_FALSE(dgIsMenuShown());
}

TEST_F(PartSystemTest, MonitorRunsEveryFrameAndASoftResetClosesTheMenu)
{
    MorvoDebugMenuOpenMonitor monitor;
    system().setDebugMenuMonitor(&monitor);
    dgSetEnabled(1);
    debug::DGMenuSystem::initialize(nullptr);
    system().start(1);
    take();
    frame(UP_SELECT);  // the pad takes the chord
    frame(UP_SELECT);  // the monitor sees it before the part's frame
    EXPECT_TRUE(dgIsOpen());
    EXPECT_EQ(takeLifecycle(), (Log{"1:update", "1:message 1145196368"}));
    frame(0x030C);
    frame(0x030C);  // reset frame: the monitor's reset hook closes the menu
    EXPECT_FALSE(dgIsMenuShown());
    EXPECT_EQ(gmGetCurrentPartId(), 23);
    system().setDebugMenuMonitor(nullptr);
}
