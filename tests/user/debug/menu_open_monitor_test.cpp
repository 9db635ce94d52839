// The debug-menu opening monitor: only the exact chords toggle, a release is needed before
// the next toggle, the part hears "DBOP" before the opening and "DBCL" after the closing,
// and the menu's pad reads the engine's pad only while the monitor has the menu open.
#include "tests/user/framework/part/part_fixture.h"

#include <string>
#include <vector>

#include "system/debug/dg_menu_system.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "user/debug/menu_open_monitor.h"
#include "user/debug/morvo_dg_factory.h"

using debug::MorvoDebugMenuOpenMonitor;
using namespace parttest;

namespace {

constexpr u16 UP_SELECT = 0x0044, DOWN_SELECT = 0x0084;
const std::string kOpened = "1:message 1145196368";  // "DBOP"
const std::string kClosed = "1:message 1145193292";  // "DBCL"

// A page that logs its activation, so the order against the part messages shows.
struct ActivationPage : debug::IDGSubMenu {
    explicit ActivationPage(std::vector<std::string>* log) : log_(log) {}
    const char* name() const override { return "PAGE"; }
    void onActivate(bool on) override { log_->push_back(on ? "menu opened" : "menu closed"); }
    std::vector<std::string>* log_;
};

class MonitorTest : public PartSystemTest {
protected:
    void SetUp() override
    {
        PartSystemTest::SetUp();
        debug::DGMenuSystem::global().setup("MAIN DEBUG MENU", nullptr, &drawer);
        debug::dgSetMenuPadSource(nullptr);
    }
    void TearDown() override
    {
        dgClose();
        dgResetGlobalMenu();
        debug::dgSetMenuPadSource(nullptr);
        PartSystemTest::TearDown();
    }
    dgtest::RecordingDrawObject drawer;
};

}  // namespace

TEST_F(MonitorTest, OnlyTheExactChordsToggleAndEachHoldTogglesOnce)
{
    MorvoDebugMenuOpenMonitor monitor;
    system().start(1);
    take();
    const struct Step {
        u16 held;
        bool openAfter;
        const char* message;  // to part 1, or null
    } steps[] = {
        {UP_SELECT | 0x0001, false, nullptr},  // UP+SELECT+A: not the chord
        {0x0040, false, nullptr},              // UP alone
        {0x0004, false, nullptr},              // SELECT alone
        {0x0064, false, nullptr},              // UP+SELECT+RIGHT
        {UP_SELECT, true, kOpened.c_str()},
        {UP_SELECT, true, nullptr},            // still held: nothing more
        {DOWN_SELECT, true, nullptr},          // the other chord without a release: nothing
        {0, true, nullptr},                    // released
        {DOWN_SELECT, false, kClosed.c_str()}, // either chord closes
        {DOWN_SELECT, false, nullptr},
        {0x0001, false, nullptr},              // any other word is a release
        {DOWN_SELECT, true, kOpened.c_str()},
    };
    for (const Step& s : steps) {
        monitor.onHold(s.held);
        EXPECT_EQ(dgIsOpen(), s.openAfter) << std::hex << s.held;
        const Log got = take();
        if (s.message) {
            EXPECT_EQ(got, (Log{s.message})) << std::hex << s.held;
        } else {
            EXPECT_TRUE(got.empty()) << std::hex << s.held;
        }
    }
    EXPECT_EQ(debug::kMessageDebugMenuOpened, 0x44424F50u);
    EXPECT_EQ(debug::kMessageDebugMenuClosed, 0x4442434Cu);
}

TEST_F(MonitorTest, HoldingTheChordForSixtyFramesOpensOnce)
{
    MorvoDebugMenuOpenMonitor monitor;
    system().start(1);
    take();
    int opened = 0;
    for (int i = 0; i < 60; ++i) {
        monitor.onHold(UP_SELECT);
        for (const std::string& line : take()) opened += line == kOpened;
        EXPECT_TRUE(dgIsOpen()) << i;
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(monitor.chordFrames(), 60u);
    monitor.onHold(0);
    monitor.onHold(DOWN_SELECT);
    EXPECT_FALSE(dgIsOpen());
    EXPECT_EQ(take(), (Log{kClosed}));
}

TEST_F(MonitorTest, MessagesComeBeforeTheOpeningAndAfterTheClosing)
{
    // The shown page logs into the parts' log: the order against the part messages shows.
    ActivationPage page(&log_);
    debug::DGMenuSystem::global().setCurrentMenu(&page);
    MorvoDebugMenuOpenMonitor monitor;
    system().start(1);
    take();
    monitor.onHold(UP_SELECT);
    monitor.onHold(0);
    monitor.onHold(UP_SELECT);
    EXPECT_EQ(take(), (Log{kOpened, "menu opened", "menu closed", kClosed}));
    EXPECT_EQ(drawer.calls, (std::vector<std::string>{"open", "close"}));
    debug::DGMenuSystem::global().resetToTop();
}

TEST_F(MonitorTest, UpSelectPausesTheUpdatesAndDownSelectKeepsThemRunning)
{
    MorvoDebugMenuOpenMonitor monitor;
    system().setDebugMenuMonitor(&monitor);
    system().start(1);
    take();
    frame(DOWN_SELECT);  // the pad takes the chord; the monitor sees it the next frame
    frame(DOWN_SELECT);
    ASSERT_TRUE(dgIsOpen());
    EXPECT_TRUE(sysIsUpdateWhileDebugMenu());
    EXPECT_EQ(takeLifecycle(), (Log{"1:update", kOpened, "1:update"}));
    // The monitor reads the word the pad took in the frame before.
    frame(0);
    frame(DOWN_SELECT);
    frame(DOWN_SELECT);  // closes
    ASSERT_FALSE(dgIsOpen());
    frame(0);
    frame(UP_SELECT);
    take();
    frame(UP_SELECT);
    ASSERT_TRUE(dgIsOpen());
    EXPECT_FALSE(sysIsUpdateWhileDebugMenu());
    EXPECT_EQ(takeLifecycle(), (Log{kOpened}));  // no update while open; drawing goes on
    frame(UP_SELECT);
    EXPECT_EQ(take(), (Log{"1:begin", "1:draw", "1:post1", "1:post3", "1:end"}));
    system().setDebugMenuMonitor(nullptr);
}

TEST_F(MonitorTest, TheMenuPadReadsTheEnginePadOnlyWhileTheMonitorHasTheMenuOpen)
{
    MorvoDebugMenuOpenMonitor monitor;
    system().setDebugMenuMonitor(&monitor);
    system().start(1);
    debug::MorvoDGPad pad;
    frame(UP_SELECT);
    frame(UP_SELECT);
    ASSERT_TRUE(dgIsOpen());
    EXPECT_EQ(debug::dgGetMenuPadSource(), &ds::CPad::instance());
    EXPECT_TRUE(pad.isButton(debug::IDGPad::kButtonUp, debug::IDGPad::kHold));
    frame(0);
    frame(0x0002);  // B pressed
    EXPECT_TRUE(pad.isDecide(debug::IDGPad::kTrigger));

    // A soft reset closes the menu, and the pad then reports nothing.
    frame(0x030E);
    frame(0x030E);
    EXPECT_FALSE(dgIsOpen());
    EXPECT_EQ(gmGetCurrentPartId(), 23);
    EXPECT_EQ(debug::dgGetMenuPadSource(), nullptr);
    EXPECT_FALSE(pad.isButton(debug::IDGPad::kButtonB, debug::IDGPad::kHold));
    system().setDebugMenuMonitor(nullptr);
}

// Closing the menu with the chord takes the engine's pad away from it as well: the menu cannot
// be driven while closed, whatever is held, until the chord opens it again.
TEST_F(MonitorTest, ClosingByTheChordLeavesTheMenuPadReportingNothing)
{
    MorvoDebugMenuOpenMonitor monitor;
    system().setDebugMenuMonitor(&monitor);
    system().start(1);
    debug::MorvoDGPad pad;
    frame(0);  // the engine's pad lets go of whatever the last case held
    frame(0);
    frame(DOWN_SELECT);
    frame(DOWN_SELECT);
    ASSERT_TRUE(dgIsOpen());
    frame(0);
    frame(DOWN_SELECT);
    frame(DOWN_SELECT);  // closes
    ASSERT_FALSE(dgIsOpen());
    EXPECT_EQ(debug::dgGetMenuPadSource(), nullptr);
    frame(0);
    frame(0x0003);  // A and B pressed
    EXPECT_FALSE(pad.isDecide(debug::IDGPad::kTrigger));
    EXPECT_FALSE(pad.isButton(debug::IDGPad::kButtonCancel, debug::IDGPad::kTrigger));
    frame(0x0003);  // and held
    EXPECT_FALSE(dgIsOpen());
    EXPECT_FALSE(pad.isButton(debug::IDGPad::kButtonB, debug::IDGPad::kHold));
    EXPECT_FALSE(pad.isButton(debug::IDGPad::kButtonA, debug::IDGPad::kHold));

    // Opened again, the menu reads the engine's pad once more.
    frame(0);
    frame(UP_SELECT);
    frame(UP_SELECT);
    ASSERT_TRUE(dgIsOpen());
    frame(0x0002);
    frame(0x0002);
    EXPECT_TRUE(pad.isButton(debug::IDGPad::kButtonB, debug::IDGPad::kHold));
    frame(0);
    frame(UP_SELECT);
    frame(UP_SELECT);
    EXPECT_FALSE(dgIsOpen());
    system().setDebugMenuMonitor(nullptr);
}

TEST(MorvoDGPadTest, ButtonsReadTheirBitsInEachMode)
{
    ds::CPad& engine = ds::CPad::instance();
    engine.initialize();
    frame::OS_SetPresentedPadWord(0);
    engine.update();
    frame::OS_SetPresentedPadWord(0x0FFF);
    engine.update();
    debug::dgSetMenuPadSource(&engine);
    debug::MorvoDGPad pad;
    // Every button of the menu's order against its own bit.
    const u16 bits[] = {0x0020, 0x0080, 0x0010, 0x0040, 0x0800, 0x0001, 0x0002, 0x0400, 0x0004, 0x0008, 0x0200, 0x0100};
    for (u32 b = 0; b < 12; ++b) {
        frame::OS_SetPresentedPadWord(bits[b]);
        engine.update();  // pressed after the all-held frame? no: a fresh press needs a release first
        frame::OS_SetPresentedPadWord(0);
        engine.update();
        frame::OS_SetPresentedPadWord(bits[b]);
        engine.update();
        for (u32 other = 0; other < 12; ++other) {
            EXPECT_EQ(pad.isButton(other, debug::IDGPad::kHold), other == b) << b << " " << other;
            EXPECT_EQ(pad.isButton(other, debug::IDGPad::kTrigger), other == b) << b << " " << other;
        }
        EXPECT_FALSE(pad.isButton(b, 3));  // no such mode
    }
    EXPECT_FALSE(pad.isButton(12, debug::IDGPad::kHold));
    debug::dgSetMenuPadSource(nullptr);
    frame::OS_SetPresentedPadWord(0);
}

// Mode 2 reads the repeat word: a held button pulses on its first frame and then only now and
// then, while the held word stays and the pressed word goes.
TEST(MorvoDGPadTest, RepeatModeFollowsTheRepeatWordNotTheHeldOne)
{
    ds::CPad& engine = ds::CPad::instance();
    engine.initialize();
    frame::OS_SetPresentedPadWord(0);
    engine.update();
    debug::dgSetMenuPadSource(&engine);
    debug::MorvoDGPad pad;
    const u32 right = debug::IDGPad::kButtonRight;
    frame::OS_SetPresentedPadWord(0x0010);
    engine.update();
    EXPECT_TRUE(pad.isButton(right, debug::IDGPad::kRepeat));
    engine.update();
    EXPECT_TRUE(pad.isButton(right, debug::IDGPad::kHold));
    EXPECT_FALSE(pad.isButton(right, debug::IDGPad::kTrigger));
    EXPECT_FALSE(pad.isButton(right, debug::IDGPad::kRepeat));
    u32 pulses = 0;
    for (u32 i = 0; i < engine.getRepeatDelay() + 2 * engine.getRepeatInterval(); ++i) {
        engine.update();
        const bool pulse = pad.isButton(right, debug::IDGPad::kRepeat);
        EXPECT_EQ(pulse, (engine.getRepeat() & 0x0010) != 0) << i;
        pulses += pulse;
    }
    EXPECT_GE(pulses, 2u);
    EXPECT_LT(pulses, engine.getRepeatDelay());
    debug::dgSetMenuPadSource(nullptr);
    frame::OS_SetPresentedPadWord(0);
}

TEST(MorvoDGDrawObjectTest, MenuColoursMapToGridColours)
{
    const struct {
        u8 menu;
        u32 grid;
    } table[] = {{0, 1}, {1, 2}, {2, 3}, {3, 6}, {4, 5}, {5, 4}, {6, 15}, {7, 14}, {8, 14}, {200, 14}};
    for (const auto& row : table) EXPECT_EQ(debug::MorvoDGDrawObjectDGS::gridColour(row.menu), row.grid) << +row.menu;
    debug::MorvoDGDrawObjectDGS drawer;
    s32 w = 0, h = 0;
    drawer.getCellSize(&w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    // The grid's buffer lives from open to close.
    debug::dgSetDebugTextLayer(0, 3);
    drawer.open();
    EXPECT_NE(drawer.grid().buffer, nullptr);
    EXPECT_EQ(drawer.grid().layer, 3u);
    drawer.close();
    EXPECT_EQ(drawer.grid().buffer, nullptr);
    debug::dgSetDebugTextLayer(0, 1);
}

TEST(MorvoDGFactoryTest, MakesEachObjectOnceAndPointsTheMenuPadAtTheEnginePad)
{
    debug::dgSetMenuPadSource(nullptr);
    debug::MorvoDGFactory factory;
    debug::IDGDrawObject* drawer = factory.createDrawObject();
    EXPECT_EQ(debug::dgGetMenuPadSource(), nullptr);
    debug::IDGPad* pad = factory.createPad();
    EXPECT_EQ(debug::dgGetMenuPadSource(), &ds::CPad::instance());
    EXPECT_EQ(factory.createPad(), pad);
    EXPECT_EQ(factory.createDrawObject(), drawer);
    debug::dgSetMenuPadSource(nullptr);
}
