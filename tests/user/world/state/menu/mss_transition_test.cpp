// The menu's transitions: the bridge's performance commands frame by frame, the curtain's
// phases, and the way back to the root page.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "tests/user/menu/log_entries.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tests/user/world/state/menu/menu_text_layer.h"
#include "tests/user/world/state/menu/text_items.h"
#include "tools/xbn/xbn_writer.h"
#include "user/menu/layout/layout.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/xbn/xbn.h"
#include "user/world/state/user/menu/mss_bridge.h"
#include "user/world/state/user/menu/mss_bridge_to_root.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_curtain.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/task/world_task.h"

namespace {

using world::MSSBridge;
using world::MSSCurtain;
using Element = xbntool::Element;

// A performance list as the layout documents hold it.
class PerformanceDoc {
public:
    explicit PerformanceDoc(std::vector<Element> commands)
        : image_(xbntool::WriteXbn(Element::Node("layout", {Element::Node("performance", std::move(commands))})))
    {
        ok_ = xbnRelocate(&doc_, image_.data(), image_.size());
    }
    XbnRecord first() const { return MSSBridge::performanceList(xbnGetRoot(&doc_)); }
    bool ok() const { return ok_; }

private:
    std::vector<u8> image_;
    XbnDocument doc_{};
    bool ok_ = false;
};

Element moving(const char* size, s32 x0, s32 y0, s32 x1, s32 y1, s32 frames)
{
    return Element::Node("moving", {Element::Str("size", size),
                                    Element::Node("start", {Element::Int("x", x0), Element::Int("y", y0)}),
                                    Element::Node("end", {Element::Int("x", x1), Element::Int("y", y1)}),
                                    Element::Int("frames", frames)});
}
Element wait(s32 frames) { return Element::Int("wait", frames); }
Element activate(s32 id) { return Element::Node("activate", {Element::Int("id", id)}); }

struct WidgetAt {
    s32 x, y, w, h;
};
WidgetAt widget(s32 id)
{
    const CTouchWidget* w = CTouchWidgetMng::instance().findWidget(id);
    return w ? WidgetAt{w->x, w->y, w->width, w->height} : WidgetAt{-1, -1, -1, -1};
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GxResetAllState();
        CTouchWidgetMng::instance().clear();
    }
    MSSBridge bridge_;
};

TEST_F(BridgeTest, MovingLandsExactlyOnTheEndAndTheNextCommandRunsAfterTheLastStep)
{
    PerformanceDoc doc({moving("4x2", 0, 0, 100, 50, 3), wait(2)});
    ASSERT_TRUE(doc.ok());
    menutest::FakeMenuHost host;
    bridge_.setMenu(&host);
    bridge_.setCursor(doc.first());
    ASSERT_TRUE(bridge_.runCommand());
    // The remainder first: (100 mod 3, 50 mod 3); the size in 8-pixel units.
    WidgetAt w = widget(7);
    EXPECT_EQ(w.x, 1);
    EXPECT_EQ(w.y, 2);
    EXPECT_EQ(w.w, 32);
    EXPECT_EQ(w.h, 16);
    const s32 steps[3][2] = {{34, 18}, {67, 34}, {100, 50}};
    for (const auto& s : steps) {
        ASSERT_TRUE(bridge_.stepCommand());
        w = widget(7);
        EXPECT_EQ(w.x, s[0]);
        EXPECT_EQ(w.y, s[1]);
        EXPECT_EQ(bridge_.command(), MSSBridge::kMoving);
        EXPECT_TRUE(host.calls.empty());
    }
    // The fourth frame finishes the command, lets the host free its screen file and starts
    // the wait.
    ASSERT_TRUE(bridge_.stepCommand());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"release screen data"}));
    EXPECT_EQ(bridge_.finishedMoving(), 1u);
    EXPECT_EQ(bridge_.command(), MSSBridge::kWait);
    EXPECT_EQ(bridge_.waitCount(), 2);
}

// The new page is built at once, but the bridge goes on only once either screen has faded
// in: until then the old page stays on and nothing is handed over.
TEST_F(BridgeTest, TheHandOverWaitsUntilEitherScreenHasFadedIn)
{
    menutest::FakeMenuHost host;
    menutest::CountingPage from, to;
    host.from = &from;
    host.to = &to;
    host.current = &from;
    bridge_.setMenu(&host);
    dgs::FadeRecord(0).current = -16;
    dgs::FadeRecord(1).current = -16;
    bridge_.mssInitialize();
    EXPECT_EQ(to.inits, 1);
    for (int i = 0; i < 5; ++i) {
        bridge_.mssUpdate();
        EXPECT_EQ(bridge_.phase(), MSSBridge::kWaitFade) << "frame " << i;
    }
    dgs::FadeRecord(1).current = -4;  // still fading in
    bridge_.mssUpdate();
    EXPECT_EQ(bridge_.phase(), MSSBridge::kWaitFade);
    dgs::FadeRecord(1).current = 0;  // the sub screen alone is enough
    bridge_.mssUpdate();
    EXPECT_EQ(bridge_.phase(), MSSBridge::kHandOver) << "no layout: no performance to play";
    EXPECT_EQ(host.current, &from);
    bridge_.mssUpdate();
    EXPECT_EQ(host.current, &to);
    dgs::FadeRecord(0).current = 0;
}

// While the bridge runs the lower screen is set for the slide (BG priorities 1, 2, 3, 0, no
// window, BG1 off, the window's inside 0x1F and outside 0x1D) and the pad and the touch panel
// take nothing; the hand-over turns both screens' windows off, gives the input back, sets the
// transition-finished flag and shows BG0 on the main screen.
TEST_F(BridgeTest, TheBridgeHoldsTheInputAndSetsTheLowerScreenUntilItHandsOver)
{
    menutest::FakeMenuHost host;
    menutest::CountingPage from, to;
    host.from = &from;
    host.to = &to;
    host.current = &from;
    bridge_.setMenu(&host);
    GX_SetMainVisibleWindows(3);
    GX_SetSubVisibleWindows(3);
    GX_SetSubVisiblePlanes(0x1F);
    GX_SetMainVisiblePlanes(0x1C);
    dgs::FadeRecord(0).current = -16;
    dgs::FadeRecord(1).current = -16;
    bridge_.mssInitialize();
    const GxEngineState& sub = GxGetEngineState(1);
    EXPECT_EQ(std::vector<s32>(sub.bgPriority, sub.bgPriority + 4), (std::vector<s32>{1, 2, 3, 0}));
    EXPECT_EQ(GX_GetSubVisibleWindows(), 0u);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), 0x1Du) << "BG1 off";
    EXPECT_EQ(sub.window0InsidePlanes, 0x1Fu);
    EXPECT_EQ(sub.windowOutsidePlanes, 0x1Du);
    bridge_.mssUpdate();
    EXPECT_EQ(ds::CPad::instance().m_enabled, 0);
    EXPECT_FALSE(ds::CTouchPanel::instance().isEnabled());
    EXPECT_FALSE(host.transitionFinished);
    dgs::FadeRecord(0).current = 0;
    dgs::FadeRecord(1).current = 0;
    bridge_.mssUpdate();
    ASSERT_EQ(bridge_.phase(), MSSBridge::kHandOver);
    GX_SetMainVisibleWindows(3);
    GX_SetSubVisibleWindows(3);
    bridge_.mssUpdate();
    ASSERT_EQ(host.current, &to);
    EXPECT_EQ(GX_GetMainVisibleWindows(), 0u);
    EXPECT_EQ(GX_GetSubVisibleWindows(), 0u);
    EXPECT_EQ(ds::CPad::instance().m_enabled, 1);
    EXPECT_TRUE(ds::CTouchPanel::instance().isEnabled());
    EXPECT_TRUE(host.transitionFinished);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 0x1Du) << "BG0 added";
}

// A finished slide takes BG1 off the lower screen again.
TEST_F(BridgeTest, AFinishedSlideTakesTheLowerBg1Off)
{
    PerformanceDoc doc({moving("1x1", 0, 0, 8, 8, 1), wait(3)});
    menutest::FakeMenuHost host;
    bridge_.setMenu(&host);
    bridge_.setCursor(doc.first());
    ASSERT_TRUE(bridge_.runCommand());
    ASSERT_TRUE(bridge_.stepCommand());
    GX_SetSubVisiblePlanes(0x1F);
    ASSERT_TRUE(bridge_.stepCommand());  // the slide ends
    EXPECT_EQ(GX_GetSubVisiblePlanes(), 0x1Du);
}

TEST_F(BridgeTest, WaitsCountTheirFramesAndBelowOneWaitFour)
{
    const struct {
        s32 value;
        int framesHeld;  // frames the wait holds before the next command runs
    } cases[] = {{0, 4}, {-5, 4}, {2, 2}, {1, 1}};
    for (const auto& c : cases) {
        PerformanceDoc doc({wait(c.value), moving("1x1", 0, 0, 8, 8, 1)});
        bridge_.setCursor(doc.first());
        ASSERT_TRUE(bridge_.runCommand());
        int held = 0;
        while (bridge_.command() == MSSBridge::kWait && held < 10) {
            ASSERT_TRUE(bridge_.stepCommand());
            if (bridge_.command() == MSSBridge::kWait) ++held;
        }
        EXPECT_EQ(held, c.framesHeld) << c.value;
        EXPECT_EQ(bridge_.command(), MSSBridge::kMoving) << c.value;
    }
}

TEST_F(BridgeTest, ActivationsTakeNoFrame)
{
    // Two activations after a one-frame move both run in the frame the move ends, and the
    // wait behind them starts in that same frame.
    PerformanceDoc doc({moving("2x2", 0, 0, 16, 16, 1), activate(3), activate(4), wait(1)});
    bridge_.setCursor(doc.first());
    ASSERT_TRUE(bridge_.runCommand());
    ASSERT_TRUE(bridge_.stepCommand());
    EXPECT_EQ(bridge_.command(), MSSBridge::kMoving);
    ASSERT_TRUE(bridge_.stepCommand());
    EXPECT_EQ(bridge_.command(), MSSBridge::kWait);
    // A list of activations only ends in the frame it starts.
    PerformanceDoc only({activate(1), activate(2)});
    bridge_.setCursor(only.first());
    EXPECT_FALSE(bridge_.runCommand());
}

TEST_F(BridgeTest, AMoveOfNoFramesStandsAtItsEndAndEndsNextFrame)
{
    PerformanceDoc doc({moving("3x1", 10, 20, 90, 70, 0), wait(1)});
    bridge_.setCursor(doc.first());
    ASSERT_TRUE(bridge_.runCommand());
    const WidgetAt w = widget(7);
    EXPECT_EQ(w.x, 90);
    EXPECT_EQ(w.y, 70);
    ASSERT_TRUE(bridge_.stepCommand());
    EXPECT_EQ(bridge_.finishedMoving(), 1u);
    EXPECT_EQ(bridge_.command(), MSSBridge::kWait);
}

TEST_F(BridgeTest, SecondMoveUsesTheNextWidgetAndAnUnknownCommandEndsTheList)
{
    PerformanceDoc doc({moving("1x1", 0, 0, 4, 4, 1), moving("1x1", 0, 0, 6, 6, 1), Element::Int("bounce", 1),
                        wait(3)});
    bridge_.setCursor(doc.first());
    ASSERT_TRUE(bridge_.runCommand());
    ASSERT_TRUE(bridge_.stepCommand());
    ASSERT_TRUE(bridge_.stepCommand());  // the first ends, the second starts as widget 8
    EXPECT_EQ(widget(8).x, 0);
    ASSERT_TRUE(bridge_.stepCommand());
    EXPECT_EQ(widget(8).x, 6);
    EXPECT_FALSE(bridge_.stepCommand());  // "bounce" ends the list; the wait never runs
    EXPECT_EQ(bridge_.finishedMoving(), 2u);
}

TEST_F(BridgeTest, AMoveWithoutItsPartsIsFatal)
{
    PerformanceDoc noFrames({Element::Node("moving", {Element::Str("size", "1x1"), Element::Node("start"), Element::Node("end")})});
    bridge_.setCursor(noFrames.first());
    EXPECT_DEATH(bridge_.runCommand(), "param != NULL");
    PerformanceDoc bare({Element::Node("moving")});
    bridge_.setCursor(bare.first());
    EXPECT_DEATH(bridge_.runCommand(), "param != NULL");
    PerformanceDoc noId({Element::Node("activate")});
    bridge_.setCursor(noId.first());
    EXPECT_DEATH(bridge_.runCommand(), "param != NULL");
}

// ---- the curtain

TEST(MenuCurtain, GrowingWipeHoldsTwoFramesThenTheSecondWipeEnds)
{
    GxResetAllState();
    MSSCurtain curtain;
    curtain.start(MSSCurtain::kGrow, 0, GX_PLANEMASK_BG2);
    EXPECT_NE(GX_GetMainVisibleWindows() & GX_WNDMASK_W0, 0u);
    EXPECT_EQ(GxGetEngineState(0).window0InsidePlanes, static_cast<u32>(GX_PLANEMASK_BG2));
    std::vector<s32> phases;
    for (int frame = 1; frame <= 10; ++frame) {
        phases.push_back(curtain.step());
        if (frame == 1) {
            EXPECT_EQ(GxGetEngineState(0).window[0].width, 60);
            EXPECT_EQ(GxGetEngineState(0).window[0].height, 40);
        }
        if (frame == 8) {
            EXPECT_EQ(GxGetEngineState(0).window[0].width, 479);
            EXPECT_EQ(GxGetEngineState(0).window[0].height, 320);
        }
    }
    EXPECT_EQ(phases, (std::vector<s32>{0, 0, 0, 0, 0, 0, 0, 1, 1, 2}));
    phases.clear();
    phases.push_back(curtain.advance());
    for (int frame = 2; frame <= 9; ++frame) phases.push_back(curtain.step());
    EXPECT_EQ(phases, (std::vector<s32>{3, 3, 3, 3, 3, 3, 3, 4, 5}));
    curtain.finish();
    EXPECT_EQ(GX_GetMainVisibleWindows() & GX_WNDMASK_W0, 0u);
    EXPECT_EQ(GX_GetSubVisibleWindows() & GX_WNDMASK_W0, 0u);
}

TEST(MenuCurtain, ShrinkingWipeMovesTheTopLeftCorner)
{
    GxResetAllState();
    MSSCurtain curtain;
    curtain.start(MSSCurtain::kShrink, 0, GX_PLANEMASK_BG2);
    const GxRect& r = GxGetEngineState(0).window[0];
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.width, 479);
    curtain.step();
    EXPECT_EQ(r.x, 60);
    EXPECT_EQ(r.y, 40);
    EXPECT_EQ(r.x + r.width, 479);
    EXPECT_EQ(r.y + r.height, 320);
    for (int frame = 2; frame <= 10; ++frame) curtain.step();
    EXPECT_EQ(curtain.phase(), MSSCurtain::kCovered);
    EXPECT_EQ(r.width, 0);  // (479, 320, 479, 320): empty
}

// Starting a curtain sets window 0 on both screens: its rectangle empty on the lower screen
// too, and the given planes inside it on each.
TEST(MenuCurtain, StartingSetsWindowZeroOnBothScreens)
{
    GxResetAllState();
    Sub2dSetWindow0Position(10, 20, 200, 100);
    MSSCurtain curtain;
    curtain.start(MSSCurtain::kGrow, 0, GX_PLANEMASK_BG2);
    const GxEngineState& sub = GxGetEngineState(1);
    EXPECT_EQ(sub.window[0].x, 0);
    EXPECT_EQ(sub.window[0].y, 0);
    EXPECT_EQ(sub.window[0].width, 0);
    EXPECT_EQ(sub.window[0].height, 0);
    EXPECT_EQ(sub.window0InsidePlanes, static_cast<u32>(GX_PLANEMASK_BG2));
    EXPECT_EQ(GxGetEngineState(0).window0InsidePlanes, static_cast<u32>(GX_PLANEMASK_BG2));
}

// ---- back to the root page

class BridgeToRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GxResetAllState();
        world::wtPool().setup();
        events_ = new world::WorldTask("event exec");
        host_.from = &old_;
        host_.to = &root_;
        page_.setMenu(&host_);
        root_.setMenu(&host_);
    }
    void TearDown() override
    {
        world::WorldTask::wtDeleteTask(events_);
        world::finalizeAllWorldTasks();
        world::wtPool().release();
    }

    menutest::FakeMenuHost host_;
    menutest::CountingPage old_, root_;
    world::MSSBridgeToRoot page_;
    world::WorldTask* events_ = nullptr;
};

TEST_F(BridgeToRootTest, TheRootBuildsWhileTheScreenIsCoveredBeforeTheSecondWipe)
{
    layout::Layout::instance().openCounter = 3;
    page_.mssInitialize();
    EXPECT_EQ(layout::Layout::instance().openCounter, 0u);
    world::WorldTask::wtPause(events_);
    int frame = 0;
    while (page_.phase() == world::MSSBridgeToRoot::kFirstWipe && frame < 20) {
        page_.mssUpdate();
        ++frame;
    }
    // Ten frames of wipe and hold; in the tenth the old page ends and the root page builds,
    // while the curtain still covers the screen.
    EXPECT_EQ(frame, 10);
    EXPECT_EQ(old_.terminates, 1);
    EXPECT_EQ(root_.inits, 1);
    EXPECT_EQ(page_.curtain().phase(), MSSCurtain::kCovered);
    page_.mssUpdate();  // no motion loading: the field comes back
    EXPECT_EQ(page_.phase(), world::MSSBridgeToRoot::kPause);
    for (int i = 0; i < 2; ++i) page_.mssUpdate();
    EXPECT_EQ(page_.phase(), world::MSSBridgeToRoot::kPause);
    page_.mssUpdate();  // the third frame starts the second wipe and resumes the events
    EXPECT_EQ(page_.phase(), world::MSSBridgeToRoot::kSecondWipe);
    EXPECT_TRUE(events_->wtIsActive());
    int second = 0;
    while (host_.current != &root_ && second < 20) {
        page_.mssUpdate();
        ++second;
    }
    EXPECT_EQ(second, 8);
    EXPECT_EQ(root_.inits, 1);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"camera", "show field"}));
}

TEST_F(BridgeToRootTest, LeavingTheMenuSkipsTheRootAndCloses)
{
    host_.action = 4;
    page_.mssInitialize();
    for (int i = 0; i < 40 && host_.current != &root_; ++i) page_.mssUpdate();
    EXPECT_EQ(host_.current, &root_);
    EXPECT_EQ(root_.inits, 0);
    EXPECT_EQ(old_.terminates, 1);
    EXPECT_EQ(menutest::LastOf(host_.calls), "close");
}

// Asked to wait for the menu models, the way back holds the covered screen until every record
// is idle or done, then leaves the old page and clears the wait.
TEST_F(BridgeToRootTest, TheWayBackWaitsForBusyMenuModelsWhenAskedAndThenClearsTheWait)
{
    host_.waitModels = true;
    host_.models[2].state = 5;  // still building
    page_.mssInitialize();
    for (int frame = 0; frame < 14; ++frame) page_.mssUpdate();
    EXPECT_EQ(page_.phase(), world::MSSBridgeToRoot::kFirstWipe);
    EXPECT_EQ(old_.terminates, 0);
    host_.models[2].state = world::kModelStateDone;
    page_.mssUpdate();
    EXPECT_EQ(page_.phase(), world::MSSBridgeToRoot::kMotions);
    EXPECT_EQ(old_.terminates, 1);
    EXPECT_FALSE(host_.waitModels);
}

// The second wipe starts with the transition-finished flag cleared and BG0, BG3 and the OBJ
// plane outside the window (0x19); when it is over the main screen shows BG0 and BG3 (9). Each
// frame puts the platform in control mode 1.
TEST_F(BridgeToRootTest, TheSecondWipesPlanesAndTheTransitionFlag)
{
    host_.transitionFinished = true;
    OS_SetControlMode(0);
    page_.mssInitialize();
    page_.mssUpdate();
    EXPECT_EQ(OS_GetControlMode(), 1u);
    while (page_.phase() != world::MSSBridgeToRoot::kSecondWipe) {
        ASSERT_TRUE(host_.transitionFinished) << "kept until the second wipe starts";
        page_.mssUpdate();
    }
    EXPECT_FALSE(host_.transitionFinished);
    EXPECT_EQ(GxGetEngineState(0).windowOutsidePlanes, 0x19u);
    for (int i = 0; i < 20 && host_.current != &root_; ++i) page_.mssUpdate();
    ASSERT_EQ(host_.current, &root_);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 9u);
}

// Leaving the shop keeps the menu model records as they were; leaving any other page clears
// them.
TEST_F(BridgeToRootTest, LeavingTheShopKeepsTheMenuModelRecords)
{
    const struct {
        s32 page;
        u8 jobs, state;
    } cases[] = {{world::MenuPageHost::kPageShop, 0x18, world::kModelStateDone}, {world::MenuPageHost::kPageItem, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        world::MSSBridgeToRoot page;
        page.setMenu(&host_);
        host_.from = host_.getPage(c.page);
        host_.models[1].order = 1;
        host_.models[1].jobs = 0x18;
        host_.models[1].state = world::kModelStateDone;
        page.mssInitialize();
        for (int i = 0; i < 10; ++i) page.mssUpdate();
        ASSERT_EQ(page.phase(), world::MSSBridgeToRoot::kMotions);
        EXPECT_EQ(host_.models[1].jobs, c.jobs);
        EXPECT_EQ(host_.models[1].state, c.state);
    }
}

// Leaving the menu clears the lower screen's text from (0, 0) to (255, 191) when the second
// wipe is over.
TEST_F(BridgeToRootTest, LeavingTheMenuClearsTheLowerTextArea)
{
    ds::CHeap::initialize(0x10000);
    menutest::MenuTextLayer texts({});
    const auto shown = [](const char* text) { return menutest::findTextRun(text).has_value(); };
    world::mssSelectTextPlane(1, 1, 0);
    world::mssDrawShadowText(20, 20, u"Inside");
    world::mssDrawShadowText(300, 220, u"Outside");
    ASSERT_TRUE(shown("Inside"));
    host_.action = 4;
    page_.mssInitialize();
    while (page_.phase() != world::MSSBridgeToRoot::kSecondWipe) page_.mssUpdate();
    EXPECT_TRUE(shown("Inside")) << "until the second wipe is over";
    for (int i = 0; i < 20 && host_.current != &root_; ++i) page_.mssUpdate();
    EXPECT_FALSE(shown("Inside"));
    EXPECT_TRUE(shown("Outside"));
}

}  // namespace

namespace {

// The page being left ends with BG2 in front of BG0 and BG3 on the main screen (the curtain
// covering it); the priorities and planes it ends with are seen from its own end.
class PriorityWitnessPage : public menutest::CountingPage {
public:
    void mssTerminate() override
    {
        CountingPage::mssTerminate();
        const GxEngineState& main = GxGetEngineState(0);
        bg0 = main.bgPriority[0];
        bg2 = main.bgPriority[2];
        bg3 = main.bgPriority[3];
        planes = main.visiblePlanes;
    }
    s32 bg0 = -1, bg2 = -1, bg3 = -1;
    u32 planes = 0;
};

// The way back starts with BG2 outside the main window and the main screen's BG1 hidden; when
// the first wipe is over the old page ends behind BG2 in front, and the screens are left with
// the field's priorities: BG3 in front of BG0 in front of BG2 on the main screen, BG3, BG1, BG0,
// BG2 from the front on the lower one, every lower plane shown.
TEST_F(BridgeToRootTest, TheWayBackSetsThePlanesAndPrioritiesOfBothScreens)
{
    PriorityWitnessPage old;
    host_.from = &old;
    GX_SetMainVisiblePlanes(0x1F);
    GX_SetSubVisiblePlanes(0);
    Main2dSetWindowOutsidePlanes(0x1F, false);
    page_.mssInitialize();
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 0x1Du);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), 0x1Fu);
    EXPECT_EQ(GxGetEngineState(0).windowOutsidePlanes, static_cast<u32>(GX_PLANEMASK_BG2));
    Sub2dSetBg0Priority(0);
    Sub2dSetBg1Priority(0);
    Sub2dSetBg2Priority(0);
    Sub2dSetBg3Priority(0);
    GX_SetSubVisiblePlanes(0);
    int frame = 0;
    while (page_.phase() == world::MSSBridgeToRoot::kFirstWipe && frame < 20) {
        page_.mssUpdate();
        ++frame;
    }
    ASSERT_EQ(old.terminates, 1);
    EXPECT_EQ(old.bg2, 0);
    EXPECT_EQ(old.bg0, 1);
    EXPECT_EQ(old.bg3, 2);
    EXPECT_EQ(old.planes & GX_PLANEMASK_BG0, 0u);
    const GxEngineState& main = GxGetEngineState(0);
    EXPECT_EQ(main.bgPriority[2], 2);
    EXPECT_EQ(main.bgPriority[0], 1);
    EXPECT_EQ(main.bgPriority[3], 0);
    const GxEngineState& sub = GxGetEngineState(1);
    EXPECT_EQ(sub.bgPriority[0], 2);
    EXPECT_EQ(sub.bgPriority[1], 1);
    EXPECT_EQ(sub.bgPriority[2], 3);
    EXPECT_EQ(sub.bgPriority[3], 0);
    EXPECT_EQ(sub.visiblePlanes, 0x1Fu);
    page_.mssTerminate();  // the pad and the touch panel back on
}

}  // namespace
