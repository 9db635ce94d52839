// The inn over the real event windows: the offer is typed in the message window, the choice
// and money windows open when it has been read, and the answer decides the target.
#include <gtest/gtest.h>

#include "tests/user/event/cast/state_rig.h"
#include "tests/user/menu/window_fixture.h"
#include "user/egs/message/msg_setup.h"
#include "user/event/cast/event_mode_commands.h"
#include "user/event/cast/shop_inn_commands.h"
#include "user/menu/confirm_window.h"
#include "user/script/flow_commands.h"
#include "user/menu/message_window.h"
#include "user/menu/murnel_window.h"
#include "user/world/misc/message_tag_values.h"

namespace {

using evtest::End;
using evtest::Mark;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

constexpr u16 kDecide = 0x0002;
constexpr u16 kUp = 0x0040;

class InnWindowsTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const std::vector<u8> file = msdtool::WriteMsd({{evt::kInnOfferMessage, {u"A night is 120 G."}}});
        offer_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "inn.msd");
        windows.emplace();
        message().setup(&mass_);
        choice().setup(&mass_);
        money().setup();
        field.emplace();
        field->event.windows[0] = &message();
        field->event.windows[evt::kEventWindowChoice] = &choice();
        field->event.windows[evt::kEventWindowMoney] = &money();
    }
    void TearDown() override
    {
        field.reset();
        windows.reset();  // before the sprite system and the heap go
        WindowTest::TearDown();
    }
    // One frame of the field: the devices and messages, the windows, then the script.
    void Step(u16 pad = 0)
    {
        Frame(pad);
        message().update();
        choice().update();
        money().update();
        field->frame();
    }
    // The inn with its three targets marked 10 (stay), 11 (refuse) and 12 (poor).
    static void Inn(ScriptAssembler& a)
    {
        a.op(evt::kOpBootInn).u16v(120).u32v(0).u32v(0);
        Mark(a, 1);
        a.op(evt::kOpSelectEndWait);
        const u32 targets[3] = {a.hole(), a.hole(), a.hole()};
        a.u32v(0).u32v(0);
        for (u32 i = 0; i < 3; ++i) {
            a.patch(targets[i], a.here());
            Mark(a, static_cast<u16>(10 + i));
            End(a);
        }
    }
    // Steps (pressing decide now and then) until the script has left a mark past `count`.
    bool RunUntilMarks(size_t count, u16 extraPad = 0)
    {
        for (int i = 0; i < 200; ++i) {
            if (evtest::probeLog().marks.size() >= count) return true;
            Step(i % 8 == 7 ? kDecide : extraPad);
        }
        return false;
    }

    DGSMsd* offer_ = nullptr;
    struct Windows {
        menu::MessageWindow message;
        menu::ConfirmWindow choice;
        menu::MurnelWindow money;
    };
    menu::MessageWindow& message() { return windows->message; }
    menu::ConfirmWindow& choice() { return windows->choice; }
    menu::MurnelWindow& money() { return windows->money; }

    std::optional<Windows> windows;
    std::optional<evtest::FieldRig> field;
};

TEST_F(InnWindowsTest, AcceptingTheOfferPaysAndStays)
{
    gpGetGameParameter()->setMurnel(500);
    EXPECT_EQ(field->run(Inn), Marks{});  // the main window opens first
    EXPECT_EQ(message().state(), menu::kBwcOpening);
    EXPECT_EQ(msgGetMessageAmount(), 120);
    EXPECT_EQ(field->event.innPrice, 120u);
    ASSERT_TRUE(RunUntilMarks(1)) << "the offer was never read";
    EXPECT_TRUE(message().isMessageEnd());
    EXPECT_EQ(choice().isActive(), 1);
    EXPECT_NE(money().state(), menu::kBwcClosed);
    ASSERT_TRUE(RunUntilMarks(2)) << "the choice never closed";
    EXPECT_EQ(evtest::probeLog().marks, (Marks{1, 10}));
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 380u);
}

TEST_F(InnWindowsTest, RefusingKeepsTheMoney)
{
    gpGetGameParameter()->setMurnel(500);
    field->run(Inn);
    ASSERT_TRUE(RunUntilMarks(1));
    for (int i = 0; i < 15; ++i) Step();  // open, and past the choice's input delay
    Step(kUp);                            // to "no"
    Step();
    ASSERT_TRUE(RunUntilMarks(2));
    EXPECT_EQ(evtest::probeLog().marks, (Marks{1, 11}));
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 500u);
}

// While the choice is asked, the offer's window takes no presses: the press that answers
// leaves the offer as it is; the window listens again once the choice has ended.
TEST_F(InnWindowsTest, TheOfferTakesNoPressesWhileTheChoiceIsAsked)
{
    gpGetGameParameter()->setMurnel(500);
    message().openedByEvent = 1;
    field->run(Inn);
    ASSERT_TRUE(RunUntilMarks(1));
    EXPECT_EQ(message().openedByEvent, 0);
    EXPECT_EQ(message().inputEnabled, 0);
    const void* offer = message().text();
    ASSERT_NE(offer, nullptr);
    for (int i = 0; i < 15; ++i) Step();
    Step(kDecide);  // yes
    EXPECT_EQ(message().text(), offer) << "the answering press also ended the offer";
    ASSERT_TRUE(RunUntilMarks(2));
    EXPECT_EQ(evtest::probeLog().marks, (Marks{1, 10}));
    EXPECT_EQ(message().inputEnabled, 1);
}

// A talk that ends right after the answer: the offer's window goes with the event, text and
// all, instead of staying over the field where the party walks on.
TEST_F(InnWindowsTest, TheEventsEndClosesTheOffersWindow)
{
    gpGetGameParameter()->setMurnel(500);
    field->run([](ScriptAssembler& a) {
        a.op(evt::kOpEventStart).u16v(0);
        a.op(evt::kOpBootInn).u16v(120).u32v(0).u32v(0);
        a.op(evt::kOpSelectEndWait);
        const u32 targets[3] = {a.hole(), a.hole(), a.hole()};
        a.u32v(0).u32v(0);
        for (u32 target : targets) a.patch(target, a.here());
        Mark(a, 1);
        a.op(evt::kOpWaitFrame).u16v(1);
        a.op(evt::kOpEventEnd).u16v(0);
        Mark(a, 2);
        End(a);
    });
    ASSERT_TRUE(RunUntilMarks(1)) << "the inn never ended";
    EXPECT_EQ(message().state(), menu::kBwcOpen);  // still open after the answer
    ASSERT_TRUE(RunUntilMarks(2));
    EXPECT_EQ(message().state(), menu::kBwcClosing);
    EXPECT_EQ(message().text(), nullptr);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(message().state(), menu::kBwcClosed);
    EXPECT_NE(money().state(), menu::kBwcOpen);
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 380u);
}

}  // namespace
