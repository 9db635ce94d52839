// The message test on a small tree: loose files, a hint archive and a cut-scene archive with
// a compressed entry; the part's rows, and the message it shows as it steps across files.
#include <gtest/gtest.h>

#include <string>

#include "platform/frame/input.h"
#include "system/demolib/demo_print.h"
#include "system/ds/device/pad/ds_pad.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/system/dgs/message/message_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/menu/menu_cells_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/msd/msd_writer.h"
#include "user/debug/test_parts/message_test_part.h"

namespace {

using debug::MessageBrowser;
using part::MessageTestPart;

class MessageTestPartTest : public msgtest::MessageTest {
protected:
    void SetUp() override
    {
        msgtest::MessageTest::SetUp();
        ds::CPad::instance().initialize();
        ASSERT_TRUE(tree_.put("morvo_ability.msd", msdtool::WriteMsd({{5, {u"Ability five"}}})));
        ASSERT_TRUE(tree_.put("morvo_menu.msd", msdtool::WriteMsd({{7, {u"Menu seven"}}})));
        orvtool::MassWriter hints;
        hints.add("hint_a.msd", msdtool::WriteMsd({{8000, {u"Hint"}}}));
        ASSERT_TRUE(tree_.put("MSG_SPECULATION.dat", hints.build()));
        orvtool::MassWriter events;
        events.add("e10_00.msd.lz", orvtool::LzCompress(msdtool::WriteMsd({{9001, {u"Cut-scene line"}}})));
        ASSERT_TRUE(tree_.put("CAST_EVENT_MSD.dat", events.build()));
        ASSERT_TRUE(tree_.put("MENU_Common.dat", menutool::WriteMenuCommonArchive()));
    }
    void press(u16 pad)
    {
        frame::OS_SetPresentedPadWord(pad);
        ds::CPad::instance().update();
        part().update();
        part().draw();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().update();
    }
    static MessageTestPart& part() { return MessageTestPart::instance(); }
    orvtest::ScratchDataTree tree_{"orv-message-test"};
};

TEST_F(MessageTestPartTest, StepsThroughFilesOfEveryKind)
{
    part().doInitialize();
    const MessageBrowser& b = *part().browser();
    ASSERT_EQ(b.files().size(), 12u);  // ten loose files, one hint file, one cut-scene file
    EXPECT_EQ(part().shownNumber(), 5);
    press(0);
    EXPECT_NE(msgtest::Texts().find("Ability five"), std::string::npos);

    // The frame around the message and the decoration sprite at (144, 88), priority 16.
    EXPECT_NE(part().window().drawItem(), nullptr);
    EXPECT_TRUE(part().decorationShown());
    EXPECT_EQ(part().decoration().position[0], 144 * 4096);
    EXPECT_EQ(part().decoration().position[1], 88 * 4096);
    EXPECT_EQ(part().decoration().priority, 16);

    // Right: the loose files 1-3 are missing, morvo_menu.msd (file 4) holds 7.
    press(MessageBrowser::kPadRight);
    EXPECT_EQ(b.fileIndex(), 4);
    EXPECT_EQ(part().shownNumber(), 7);
    EXPECT_EQ(b.fileRow(), "  FILE :morvo_menu.msd");
    // On to the hint and the compressed cut-scene file.
    press(MessageBrowser::kPadRight);
    EXPECT_EQ(b.fileIndex(), 10);
    EXPECT_EQ(part().shownNumber(), 8000);
    EXPECT_FALSE(part().decorationShown());  // a hint file: no frame
    EXPECT_EQ(part().window().drawItem(), nullptr);
    press(MessageBrowser::kPadRight);
    EXPECT_EQ(b.fileIndex(), 11);
    EXPECT_EQ(part().shownNumber(), 9001);
    EXPECT_TRUE(part().decorationShown());
    EXPECT_NE(part().window().drawItem(), nullptr);
    press(0);
    EXPECT_NE(msgtest::Texts().find("Cut-scene line"), std::string::npos);
    press(MessageBrowser::kPadRight);  // the very last message: stays
    EXPECT_EQ(b.fileIndex(), 11);

    // Look 5 up again.
    press(MessageBrowser::kPadA);
    ASSERT_EQ(b.mode(), MessageBrowser::kModeIdEntry);
    part().doUninitialize();
}

}  // namespace
