// The error message part's message rule and its continuation.
#include <gtest/gtest.h>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/msd/msd_writer.h"
#include "user/egs/message/msg_setup.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "tests/user/framework/part/test_part.h"
#include "user/part/main/err_message_part.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"

using part::ErrMessagePart;

// The ignored messages carry 1 and 1, which differ from the stored 50839 and 3, so a message that
// wrongly got through would show in the last two checks. The return value is 0 whether or not a
// message is taken, so only the stored fields tell the cases apart.
TEST(ErrMessagePartTest, MessageZeroSetsTextAndNextPartOthersAreIgnored)
{
    ErrMessagePart p;
    EXPECT_EQ(p.receiveMessage(0, 50839, 3), 0u);
    EXPECT_EQ(p.textNumber(), 50839u);
    EXPECT_EQ(p.nextPart(), 3u);
    EXPECT_EQ(p.receiveMessage(1, 1, 1), 0u);
    EXPECT_EQ(p.receiveMessage(0x44424F50, 1, 1), 0u);
    EXPECT_EQ(p.textNumber(), 50839u);
    EXPECT_EQ(p.nextPart(), 3u);
}

TEST(ErrMessagePartTest, ContinuesOnlyForPassableTextsWithANextPart)
{
    // The trigger counts by its bit 0 alone: 0x0003 continues because that bit is set among
    // others, while 0x0002 and 0 do not. A next part of 0xFFFF means there is none, but 0 is a
    // real part number, as the last row shows. Texts 50825, 50833 and 50834 refuse even with a
    // next part and the right button.
    struct Case {
        u32 text, next;
        u16 trigger;
        bool continues;
    } cases[] = {
        {50839, 3, 0x0001, true},    {50839, 3, 0x0003, true},     {50839, 3, 0x0002, false},
        {50839, 3, 0, false},        {50839, 0xFFFF, 0x0001, false}, {50825, 3, 0x0001, false},
        {50833, 3, 0x0001, false},   {50834, 3, 0x0001, false},    {50826, 0, 0x0001, true},
    };
    for (const Case& c : cases) {
        // A new part for each row, so no text or next part carries over from the row before.
        ErrMessagePart p;
        p.receiveMessage(0, c.text, c.next);
        EXPECT_EQ(p.wantsToContinue(c.trigger), c.continues) << c.text << " " << c.next << " " << c.trigger;
    }
}

TEST(ErrMessagePartTest, PressingTheButtonRequestsTheNextPart)
{
    sys::MorvoPartSystem& system = sys::MorvoPartSystem::instance();
    system.reset();
    // Declared before the part that writes to it through a pointer, so it is destroyed after that
    // part.
    std::vector<std::string> log;
    parttest::TestPart title(3, &log);
    gmRegisterPart(3, &title);
    gmRegisterPart(25, &ErrMessagePart::instance());
    // The button starts released, so the later 0x0001 arrives as a new press.
    frame::OS_SetPresentedPadWord(0);
    ds::CPad::instance().initialize();

    gmSendPartMessage(25, 0, 50839, 3);
    system.start(25);
    system.update(23);
    EXPECT_EQ(gmGetCurrentPartId(), 25);
    frame::OS_SetPresentedPadWord(0x0001);
    // Cleared just before the press, so that the fade found below is one this update started.
    DGSFadeReset();
    system.update(23);  // pressed: both screens start fading out to black
    for (u32 screen = 0; screen < 2; ++screen) {
        EXPECT_TRUE(dgs::FadeRecord(screen).active) << screen;
        EXPECT_EQ(dgs::FadeRecord(screen).mode, 0u);
        EXPECT_EQ(dgs::FadeRecord(screen).white, 0u);
    }
    frame::OS_SetPresentedPadWord(0);
    // Counting starts at 1 because the update with the press was the first of the fade. After
    // kFadeFrames updates in all, still no part is requested (-1); the request comes with the one
    // after.
    for (u32 i = 1; i < ErrMessagePart::kFadeFrames; ++i) system.update(23);
    EXPECT_EQ(gmGetNextPartId(), -1);
    system.update(23);  // the fade is over: requested and finished
    EXPECT_EQ(gmGetNextPartId(), 3);
    // The request and the change of part are one update apart: part 3 is asked for above and
    // becomes current here, with its init as the only call logged so far.
    system.update(23);
    EXPECT_EQ(gmGetCurrentPartId(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"3:init"}));
    frame::OS_SetPresentedPadWord(0);
    system.reset();
}

// The three permanent texts stay: long after the fade-in, with the button pressed, the part
// is still current and no next part is asked for; the console names the text once.
TEST(ErrMessagePartTest, PermanentTextsStayOnTheScreenForGood)
{
    sys::MorvoPartSystem& system = sys::MorvoPartSystem::instance();
    // 50839 is the contrast: under the same frames and presses it must move on to part 3, which
    // shows that the presses would work if the text allowed it.
    for (const u32 text : {50825u, 50833u, 50834u, 50839u}) {
        system.reset();
        std::vector<std::string> log;
        parttest::TestPart title(3, &log);
        gmRegisterPart(3, &title);
        gmRegisterPart(25, &ErrMessagePart::instance());
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        gmSendPartMessage(25, 0, text, 3);
        system.start(25);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 120; ++i) {
            // Pressed on odd frames and released on even ones, which gives 60 separate presses
            // where a held button would give one.
            frame::OS_SetPresentedPadWord(i % 2 ? 0x0001 : 0);
            system.update(23);
        }
        const std::string out = testing::internal::GetCapturedStderr();
        const bool permanent = text != 50839u;
        EXPECT_EQ(gmGetCurrentPartId(), permanent ? 25 : 3) << text;
        EXPECT_EQ(log.empty(), permanent) << text;
        const std::string line = "error message " + std::to_string(text) + " stays on the screen";
        // Counts each occurrence, so a line printed anew every frame fails the check as surely as
        // a missing one.
        std::size_t count = 0;
        for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++count;
        EXPECT_EQ(count, permanent ? 1u : 0u) << text << ": " << out;
        frame::OS_SetPresentedPadWord(0);
        // After a permanent text the shared instance is still the current part, so it is closed by
        // hand before the next round uses it again.
        if (gmGetCurrentPartId() == 25) ErrMessagePart::instance().doUninitialize();
        system.reset();
    }
}

// The message stands on the screen while the part waits for the button, and goes with it.
TEST(ErrMessagePartTest, TheMessageIsDrawnCentredAndLeavesWithThePart)
{
    orvtest::ScratchDataTree tree("orv-err-message");
    tree.put("morvo_menu.msd", msdtool::WriteMsd({{50839, {u"The data could not be read."}}}));
    ds::CHeap::initialize(0x10000);
    msgLoadFonts();
    // Starts from an empty list, so any item found later was made by the part.
    Emu2dFreeAllTextItems();
    ErrMessagePart& part = ErrMessagePart::instance();
    part.receiveMessage(ErrMessagePart::kMessageSetText, 50839, 3);
    part.doInitialize();
    std::string shown;
    const Emu2dTextItem* first = Emu2dFirstTextItem();
    // Joins the text of all items, so the check does not depend on how many items the message is
    // split into, and any extra text would fail it.
    for (const Emu2dTextItem* it = first; it; it = it->next) shown += it->text;
    EXPECT_EQ(shown, "The data could not be read.");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), static_cast<u32>(GX_PLANEMASK_BG3));
    part.doUninitialize();
    EXPECT_EQ(Emu2dFirstTextItem(), nullptr) << "the text leaves with the part";
}
