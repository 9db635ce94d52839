// The message, choice and name window commands as scripts, on real windows (the glyph
// atlases need a GL context).
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/event/script_rig.h"
#include "tests/user/menu/window_fixture.h"
#include "user/event/cast/message_commands.h"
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
