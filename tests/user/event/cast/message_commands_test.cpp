// The message, choice and name window commands as scripts, on real windows (the glyph
// atlases need a GL context).
#include "user/event/cast/message_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "system/dgs/message/dgs_message.h"
#include "tests/user/menu/window_fixture.h"
#include "tests/user/script/script_rig.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/menu/confirm_window.h"
#include "user/menu/map_name_window.h"
#include "user/menu/message_window.h"
#include "user/menu/name_window.h"
#include "user/menu/reward_window.h"
#include "user/world/misc/event_windows.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using evtest::End;
using evtest::kNone;
using evtest::Mark;
using evtest::probeLog;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

constexpr u16 kDecide = 0x0002, kDown = 0x0080;
constexpr u32 kYesTarget = 1, kNoTarget = 2;

class MessageCommandsTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        scheduler.wssRegisterState("world menu", &menuState);
        root.scheduler = &scheduler;
        scheduler.wssSetContext(&root);
        root.wscRegisterNode(&event, "event");
        world::wscSetRoot(&root);
        message.setup(&mass_);
        name.reset();
        confirm.setup(&mass_);
        mapName.setup();
        reward.setup(&mapName);
        event.windows[world::kWindowMessage] = &message;
        event.windows[world::kWindowName] = &name;
        event.windows[world::kWindowConfirm] = &confirm;
        event.windows[world::kWindowMapName] = &mapName;
        event.windows[world::kWindowReward] = &reward;
    }
    void TearDown() override
    {
        world::wscSetRoot(nullptr);
        message.terminate();
        name.releaseWindow();
        confirm.release();
        reward.release();
        mapName.release();
        WindowTest::TearDown();
    }

    // The script runs in a thread of its own; `frame` then steps windows and script as the
    // event-execution task does.
    template <typename Body>
    void Start(Body body)
    {
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        rig.start(1);
    }
    void frame(u16 pad = 0)
    {
        Frame(pad);
        world::wscUpdateEventWindows(event, true);
        rig.frame();
    }

    ScriptRig rig;
    world::WorldState menuState;
    world::WorldStateScheduler scheduler;
    world::WorldStateContext root;
    world::WSCEvent event;
    menu::MessageWindow message;
    menu::NameWindow name;
    menu::ConfirmWindow confirm;
    menu::MapNameWindow mapName;
    menu::RewardWindow reward;
};

TEST_F(MessageCommandsTest, TheWindowOpensWaitsForTheTextAndCloses)
{
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpStartMessageWindow).u16v(0);
        Mark(a, 1);
        a.op(evt::kOpStartMessageWindow).u16v(0);  // already open: goes straight on
        a.op(evt::kOpStartMessage2).u16v(0).u32v(100).u8v(0).u8v(0);
        Mark(a, 2);
        a.op(evt::kOpEndMessage).u16v(0).u16v(0);
        Mark(a, 3);
        a.op(evt::kOpDeleteMessageWindow).u16v(0);
        Mark(a, 4);
        End(a);
    });
    frame();
    EXPECT_EQ(message.state(), menu::kBwcOpening);
    EXPECT_EQ(message.openedByEvent, 1);
    int frames = 1;
    while (probeLog().marks.empty() && frames < 20) {
        frame();
        ++frames;
    }
    EXPECT_LE(frames, 7);  // the opening's steps, then the command finds it open
    EXPECT_EQ(message.state(), menu::kBwcOpen);
    EXPECT_EQ(probeLog().marks, (Marks{1, 2}));
    ASSERT_NE(message.text(), nullptr);
    // Three pages: the script waits until the last one is on show and complete.
    for (int page = 0; page < 2; ++page) {
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(probeLog().marks, (Marks{1, 2})) << page;
        frame(kDecide);
    }
    for (int i = 0; i < 3 && probeLog().marks.size() < 3; ++i) frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2, 3}));
    for (int i = 0; i < 10 && probeLog().marks.size() < 4; ++i) frame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2, 3, 4}));
    EXPECT_EQ(message.state(), menu::kBwcClosed);
    EXPECT_EQ(message.openedByEvent, 0);
}

TEST_F(MessageCommandsTest, TheChoiceJumpsInTheFrameItIsMade)
{
    for (const bool yes : {true, false}) {
        Start([](ScriptAssembler& a) {
            a.op(evt::kOpConfirm).u32v(0).u32v(0);
            a.op(evt::kOpConfirmWait);
            const u32 yesHole = a.hole();
            const u32 noHole = a.hole();
            a.u32v(0).u32v(0);
            a.patch(yesHole, a.here());
            Mark(a, kYesTarget);
            End(a);
            a.patch(noHole, a.here());
            Mark(a, kNoTarget);
            End(a);
        });
        frame();
        EXPECT_EQ(confirm.isActive(), 1);
        for (int i = 0; i < 12; ++i) frame();
        EXPECT_TRUE(probeLog().marks.empty());
        if (!yes) {
            frame(kDown);
            frame();
        }
        frame(kDecide);
        // The window closes and drops its choosing byte at the end; the script branches in
        // that very frame, not before.
        int frames = 0;
        while (confirm.isActive() == 1 && frames < 10) {
            EXPECT_TRUE(probeLog().marks.empty()) << frames;
            frame();
            ++frames;
        }
        EXPECT_EQ(confirm.isActive(), 0);
        EXPECT_EQ(confirm.state(), menu::kBwcClosed);
        EXPECT_EQ(probeLog().marks, Marks{yes ? static_cast<int>(kYesTarget) : static_cast<int>(kNoTarget)}) << yes;
    }
}

// The yes/no window opens around (420, 202), 112 x 84, so that its frame holds its own texts
// and buttons; a frame around (164, 202) would leave them outside.
TEST_F(MessageCommandsTest, TheChoiceWindowFrameHoldsItsButtons)
{
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpConfirm).u32v(0).u32v(0);
        End(a);
    });
    for (int i = 0; i < 8; ++i) frame();
    ASSERT_EQ(confirm.state(), menu::kBwcOpen);
    EXPECT_EQ(confirm.targetSize().w, 112);
    EXPECT_EQ(confirm.targetSize().h, 84);
    constexpr int kLeft = 364, kTop = 160, kRight = 476, kBottom = 244;
    for (const s32 id : {kTwYes, kTwNo}) {
        const CTouchWidget* w = CTouchWidgetMng::instance().findWidget(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_GE(w->x, kLeft) << id;
        EXPECT_GE(w->y, kTop) << id;
        EXPECT_LE(w->x + w->width, kRight) << id;
        EXPECT_LE(w->y + w->height, kBottom) << id;
    }
    GlTestContext& gl = GlTestContext::Shared();
    gl.BeginFrame();
    sys2d::Manager::instance().draw(0);
    const std::vector<u8> img = gl.Read();
    auto at = [&](int x, int y) { return GlTestContext::At(img, 480, x, y); };
    // Corner cells of the frame at its corners, colour set 0.
    EXPECT_LE(RgbDistance(at(kLeft + 3, kTop + 3), menutool::CellColour(menutool::kSetWindow, 0, 0)), 3);
    EXPECT_LE(RgbDistance(at(kRight - 4, kBottom - 4), menutool::CellColour(menutool::kSetWindow, 0, 6)), 3);
    // Nothing where the other corner would be.
    EXPECT_EQ(RgbDistance(at(164 - 56 + 3, kTop + 3), {0, 0, 0, 255}), 0);
    for (int i = 0; i < 30 && confirm.state() != menu::kBwcClosed; ++i) frame(i % 2 == 0 ? kDecide : 0);
    EXPECT_EQ(confirm.state(), menu::kBwcClosed);
}

// The main screen as drawn now.
std::vector<u8> DrawMain()
{
    GlTestContext& gl = GlTestContext::Shared();
    gl.BeginFrame();
    sys2d::Manager::instance().draw(0);
    return gl.Read();
}

// The lit span of one row or column: first and last lit position, or (-1, -1).
std::pair<int, int> LitSpan(const std::vector<u8>& img, bool row, int at, int from, int to)
{
    std::pair<int, int> span{-1, -1};
    for (int i = from; i < to; ++i) {
        const std::array<u8, 4> p = row ? GlTestContext::At(img, 480, i, at) : GlTestContext::At(img, 480, at, i);
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        if (span.first < 0) span.first = i;
        span.second = i;
    }
    return span;
}

// The leftmost and rightmost near-white (glyph) pixels in the rectangle.
std::pair<int, int> InkSpan(const std::vector<u8>& img, int x0, int y0, int x1, int y1)
{
    std::pair<int, int> span{x1, -1};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::array<u8, 4> p = GlTestContext::At(img, 480, x, y);
            if (p[0] < 200 || p[1] < 200 || p[2] < 200) continue;
            span.first = std::min(span.first, x);
            span.second = std::max(span.second, x);
        }
    return span;
}

TEST_F(MessageCommandsTest, TheSpeakersNameFrameFitsTheNameAndGoesWithIt)
{
    constexpr int kLeft = 4, kTop = 220, kHeight = 24;
    int widths[2] = {};
    int index = 0;
    for (const u32 id : {102u, 101u}) {
        Start([id](ScriptAssembler& a) {
            a.op(evt::kOpOpenCharacterNameWindow).u32v(id).u32v(0).u32v(0);
            End(a);
        });
        frame();
        frame();  // the name is written on the window's next step
        const std::vector<u8> img = DrawMain();
        const std::pair<int, int> across = LitSpan(img, true, kTop + kHeight / 2, 0, 480);
        const std::pair<int, int> down = LitSpan(img, false, kLeft + 2, 0, 320);
        EXPECT_EQ(across.first, kLeft) << id;
        EXPECT_EQ(down, (std::pair<int, int>{kTop, kTop + kHeight - 1})) << id;
        const int width = across.second - kLeft + 1;
        EXPECT_EQ(width % 2, 0) << id;
        // The frame is the name's width rounded up to the next even number, plus 16; the
        // glyphs' ink is 1 to 3 pixels narrower than the name's advance (its side bearings).
        const std::pair<int, int> ink = InkSpan(img, kLeft, kTop, kLeft + width, kTop + kHeight);
        ASSERT_LT(ink.first, ink.second) << id;
        const int inked = ink.second - ink.first + 1;
        EXPECT_LE(inked, width - 16 - 1 - 2) << id;
        EXPECT_GE(inked, width - 16 - 2 - 3) << id;
        EXPECT_EQ(name.messageId, static_cast<s32>(id));
        widths[index++] = width;
    }
    EXPECT_LT(widths[1], widths[0]);  // the shorter name, in place

    Start([](ScriptAssembler& a) {
        a.op(evt::kOpCloseCharacterNameWindow).u32v(0).u32v(0);
        End(a);
    });
    frame();
    EXPECT_EQ(name.state(), menu::kBwcClosed);
    EXPECT_EQ(name.messageId, -1);
    const std::vector<u8> img = DrawMain();
    EXPECT_EQ(LitSpan(img, true, kTop + kHeight / 2, 0, 480), (std::pair<int, int>{-1, -1}));
    EXPECT_EQ(InkSpan(img, 0, kTop, 480, kTop + kHeight).second, -1);
}

TEST_F(MessageCommandsTest, TheRestOfThePageAtOnceAndTheSendPermission)
{
    // At the slowest text speed a page waits 3 steps before it shows; the command shows it
    // on the next.
    gpGetGameParameter()->setSetting(0, 3 << 4);
    int waited[2] = {};
    for (const bool all : {false, true}) {
        Start([all](ScriptAssembler& a) {
            a.op(evt::kOpStartMessageWindow).u16v(0);
            a.op(evt::kOpStartMessage2).u16v(0).u32v(100).u8v(0).u8v(0);
            if (all) a.op(evt::kOpDisplayAllMessage);
            a.op(evt::kOpMessageWait);
            Mark(a, 1);
            End(a);
        });
        int frames = 0;
        while (probeLog().marks.empty() && frames < 60) {
            frame();
            ++frames;
        }
        waited[all] = frames;
        ASSERT_EQ(probeLog().marks, Marks{1}) << all;
        EXPECT_TRUE(message.isPageComplete());
        Start([](ScriptAssembler& a) {
            a.op(evt::kOpDeleteMessage2).u16v(0);
            a.op(evt::kOpDeleteMessageWindow).u16v(0);
            End(a);
        });
        for (int i = 0; i < 10; ++i) frame();
        ASSERT_EQ(message.state(), menu::kBwcClosed);
    }
    EXPECT_GE(waited[0], waited[1] + 2);

    for (const u8 v : {0, 7, 0, 1}) {
        Start([v](ScriptAssembler& a) {
            a.op(evt::kOpSetSendMessage).u8v(v);
            End(a);
        });
        frame();
        EXPECT_EQ(message.inputEnabled, v != 0 ? 1 : 0) << int(v);
    }
}

TEST_F(MessageCommandsTest, TheNoticeWindowTakesTheMapNamesPlace)
{
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpDisplayMapName).u32v(104);
        a.op(evt::kOpQueueNotice).u32v(103).u32v(65535).u32v(0).u32v(0).u32v(0).u32v(0);
        End(a);
    });
    frame();
    ASSERT_EQ(mapName.active, 1);
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpOpenNoticeWindow);
        End(a);
    });
    frame();
    EXPECT_EQ(mapName.active, 0);
    EXPECT_EQ(mapName.state(), menu::kBwcClosed);
    int frames = 0;
    while (reward.state() == menu::kBwcOpening && frames < 40) {
        frame();
        ++frames;
    }
    EXPECT_EQ(reward.state(), menu::kBwcOpen);
    EXPECT_EQ(frames, 16);  // its steps start on the frame after the command's
}

TEST_F(MessageCommandsTest, LayoutPositionAndSmallSettings)
{
    message.originParts[0] = 99;
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpSetMessageLayout).u32v(3).u32v(0).u32v(0);  // three rows only: refused
        End(a);
    });
    frame();
    EXPECT_EQ(message.originParts[0], 99u);
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpSetMessageLayout).u32v(2).u32v(0).u32v(0);
        a.op(evt::kOpSetMessagePosition).u32v(0).u16v(77).u32v(1).u16v(66);
        a.op(evt::kOpSetNextMessageAlignment).u32v(1);
        a.op(evt::kOpSetMessageColor).u8v(5);
        a.op(evt::kOpMessagePermission).u16v(0);
        a.op(evt::kOpChangeFontSize).u16v(9);
        a.op(evt::kOpSetMessagePositionMode).u32v(3);
        End(a);
    });
    frame();
    EXPECT_EQ((std::vector<u32>(message.originParts, message.originParts + 4)), (std::vector<u32>{32, 512, 4, 256}));
    EXPECT_EQ(message.textX, menu::kMessageTextX);
    EXPECT_EQ(message.textY, 66);
    EXPECT_EQ(message.alignment, 32u);
    EXPECT_EQ(message.colour, 5u);
    EXPECT_EQ(message.inputEnabled, 0);
    EXPECT_EQ(message.fontSize, 1u);
    EXPECT_EQ(message.positionMode, 1);
    EXPECT_EQ(evt::morvoMessageAlignment(2), 16u);
    EXPECT_EQ(evt::morvoMessageAlignment(3), 0u);
}

TEST_F(MessageCommandsTest, NoticesQueueFourAndTheMapNameWaitsForTheMenu)
{
    Start([](ScriptAssembler& a) {
        for (u32 id = 1; id <= 5; ++id) a.op(evt::kOpQueueNotice).u32v(103).u32v(65535).u32v(id).u32v(0).u32v(0).u32v(0);
        a.op(evt::kOpQueueNotice).u32v(0).u32v(0).u32v(0).u32v(0).u32v(0).u32v(0);
        a.op(evt::kOpSetNoticeWord).u32v(45);
        End(a);
    });
    frame();
    EXPECT_EQ(reward.queued(), 4u);
    EXPECT_EQ(reward.displayTime, 45);

    Start([](ScriptAssembler& a) { a.op(evt::kOpDisplayMapName).u32v(104); End(a); });
    frame();
    EXPECT_EQ(mapName.active, 1);
    mapName.hide(true);
    ASSERT_EQ(mapName.active, 0);

    scheduler.wssAddSchedule("world menu");
    scheduler.wssUpdate();
    ASSERT_NE(scheduler.wssGetCurrentState(), nullptr);
    Start([](ScriptAssembler& a) { a.op(evt::kOpDisplayMapName).u32v(104); End(a); });
    frame();
    EXPECT_EQ(mapName.active, 0);
}

}  // namespace

namespace {

// The same commands while a cut-scene runs: they drive the cut-scene manager's message, which
// the manager steps after the scripts each frame.
class CutsceneMessageTest : public MessageCommandsTest {
protected:
    void SetUp() override
    {
        MessageCommandsTest::SetUp();
        if (HasFatalFailure()) return;
        evt::ContEventRequest& r = evt::ContEventRequest::instance();
        r.destroyContEventManager();
        manager = r.createContEventManager();
        ASSERT_NE(manager, nullptr);
        manager->skipAllowed = 1;  // the cut-scene counts as running outside its part
    }
    void TearDown() override
    {
        evt::ContEventRequest::instance().destroyContEventManager();
        MessageCommandsTest::TearDown();
    }
    void cutFrame(u16 pad = 0)
    {
        Frame(pad);
        rig.frame();
        evt::ContEventManager::Input input;
        input.trigger = pad;
        manager->frame(input);
    }
    // The main screen's pixels in the window's band (y 270..319) of about the given colour, and of
    // any colour but black above it.
    struct Counts {
        int inBand = 0;
        int above = 0;
    };
    static Counts countPixels(std::array<u8, 3> rgb)
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        sys2d::Manager::instance().draw(0);
        const std::vector<u8> img = gl.Read();
        Counts c;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 480; ++x) {
                const std::array<u8, 4> p = GlTestContext::At(img, 480, x, y);
                const bool lit = p[0] != 0 || p[1] != 0 || p[2] != 0;
                if (y < 250 && lit) ++c.above;
                // Glyph edges are blended with the black ground: a pixel counts as the colour
                // when its full channels are bright and its empty ones dark.
                bool match = true;
                for (int i = 0; i < 3; ++i) match = match && (rgb[i] != 0 ? p[i] >= 160 : p[i] <= 16);
                if (y >= 270 && match) ++c.inBand;
            }
        }
        return c;
    }

    evt::ContEventManager* manager = nullptr;
};

TEST_F(CutsceneMessageTest, AStartedMessageIsShownAndBlocksTheScriptUntilRead)
{
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpStartMessage2).u16v(0).u32v(100).u8v(0).u8v(0);
        Mark(a, 1);
        End(a);
    });
    cutFrame();
    ASSERT_TRUE(manager->isMessageOpen());
    EXPECT_EQ(manager->messageId, 100);
    EXPECT_EQ(manager->allowAdvance, 1);
    EXPECT_EQ(message.text(), nullptr) << "the field's window is left alone";
    // Typed out in full, then the three pages are turned with the decide button.
    manager->primaryMessage()->dgsmSetCharsPerStep(255);
    manager->primaryMessage()->dgsmSetStepInterval(0);
    for (int f = 0; f < 4; ++f) cutFrame();
    const Counts shown = countPixels({255, 255, 255});
    EXPECT_GT(shown.inBand, 30) << "white text in the window's band";
    EXPECT_EQ(shown.above, 0);
    EXPECT_EQ(probeLog().marks, Marks{});

    int pages = 1, closedAt = -1;
    for (int f = 1; f <= 60 && closedAt < 0; ++f) {
        const u8 before = manager->primaryMessage()->dgsmGetLine();
        cutFrame(f % 3 == 0 ? kDecide : 0);
        if (!manager->isMessageOpen()) {
            closedAt = f;
            break;
        }
        if (manager->primaryMessage()->dgsmGetLine() != before) ++pages;
        EXPECT_EQ(probeLog().marks, Marks{}) << "still blocked at frame " << f;
    }
    EXPECT_EQ(pages, 3);
    ASSERT_GT(closedAt, 0);
    EXPECT_EQ(probeLog().marks, Marks{}) << "the script goes on in the next frame";
    cutFrame();
    EXPECT_EQ(probeLog().marks, (Marks{1}));
    EXPECT_EQ(countPixels({255, 255, 255}).inBand, 0) << "the text area is cleared";
}

TEST_F(CutsceneMessageTest, TheColourCommandPicksTheTextColour)
{
    struct Case {
        u8 colour;
        std::array<u8, 3> rgb;
    };
    for (const Case& k : {Case{3, {255, 0, 0}}, Case{4, {0, 255, 0}}, Case{5, {0, 0, 255}}}) {
        Start([&](ScriptAssembler& a) {
            a.op(evt::kOpSetMessageColor).u8v(k.colour);
            a.op(evt::kOpStartMessage2).u16v(0).u32v(101).u8v(2).u8v(0);
            End(a);
        });
        cutFrame();
        ASSERT_TRUE(manager->isMessageOpen());
        manager->primaryMessage()->dgsmSetCharsPerStep(255);
        manager->primaryMessage()->dgsmSetStepInterval(0);
        for (int f = 0; f < 3; ++f) cutFrame();
        EXPECT_GT(countPixels(k.rgb).inBand, 10) << int(k.colour);
        EXPECT_EQ(countPixels({255, 255, 255}).inBand, 0) << int(k.colour);
        manager->closeMessages();
    }
}

TEST_F(CutsceneMessageTest, TheStartKindsAndTheWaits)
{
    // b 2 goes straight on; b 3 also bars advancing; b 4 is a two-part message; c counts down.
    struct Case {
        u8 b, c;
        u8 allow, twoPart;
        s32 autoClose;
    };
    for (const Case& k : {Case{2, 0, 1, 0, -1}, Case{3, 7, 0, 0, 7}, Case{4, 9, 1, 1, 9}}) {
        manager->autoClose = -1;
        Start([&](ScriptAssembler& a) {
            a.op(evt::kOpStartMessage2).u16v(0).u32v(101).u8v(k.b).u8v(k.c);
            Mark(a, 1);
            End(a);
        });
        cutFrame();
        EXPECT_EQ(probeLog().marks, (Marks{1})) << int(k.b);
        EXPECT_TRUE(manager->isMessageOpen());
        EXPECT_EQ(manager->allowAdvance, k.allow) << int(k.b);
        EXPECT_EQ(manager->twoPart, k.twoPart) << int(k.b);
        EXPECT_EQ(manager->autoClose, k.autoClose) << int(k.b);
        manager->closeMessages();
    }

    // End-of-message waits while the message is up; the position command waits too and
    // changes only the axes asked for; delete closes the message.
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpStartMessage2).u16v(0).u32v(101).u8v(2).u8v(0);
        a.op(evt::kOpEndMessage).u16v(0).u16v(0);
        Mark(a, 1);
        a.op(evt::kOpSetMessagePosition).u32v(0).u16v(77).u32v(1).u16v(123);
        Mark(a, 2);
        End(a);
    });
    const u16 x = manager->windowX;
    cutFrame();
    cutFrame();
    EXPECT_EQ(probeLog().marks, Marks{});
    manager->closeMessages();
    cutFrame();
    EXPECT_EQ(probeLog().marks, (Marks{1, 2}));
    EXPECT_EQ(manager->windowX, x);
    EXPECT_EQ(manager->windowY, 123);

    Start([](ScriptAssembler& a) {
        a.op(evt::kOpStartMessage2).u16v(0).u32v(101).u8v(2).u8v(0);
        a.op(evt::kOpDeleteMessage2).u16v(0);
        a.op(evt::kOpSetNextMessageAlignment).u32v(5);
        End(a);
    });
    cutFrame();
    EXPECT_FALSE(manager->isMessageOpen());
    EXPECT_EQ(manager->alignment, 5u) << "kept as given outside 0-2";
}

TEST_F(CutsceneMessageTest, ASceneEndingWhileAMessageWaitsLeavesTheNextScenesFirstMessageWhole)
{
    auto waitingMessage = [](ScriptAssembler& a) {
        a.op(evt::kOpStartMessage2).u16v(0).u32v(100).u8v(0).u8v(0);
        Mark(a, 1);
        End(a);
    };
    Start(waitingMessage);
    cutFrame();
    ASSERT_TRUE(manager->isMessageOpen());
    EXPECT_EQ(probeLog().marks, Marks{}) << "the first scene's script waits on its message";

    // The scene ends there; the next one starts with the same message.
    evt::ContEventRequest& r = evt::ContEventRequest::instance();
    r.destroyContEventManager();
    manager = r.createContEventManager();
    ASSERT_NE(manager, nullptr);
    manager->skipAllowed = 1;
    Start(waitingMessage);
    cutFrame();
    EXPECT_TRUE(manager->isMessageOpen()) << "the next scene's message is shown";
    EXPECT_EQ(manager->messageId, 100);
    cutFrame();
    EXPECT_EQ(probeLog().marks, Marks{}) << "and its script waits for it to be read";
}

TEST_F(CutsceneMessageTest, WhileSkippingNothingIsShownOrAwaited)
{
    manager->skipState = evt::ContEventManager::kSkipping;
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpStartMessage2).u16v(0).u32v(100).u8v(0).u8v(0);
        a.op(evt::kOpMessageWait);
        a.op(evt::kOpEndMessage).u16v(0).u16v(0);
        Mark(a, 1);
        End(a);
    });
    cutFrame();
    EXPECT_FALSE(manager->isMessageOpen());
    EXPECT_EQ(probeLog().marks, (Marks{1}));
}

TEST_F(CutsceneMessageTest, TheCountdownClosesACompleteMessage)
{
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpStartMessage2).u16v(0).u32v(101).u8v(0).u8v(3);
        Mark(a, 1);
        End(a);
    });
    cutFrame();
    manager->primaryMessage()->dgsmSetCharsPerStep(255);
    manager->primaryMessage()->dgsmSetStepInterval(0);
    int closedAt = -1;
    for (int f = 1; f <= 20 && closedAt < 0; ++f) {
        cutFrame();
        if (!manager->isMessageOpen()) closedAt = f;
    }
    // Complete from its second frame shown; the countdown runs 3, 2, 1, 0, then below 0.
    EXPECT_EQ(closedAt, 5);
    EXPECT_EQ(manager->autoClose, -1);
    // The script, held while the message was up, goes on in the next frame.
    EXPECT_EQ(probeLog().marks, Marks{});
    cutFrame();
    EXPECT_EQ(probeLog().marks, (Marks{1}));
}

// A two-part message: the second copy waits unseen and still while the first part shows, and
// the countdown waits for it; the decide button on the complete first part hands over, and the
// second part then counts down and closes as a message of its own.
TEST_F(CutsceneMessageTest, ATwoPartMessageCountsDownOnlyOnItsSecondPart)
{
    Start([](ScriptAssembler& a) {
        a.op(evt::kOpStartMessage2).u16v(0).u32v(101).u8v(4).u8v(3);
        End(a);
    });
    cutFrame();
    dgs::DGSMessage* first = manager->primaryMessage();
    dgs::DGSMessage* second = manager->secondaryMessage();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->dgsmIsVisible());
    EXPECT_FALSE(second->dgsmIsRunning());
    first->dgsmSetCharsPerStep(255);
    first->dgsmSetStepInterval(0);
    for (int f = 0; f < 12; ++f) cutFrame();
    ASSERT_TRUE(manager->isMessageComplete());
    EXPECT_TRUE(manager->isMessageOpen());
    EXPECT_EQ(manager->autoClose, 3) << "the first part does not count";

    cutFrame(kDecide);
    ASSERT_TRUE(manager->isMessageOpen());
    EXPECT_EQ(manager->primaryMessage(), second);
    EXPECT_EQ(manager->secondaryMessage(), nullptr);
    EXPECT_EQ(manager->twoPart, 0);
    EXPECT_TRUE(second->dgsmIsVisible());
    EXPECT_TRUE(second->dgsmIsRunning());
    second->dgsmSetCharsPerStep(255);
    second->dgsmSetStepInterval(0);
    int closedAt = -1;
    for (int f = 1; f <= 20 && closedAt < 0; ++f) {
        cutFrame();
        if (!manager->isMessageOpen()) closedAt = f;
    }
    // As a message of its own: complete from its second frame, then 3, 2, 1, 0, below 0.
    EXPECT_EQ(closedAt, 5);
}

}  // namespace
