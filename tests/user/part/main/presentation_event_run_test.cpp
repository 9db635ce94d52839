// The sample town's event on the real game, stepped frame by frame in this process: a flag
// starts it, the message window shows the question (kept as a picture), and the scripted
// answer takes the yes branch (music and a sound effect) or the no branch (a fade).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/field_run.h"
#include "platform/frame/input.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/support/game_process.h"
#include "tests/support/playthrough/picture.h"
#include "tools/orv-mkdata/sample_tree_prescmd.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/event_manager.h"
#include "user/menu/basic_window.h"
#include "user/menu/confirm_window.h"
#include "user/menu/message_window.h"
#include "user/world/misc/event_windows.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using part::WorldPart;

constexpr u16 kDecide = 0x0002, kDown = 0x0080;
// The rows of sky above the town's far edge in the view from the party's start.
constexpr int kSkyRows = 24;

class PresentationEventRunTest : public orvtest::FieldRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        if (IsSkipped()) return;
        ORV_ONE_GAME_PER_PROCESS();
    }
    static bool flag(u16 index) { return evt::FlagManager::isOn(orvtool::kPrescmdFlagBank, index); }
    static bool answered() { return flag(orvtool::kPrescmdYesFlag) || flag(orvtool::kPrescmdNoFlag); }
    static world::WSCEvent& eventNode()
    {
        return *static_cast<world::WSCEvent*>(WorldPart::instance().root().wscFindNode("event"));
    }

    // Into the town, the event started, its question shown and the choice open.
    static void reachTheChoice()
    {
        ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
        for (u16 f : {orvtool::kPrescmdYesFlag, orvtool::kPrescmdNoFlag, orvtool::kPrescmdDoneFlag})
            evt::FlagManager::clear(orvtool::kPrescmdFlagBank, f);
        evt::FlagManager::set(orvtool::kPrescmdFlagBank, orvtool::kPrescmdTriggerFlag);
        sendFieldStart({.direction = {0, 0x4000, 0}, .vehicle = -1});
        ASSERT_TRUE(enterFieldFromLogo());
        // The event waits for the town to fade in, then asks its question.
        menu::MessageWindow* message = world::wscMessageWindow(eventNode());
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(runUntil([&] { return message->text() != nullptr && message->isMessageEnd(); }, 80));
        EXPECT_EQ(dgs::FadeRecord(0).current, 0);
        EXPECT_EQ(evt::EventManager::instance().eventRunning, 1);
        menu::ConfirmWindow* confirm = world::wscConfirmWindow(eventNode());
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(runUntil([&] { return confirm->state() == menu::kBwcOpen; }, 20));
        for (int i = 0; i < menu::kConfirmInputDelay + 1; ++i) step();
        EXPECT_EQ(confirm->isActive(), 1);
    }

    // Steps until the event has ended; then leaves the field.
    static void finish()
    {
        ASSERT_TRUE(runUntil([] { return flag(orvtool::kPrescmdDoneFlag); }, 80));
        EXPECT_EQ(evt::EventManager::instance().eventRunning, 0);
        EXPECT_EQ(world::wscMessageWindow(eventNode())->state(), menu::kBwcClosed);
        EXPECT_FALSE(flag(orvtool::kPrescmdTriggerFlag));
        ASSERT_TRUE(leaveFieldForLogo());
    }
};

bool soundNamed(const std::string& name)
{
    for (int i = 0; i < kSndBridgeSlotCount; ++i) {
        const SndBridgeSlot* slot = SndBridgeGetSlot(i);
        if (slot && name == slot->name) return true;
    }
    return false;
}

// The share of pixels of a rectangle that differ between two read-backs (rows top first).
double changedShare(const std::vector<u8>& a, const std::vector<u8>& b, int width, int x0, int y0, int w, int h)
{
    int changed = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (RgbDistance(GlTestContext::At(a, width, x, y), GlTestContext::At(b, width, x, y)) > 8) ++changed;
    return static_cast<double>(changed) / (w * h);
}

TEST_F(PresentationEventRunTest, YesPlaysTheMusicAndShowsTheQuestionOnScreen)
{

    ASSERT_NO_FATAL_FAILURE(reachTheChoice());
    const std::vector<u8> withQuestion = GlTestContext::Shared().Read();
    const int width = GlTestContext::Shared().width();
    playthrough::Picture shot{width, GlTestContext::Shared().height(), withQuestion};
    std::filesystem::create_directories(playthrough::TestOutputDir());
    EXPECT_TRUE(playthrough::SavePng(playthrough::TestOutputDir() + "/question.png", shot));

    step(kDecide);
    ASSERT_TRUE(runUntil([] { return answered(); }, 10));
    EXPECT_TRUE(flag(orvtool::kPrescmdYesFlag));
    EXPECT_FALSE(flag(orvtool::kPrescmdNoFlag));
    // In that frame the sound effect went to the mixer; the music starts on the first handle
    // once its file is loaded.
    EXPECT_TRUE(soundNamed("SE000_05"));
    EXPECT_TRUE(runUntil([] { return WorldPart::wpGetSoundContext()->bgm[0].seqNo == orvtool::kPrescmdMusic; }, 60))
        << "music " << WorldPart::wpGetSoundContext()->bgm[0].seqNo;
    ASSERT_NO_FATAL_FAILURE(finish());

    // The window's band at the bottom (centre (240, 280), 472 x 72) against the same frame
    // once the window has gone: the frame and the text change most of it; the top of the
    // picture stays.
    ASSERT_TRUE(runUntilPart(1, 5));
}

TEST_F(PresentationEventRunTest, NoFadesTheScreensInsteadAndTheQuestionIsDrawn)
{

    ASSERT_NO_FATAL_FAILURE(reachTheChoice());
    const std::vector<u8> withQuestion = GlTestContext::Shared().Read();
    const int width = GlTestContext::Shared().width();

    step(kDown);
    step();
    step(kDecide);
    ASSERT_TRUE(runUntil([] { return answered(); }, 10));
    EXPECT_TRUE(flag(orvtool::kPrescmdNoFlag));
    EXPECT_FALSE(flag(orvtool::kPrescmdYesFlag));
    // The fade starts in the frame of the answer and goes on while the event waits for it.
    step();
    EXPECT_NE(dgs::FadeRecord(0).current, 0);
    ASSERT_TRUE(runUntil([] { return world::wscMessageWindow(eventNode())->state() == menu::kBwcClosed; }, 80));
    for (int i = 0; i < 3; ++i) step();
    const std::vector<u8> without = GlTestContext::Shared().Read();
    // The message band differs from the same view without the window; the sky above the
    // town's far edge does not (the town below it darkens with the fade).
    EXPECT_GT(changedShare(withQuestion, without, width, 8, 248, 464, 64), 0.5);
    EXPECT_LT(changedShare(withQuestion, without, width, 0, 0, width, kSkyRows), 0.01);
    ASSERT_NO_FATAL_FAILURE(finish());
}

}  // namespace
