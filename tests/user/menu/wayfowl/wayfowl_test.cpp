// The moving wallpaper's steps, the menu resources, and the wayfowl host's bridge: fade-in,
// rest, and the layout's opening performance.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/mass/mass_writer.h"
#include "tools/menu/menu_cells_writer.h"
#include "tools/msd/msd_writer.h"
#include "tools/xbn/xbn_writer.h"
#include "user/menu/layout/layout.h"
#include "user/menu/menu_resources.h"
#include "user/menu/moving_wall.h"
#include "user/menu/wayfowl_menu_host.h"

namespace {

using xbntool::Element;

TEST(MovingWallPaper, StepsWrapWithin0To127OnBothEngines)
{
    // Wallpaper offsets are written to engine state that outlives a test, so it is cleared before
    // any offset is read back.
    GxResetAllState();
    menu::MovingWallPaper wall;
    // From 0 the first step would reach -2, and wrapping modulo 128 turns that into 126. The
    // expected pairs below therefore start at 126 and then fall by two.
    wall.dx = -2;
    wall.dy = 1;
    std::vector<std::pair<s16, s16>> seen;
    for (int i = 0; i < 3; ++i) {
        wall.step();
        seen.push_back({wall.x, wall.y});
    }
    EXPECT_EQ(seen, (std::vector<std::pair<s16, s16>>{{126, 1}, {124, 2}, {122, 3}}));
    // Index 2 is BG2. Engines 0 and 1 get the same offsets, which keeps the pattern lined up on
    // both screens.
    EXPECT_EQ(GxGetEngineState(0).bgOffsetX[2], 122);
    EXPECT_EQ(GxGetEngineState(0).bgOffsetY[2], 3);
    EXPECT_EQ(GxGetEngineState(1).bgOffsetX[2], 122);
    EXPECT_EQ(GxGetEngineState(1).bgOffsetY[2], 3);
    // Long enough to wrap both ways: x passes below 0 several times, while y passes 127 once and
    // comes back to 0.
    for (int i = 0; i < 200; ++i) {
        wall.step();
        EXPECT_GE(wall.x, 0);
        EXPECT_LE(wall.x, 127);
        EXPECT_LE(wall.y, 127);
    }
    // 203 steps: x = -406 mod 128 = 106, y = 203 mod 128 = 75.
    EXPECT_EQ(wall.x, 106);
    EXPECT_EQ(wall.y, 75);
}

TEST(MovingWallPaper, SpeedsAreMinusTwoMinusOneOrOne)
{
    EXPECT_EQ(menu::wallpaperSpeed(0), -2);
    EXPECT_EQ(menu::wallpaperSpeed(1), -1);
    EXPECT_EQ(menu::wallpaperSpeed(2), 1);
}

TEST(MovingWallPaper, VisibilitySwitchesItsPlaneBitOnlyOnAChange)
{
    GxResetAllState();
    menu::MovingWallPaper wall;
    // Plane 2 owns bit 1 << 2, so showing the wallpaper turns 0x11 into 0x15 and leaves the other
    // planes' bits alone.
    wall.bgScreen.bg = 2;
    wall.hidden = true;
    GX_SetMainVisiblePlanes(0x11);
    wall.setVisible(true);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 0x15u);
    GX_SetMainVisiblePlanes(0x11);  // someone else cleared it: no change asked, nothing done
    // The request is compared with the wallpaper's own hidden flag, not with the register, so a
    // bit cleared elsewhere is not put back.
    wall.setVisible(true);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 0x11u);
    wall.setVisible(false);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 0x11u);
    EXPECT_TRUE(wall.isHidden());
    wall.bgScreen.bg = 6;  // the sub engine's BG2
    GX_SetSubVisiblePlanes(0);
    wall.setVisible(true);
    // BG 6 is plane 6 - 4 = 2 of the sub engine, hence bit 0x4 in the sub register.
    EXPECT_EQ(GX_GetSubVisiblePlanes(), 0x4u);
}

// Logs resume calls by frame id.
std::vector<s32>& Resumed()
{
    // A function-local static lives for the whole process, so ids from one test would show up in
    // the next if SetUp did not clear it.
    static std::vector<s32> r;
    return r;
}
// A do-nothing behavior whose only effect is to log its frame's id on resume. That lets a test see
// which frame an activate command reached.
class Resumer : public layout::FrameBehavior {
public:
    layout::FrameBehavior* cast(const ds::ClassTypeId&) override { return nullptr; }
    void attach(layout::Frame*, const layout::AttachContext*) override {}
    void update(layout::Frame*) override {}
    void detach(layout::Frame*) override {}
    void suspend() override {}
    // Reads the inherited frame pointer without a check, so it must be set before resume runs. The
    // empty attach override here does not set it.
    void resume() override { Resumed().push_back(frame->id); }
    void onMove(s16, s16) override {}
};
class ResumerFactory : public layout::FrameBehaviorFactory {
public:
    // This name must match the behavior string that Open writes into frame 7, as that string is
    // how the layout asks for a Resumer.
    ResumerFactory() : FrameBehaviorFactory("Resumer") {}
    layout::FrameBehavior* create() override { return new Resumer(); }
};

// Stands in for a menu page and records the order of its calls, so a test can tell being entered
// from being updated.
class Page : public menu::WayfowlMenuSubState {
public:
    std::vector<std::string> calls;
    void enter() override { calls.push_back("enter"); }
    void leave() override { calls.push_back("leave"); }
    void update() override { calls.push_back("update"); }
};

// Drives the bridge by hand, without the host's start. SetUp links host, page and bridge, and a
// test then opens a layout, enters the bridge and calls update once per frame.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GxResetAllState();
        ds::CHeap::initialize(0x10000);
        sys2d::NCDataRegistry::reset();
        sys2d::Manager::instance().initialize(false);
        ds::CPad::instance().initialize();
        ds::CTouchPanel::instance().initialize();
        frame::OS_SetPresentedPadWord(0);
        DGSFadeReset();
        Resumed().clear();
        layout::fbRegisterStandardFactories();
        L().unloadAllDocuments();
        L().setCursorSprites(nullptr, nullptr);
        host_.page = &page_;
        page_.host = &host_;
        // Makes the bridge current without entering it. Each test calls enter itself, once its
        // layout is open.
        host_.current = &host_.bridge;
    }
    void TearDown() override
    {
        // The buffer exists from enter until the page takes over, so a non-null pointer means
        // leave is still due. The death test ends in that state, because its update runs only in
        // the child process.
        if (host_.bridge.frameBuffer) host_.bridge.leave();
        L().close();
        L().unloadAllDocuments();
    }
    static layout::Layout& L() { return layout::Layout::instance(); }

    // Builds and opens a one-unit document: a name, frame 7, the given commands and a trailing
    // record. An empty list leaves the performance node out altogether instead of writing an empty
    // one.
    void Open(std::vector<Element> performance)
    {
        std::vector<Element> unit = {Element::Str("name", "page"),
                                     xbntool::Frame({.id = 7, .choices = true}, {Element::Str("behavior", "Resumer")})};
        if (!performance.empty()) unit.push_back(Element::Node("performance", std::move(performance)));
        unit.push_back(Element::Int("trailer", 99));  // records after the performance are not commands
        const std::vector<u8> image = xbntool::WriteXbn(Element::Node("layout", {Element::Node("unit", unit)}));
        ASSERT_TRUE(L().loadDocumentImage(image.data(), static_cast<u32>(image.size())));
        ASSERT_TRUE(L().open("page", nullptr));
    }
    // Runs frames until the fades are done; returns how many it took.
    int FadeIn()
    {
        int frames = 0;
        // Relies on the states before kRest comparing lower than it. The fade advances before the
        // bridge looks at it, and the limit of 100 keeps a stuck fade from hanging the test.
        while (host_.bridge.state < menu::WMSBridge::kRest && frames < 100) {
            DGSFadeUpdate();
            host_.current->update();
            ++frames;
        }
        return frames;
    }
    // Start and end points carry the same node name, so only their order inside the moving command
    // tells them apart.
    static Element Point(s32 x, s32 y) { return Element::Node("pos", {Element::Int("x", x), Element::Int("y", y)}); }
    static Element Moving(s32 x0, s32 y0, s32 x1, s32 y1, s32 steps)
    {
        return Element::Node("moving", {Element::Str("name", "title"), Point(x0, y0), Point(x1, y1), Element::Int("steps", steps)});
    }

    menu::WayfowlMenuHost host_;
    Page page_;
    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the frames
    // that use it.
    ResumerFactory resumer_;
};

TEST_F(BridgeTest, APageWithoutPerformanceBecomesCurrentSixFramesAfterTheFadeIn)
{
    Open({});
    // Both records start at -16 before enter, so the fade has a full climb to make. That is why
    // more than 15 frames must pass.
    dgs::FadeRecord(0).current = -16;
    dgs::FadeRecord(1).current = -16;
    host_.bridge.enter();
    // The page is entered together with the bridge, not at the handover, and gets no update until
    // it is current.
    EXPECT_EQ(page_.calls, (std::vector<std::string>{"enter"}));
    EXPECT_EQ(ds::CPad::instance().m_enabled, 0);
    ASSERT_NE(host_.bridge.frameBuffer, nullptr);
    EXPECT_GT(FadeIn(), 15);
    int frames = 0;
    while (host_.current == &host_.bridge && frames < 20) {
        host_.current->update();
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(host_.current, &page_);
    // Layout input and the pad come back on at the handover, and the frame buffer is let go with
    // them.
    EXPECT_TRUE(L().inputEnabled());
    EXPECT_EQ(ds::CPad::instance().m_enabled, 1);
    EXPECT_EQ(host_.bridge.frameBuffer, nullptr);
}

TEST_F(BridgeTest, MovingStartsWithTheRemainderAndLandsOnTheEnd)
{
    // The first move covers 10 in 4 steps: 10 = 4 * 2 + 2. It starts at 0 + 2 and adds 2 four
    // times, landing exactly on 10.
    Open({Moving(0, 0, 10, 0, 4), Moving(-20, 200, 10, -30, 3)});
    host_.bridge.enter();
    FadeIn();
    // Five updates of rest, then a sixth that starts the move and shows its first position without
    // stepping.
    for (int i = 0; i < 6; ++i) host_.current->update();
    ASSERT_EQ(host_.bridge.state, menu::WMSBridge::kPerform);
    EXPECT_EQ(host_.bridge.movingX, 2);
    EXPECT_EQ(host_.bridge.stepX, 2);
    EXPECT_EQ(host_.bridge.movingY, 0);
    EXPECT_NE(GX_GetSubVisiblePlanes() & 0x2, 0u);  // sub BG1 shown
    std::vector<s16> xs;
    for (int i = 0; i < 4; ++i) {
        host_.current->update();
        xs.push_back(host_.bridge.movingX);
    }
    EXPECT_EQ(xs, (std::vector<s16>{4, 6, 8, 10}));
    // The offset is the negated position, as scrolling a background by -10 moves its picture 10
    // points to the right.
    EXPECT_EQ(GxGetEngineState(1).bgOffsetX[1], -10);
    // The next update starts the second command: (-20, 200) to (10, -30) in 3 steps:
    // dx 30 = 3 * 10 + 0; dy -230 = 3 * -76 - 2: starts at (-20, 198) and steps (10, -76).
    host_.current->update();
    EXPECT_EQ(host_.bridge.movingX, -20);
    EXPECT_EQ(host_.bridge.movingY, 198);
    EXPECT_EQ(host_.bridge.stepY, -76);
    // The window follows, clamped to the lower screen; BG1 is offset by the position.
    EXPECT_EQ(GxGetEngineState(1).bgOffsetX[1], 20);
    EXPECT_EQ(GxGetEngineState(1).bgOffsetY[1], -198);
    // Three steps of (10, -76) from (-20, 198) give -20 + 30 = 10 and 198 - 228 = -30.
    for (int i = 0; i < 3; ++i) host_.current->update();
    EXPECT_EQ(host_.bridge.movingX, 10);
    EXPECT_EQ(host_.bridge.movingY, -30);
    // One more update finds no further command, hides BG1 and makes the page current.
    host_.current->update();
    EXPECT_EQ(host_.current, &page_);
    EXPECT_EQ(GX_GetSubVisiblePlanes() & 0x2, 0u);
}

TEST_F(BridgeTest, ActivateResumesAtOnceAndWaitCountsFrames)
{
    Open({Element::Node("activate", {Element::Int("id", 7)}), Element::Int("wait", 3), Element::Int("wait", 0)});
    host_.bridge.enter();
    FadeIn();
    // The sixth update runs the activate and goes straight on to read the first wait, so both show
    // after the same frame.
    for (int i = 0; i < 6; ++i) host_.current->update();
    EXPECT_EQ(Resumed(), (std::vector<s32>{7}));
    ASSERT_EQ(host_.bridge.kind, menu::WMSBridge::kWait);
    int frames = 0;
    while (host_.current == &host_.bridge && frames < 50) {
        host_.current->update();
        ++frames;
    }
    // Three frames of the first wait and the frame that reads the second; four of the second
    // (0 counts as 4) and the frame that finds no further command.
    EXPECT_EQ(frames, 3 + 1 + 4 + 1);
}

TEST_F(BridgeTest, AStepCountBelowOneOrAnUnknownCommandEndsThePerformance)
{
    for (auto performance : {std::vector<Element>{Moving(0, 0, 10, 0, 0)}, std::vector<Element>{Moving(0, 0, 10, 0, -2)},
                             std::vector<Element>{Element::Node("dance")},
                             std::vector<Element>{Element::Node("moving", {Element::Str("name", "title"), Point(0, 0)})}}) {
        // Drops the previous case's document first, so that "page" can only mean the one opened
        // next.
        L().close();
        L().unloadAllDocuments();
        Open(performance);
        // The previous case ended with the page current, so the bridge is put back by hand.
        host_.current = &host_.bridge;
        host_.bridge.enter();
        // Skips the fade and the rest, so the next update reads the first command at once.
        host_.bridge.state = menu::WMSBridge::kParse;
        host_.current->update();
        EXPECT_EQ(host_.current, &page_);
    }
}

using BridgeDeathTest = BridgeTest;

TEST_F(BridgeDeathTest, AMovingCommandWithoutChildrenIsFatal)
{
    // Unlike the moving command with one point above, which just ends the performance, one with no
    // children at all stops the program.
    Open({Element::Node("moving")});
    host_.bridge.enter();
    host_.bridge.state = menu::WMSBridge::kParse;
    EXPECT_DEATH(host_.current->update(), "param != NULL");
}

TEST(MenuResources, OpenedOnceSharedAndMadeAgainAfterRelease)
{
    ds::CHeap::initialize(0x10000);
    DGSMessageInitialize();
    orvtest::ScratchDataTree tree("orv-menures");
    tree.put("MENU_Common.dat", menutool::WriteMenuCommonArchive());
    orvtool::MassWriter menuDat;
    menuDat.add("host.bin", {1, 2, 3, 4});
    tree.put("MENU.dat", menuDat.build());
    tree.put("morvo_menu.msd", msdtool::WriteMsd({{42, {u"Menu"}}}));

    MenuResources* res = menuGetResources();
    EXPECT_EQ(menuGetResources(), res);
    menuOpenResources(res);
    EXPECT_TRUE(res->common.isOpen());
    EXPECT_TRUE(res->menu.isOpen());
    EXPECT_EQ(res->menu.getEntryCount(), 1u);
    ASSERT_NE(res->messages, nullptr);
    // Looks the text up across all loaded message files, which shows that opening the resources
    // also made the file available to general lookups.
    EXPECT_EQ(std::u16string(DGSGetText(42, 0, DGSMsdAll())), u"Menu");
    menuReleaseResources(res);
    // Passing null asks for the first object of the list, so a null answer means the list is
    // empty.
    EXPECT_EQ(FndGetNextListObject(DGSMsdList(), nullptr), nullptr) << "the message file is released";
    // The old pointer is not used after the release. The new set starts closed, because getting
    // the resources does not open them.
    MenuResources* again = menuGetResources();
    EXPECT_FALSE(again->common.isOpen());
    menuReleaseResources(again);
}

}  // namespace
