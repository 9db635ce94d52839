// The message shown the first time the party enters a save area, on a real message window:
// the frames before the window opens, the wait for it to stand open, the wait for the text's
// end and then for the press, and the wait for the window to close.
#include <gtest/gtest.h>

#include "tests/user/menu/window_fixture.h"
#include "tools/msd/msd_writer.h"
#include "user/menu/message_window.h"
#include "user/world/state/user/flow/event_states.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"

namespace {

constexpr u16 kDecide = 0x0002, kOther = 0x0001;

class FirstSaveMessageTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        const std::vector<u8> file = msdtool::WriteMsd({
            {world::WS1stSPDirection::kMessage, {u"You may save your journey here.", u"Open the menu to write it down."}},
        });
        DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "save.msd");
        message.setup(&mass_);
        root.wscRegisterNode(&event, "event");
        event.windows[world::kEventWindowMessage] = &message;
    }
    void TearDown() override
    {
        message.terminate();
        WindowTest::TearDown();
    }
    void step(u16 pad = 0)
    {
        Frame(pad);
        state.wsProcess(&root);
    }

    world::WorldStateContext root;
    world::WSCEvent event;
    menu::MessageWindow message;
    world::WS1stSPDirection state;
};

TEST_F(FirstSaveMessageTest, EachStepWaitsForTheWindowOrThePress)
{
    state.wsInitialize(&root);
    step();
    ASSERT_EQ(state.step(), 1);
    // Six frames of counting: the window opens on the sixth.
    for (int f = 1; f < 6; ++f) {
        step();
        ASSERT_EQ(state.step(), 1) << f;
        ASSERT_EQ(message.state(), menu::kBwcClosed) << f;
    }
    step();
    EXPECT_EQ(state.step(), 2);
    EXPECT_EQ(message.state(), menu::kBwcOpening);

    // The message starts in the frame the window stands open, not before.
    int opening = 0;
    while (state.step() == 2 && opening < 60) {
        EXPECT_EQ(message.text(), nullptr);
        step();
        ++opening;
    }
    ASSERT_EQ(state.step(), 3);
    EXPECT_GT(opening, 1);
    EXPECT_EQ(message.state(), menu::kBwcOpen);
    ASSERT_NE(message.text(), nullptr);
    EXPECT_EQ(message.text()->colour(), 8u) << "this message has a colour of its own";

    // Before the text's end the press only turns the window's pages.
    step(kDecide);
    EXPECT_EQ(state.step(), 3);
    EXPECT_EQ(message.showMarker, 0);
    int typing = 0;
    while (!message.isMessageEnd() && typing < 600) {
        step();
        ++typing;
        if (message.text() && message.text()->dgsmIsLineComplete(false) && !message.isMessageEnd()) step(kDecide);
    }
    ASSERT_TRUE(message.isMessageEnd());
    step();
    EXPECT_EQ(state.step(), 3);
    EXPECT_EQ(message.showMarker, 1) << "the end mark shows once the text has ended";
    step(kOther);
    EXPECT_EQ(state.step(), 3) << "only the second button closes it";

    step(kDecide);
    EXPECT_EQ(state.step(), 4);
    EXPECT_EQ(message.text(), nullptr);
    EXPECT_EQ(message.state(), menu::kBwcClosing);
    int closing = 0;
    while (state.step() == 4 && closing < 60) {
        step();
        ++closing;
    }
    EXPECT_EQ(state.step(), 5);
    EXPECT_EQ(message.state(), menu::kBwcClosed);
    EXPECT_GT(closing, 1);
    EXPECT_FALSE(state.wsIsFinished());
    step();
    EXPECT_TRUE(state.wsIsFinished());
    // The colour was for that message only: the window's next message is in the plain one.
    state.wsFinalize(nullptr);
    message.startMessage(world::WS1stSPDirection::kMessage, 0);
    ASSERT_NE(message.text(), nullptr);
    EXPECT_EQ(message.text()->colour(), 1u);
    message.releaseText();
}

}  // namespace
