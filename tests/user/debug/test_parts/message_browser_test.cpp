// The message test's browser over a small table of files: stepping across file ends, the
// very first and last messages, repeated numbers skipped, the file row, and the number
// look-up with its digit editing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "user/debug/test_parts/message_browser.h"

namespace {

using debug::MessageBrowser;
using debug::MessageFileRef;

constexpr u16 kA = MessageBrowser::kPadA, kRight = MessageBrowser::kPadRight, kLeft = MessageBrowser::kPadLeft,
              kUp = MessageBrowser::kPadUp, kDown = MessageBrowser::kPadDown;

class MessageBrowserTest : public ::testing::Test {
protected:
    MessageBrowserTest()
        : browser_({{MessageFileRef::kLoose, "one.msd"},
                    {MessageFileRef::kLoose, "empty.msd"},
                    {MessageFileRef::kSpeculationArchive, "two.msd"},
                    {MessageFileRef::kEventArchive, "three.msd.lz"}},
                   [this](const MessageFileRef& f) {
                       loads_.push_back(f.name);
                       return ids_[f.name];
                   })
    {
        ids_["one.msd"] = {10, 11};
        ids_["two.msd"] = {20, 20, 21, 10000};
        ids_["three.msd.lz"] = {30};
        browser_.start();
    }
    void step(u16 repeat, u16 pressed = 0) { browser_.update(pressed, repeat); }

    std::map<std::string, std::vector<u32>> ids_;
    std::vector<std::string> loads_;
    MessageBrowser browser_;
};

TEST_F(MessageBrowserTest, MessagesContinueIntoTheNextFileAndStopAtTheEnds)
{
    EXPECT_EQ(browser_.currentId(), 10u);
    EXPECT_EQ(browser_.idRow(), "> ID   :00000010");
    EXPECT_EQ(browser_.fileRow(), "  FILE :one.msd");
    step(kLeft);  // before the very first message: undone
    EXPECT_EQ(browser_.fileIndex(), 0);
    EXPECT_EQ(browser_.messageIndex(), 0);
    step(kRight);
    EXPECT_EQ(browser_.currentId(), 11u);
    step(kRight);  // past one.msd, over the empty file, into two.msd
    EXPECT_EQ(browser_.fileIndex(), 2);
    EXPECT_EQ(browser_.messageIndex(), 0);
    EXPECT_EQ(browser_.currentId(), 20u);
    step(kRight);  // 20 repeats: the step goes on to 21
    EXPECT_EQ(browser_.messageIndex(), 2);
    step(kRight);
    EXPECT_EQ(browser_.currentId(), 10000u);
    EXPECT_FALSE(browser_.isShown());
    step(kRight);
    step(kRight);  // after the very last message: undone, the last file stays loaded
    EXPECT_EQ(browser_.fileIndex(), 3);
    EXPECT_EQ(browser_.messageIndex(), 0);
    EXPECT_EQ(browser_.currentId(), 30u);
    EXPECT_EQ(loads_.back(), "three.msd.lz");
    step(kLeft);  // back into two.msd at its last message
    EXPECT_EQ(browser_.fileIndex(), 2);
    EXPECT_EQ(browser_.messageIndex(), 3);
    step(kLeft);
    step(kLeft);  // 21, then 20 at index 1
    EXPECT_EQ(browser_.currentId(), 20u);
    EXPECT_EQ(browser_.messageIndex(), 1);
}

TEST_F(MessageBrowserTest, FileRowMovesWithinTheTable)
{
    step(0, kDown);
    EXPECT_EQ(browser_.mode(), MessageBrowser::kModeFile);
    EXPECT_EQ(browser_.fileRow(), "> FILE :one.msd");
    EXPECT_EQ(browser_.idRow(), "  ID   :00000010");
    step(kLeft);  // out of the table: undone
    EXPECT_EQ(browser_.fileIndex(), 0);
    for (int i = 0; i < 5; ++i) step(kRight);
    EXPECT_EQ(browser_.fileIndex(), 3);
    EXPECT_EQ(browser_.messageIndex(), 0);
    step(kLeft);
    EXPECT_EQ(browser_.fileIndex(), 2);
    EXPECT_EQ(browser_.currentId(), 20u);
    step(0, kUp);
    EXPECT_EQ(browser_.mode(), MessageBrowser::kModeMessage);
}

TEST_F(MessageBrowserTest, NumberLookUp)
{
    step(0, kA);
    ASSERT_EQ(browser_.mode(), MessageBrowser::kModeIdEntry);
    EXPECT_EQ(browser_.typedId(), 10u);
    EXPECT_EQ(browser_.weight(), 10000000u);
    EXPECT_EQ(browser_.idRow(), "> ID   :>00000010");
    step(kLeft);  // not above the top digit
    EXPECT_EQ(browser_.weight(), 10000000u);
    for (int i = 0; i < 7; ++i) step(kRight);
    step(kRight);  // not below 1
    EXPECT_EQ(browser_.weight(), 1u);
    step(kDown);  // 0 -> 9, wrapping within the digit
    EXPECT_EQ(browser_.typedId(), 19u);
    step(kUp);
    step(kUp);  // 9 -> 0 -> 1
    EXPECT_EQ(browser_.typedId(), 11u);
    EXPECT_EQ(browser_.idRow(), "> ID   :0000001>1");

    // A number no file holds: still entering it.
    step(kLeft);
    step(kUp);
    step(kUp);
    step(kUp);
    step(kUp);  // 51
    ASSERT_EQ(browser_.typedId(), 51u);
    step(0, kA);
    EXPECT_EQ(browser_.mode(), MessageBrowser::kModeIdEntry);

    // 10000 is found (in two.msd) but not shown.
    step(kLeft);
    step(kLeft);
    step(kLeft);  // weight 10000
    step(kUp);    // 10051
    ASSERT_EQ(browser_.typedId(), 10051u);
    step(kRight);
    step(kRight);
    step(kRight);  // weight 10
    for (int i = 0; i < 5; ++i) step(kDown);  // 10001
    step(kRight);
    step(kDown);  // 10000
    ASSERT_EQ(browser_.typedId(), 10000u);
    step(0, kA);
    EXPECT_EQ(browser_.mode(), MessageBrowser::kModeMessage);
    EXPECT_EQ(browser_.fileIndex(), 2);
    EXPECT_EQ(browser_.messageIndex(), 3);
    EXPECT_FALSE(browser_.isShown());
}

// One frame's keys in their order: the step on the row the frame began on, then UP or DOWN
// switching rows, then A taking the id shown after the step; in id entry the digit under the
// weight changes before the weight moves.
TEST_F(MessageBrowserTest, KeysOfOneFrameInTheirOrder)
{
    ASSERT_EQ(browser_.mode(), MessageBrowser::kModeMessage);
    step(kRight, kDown);
    EXPECT_EQ(browser_.fileIndex(), 0);
    EXPECT_EQ(browser_.messageIndex(), 1);
    EXPECT_EQ(browser_.mode(), MessageBrowser::kModeFile);
    step(0, kUp);
    step(kLeft, kA);
    EXPECT_EQ(browser_.mode(), MessageBrowser::kModeIdEntry);
    EXPECT_EQ(browser_.typedId(), 10u);
    step(static_cast<u16>(kUp | kRight));
    EXPECT_EQ(browser_.typedId(), 10000010u);
    EXPECT_EQ(browser_.weight(), 1000000u);
}

// The digit weight climbs with LEFT from the last digit back to the first (10,000,000) and
// no further.
TEST_F(MessageBrowserTest, LeftClimbsTheWeightUpToTheFirstDigit)
{
    step(0, kA);
    for (int i = 0; i < 7; ++i) step(kRight);
    ASSERT_EQ(browser_.weight(), 1u);
    u32 want = 1;
    for (int i = 0; i < 7; ++i) {
        step(kLeft);
        want *= 10;
        EXPECT_EQ(browser_.weight(), want);
    }
    EXPECT_EQ(browser_.weight(), 10000000u);
    EXPECT_EQ(browser_.idRow(), "> ID   :>00000010");
    step(kLeft);
    EXPECT_EQ(browser_.weight(), 10000000u);
}

// A step right from the last message that runs over trailing files without messages is
// undone as a whole: the last file's last message stays shown.
TEST(MessageBrowserEnds, AStepOverTrailingEmptyFilesIsUndone)
{
    std::map<std::string, std::vector<u32>> ids{{"one.msd", {10, 11}}, {"last.msd", {40}}};
    MessageBrowser browser({{MessageFileRef::kLoose, "one.msd"},
                            {MessageFileRef::kLoose, "last.msd"},
                            {MessageFileRef::kLoose, "empty.msd"},
                            {MessageFileRef::kLoose, "blank.msd"}},
                           [&ids](const MessageFileRef& f) { return ids[f.name]; });
    browser.start();
    browser.update(0, kRight);
    browser.update(0, kRight);
    ASSERT_EQ(browser.currentId(), 40u);
    browser.update(0, kRight);
    EXPECT_EQ(browser.fileIndex(), 1);
    EXPECT_EQ(browser.messageIndex(), 0);
    EXPECT_EQ(browser.currentId(), 40u);
    EXPECT_EQ(browser.fileRow(), "  FILE :last.msd");
    EXPECT_EQ(browser.idRow(), "> ID   :00000040");
}

TEST(MessageFileTable, LooseFilesThenSpeculationThenEvents)
{
    const std::vector<MessageFileRef> table = debug::buildMessageFileTable({"spec_a.msd"}, {"ev_a.msd.lz", "ev_b.msd"});
    ASSERT_EQ(table.size(), 13u);
    EXPECT_EQ(table[0].name, "morvo_ability.msd");
    EXPECT_EQ(table[4].name, "morvo_menu.msd");
    EXPECT_EQ(table[9].name, "morvo_theater.msd");
    EXPECT_EQ(table[10].kind, MessageFileRef::kSpeculationArchive);
    EXPECT_EQ(table[10].name, "spec_a.msd");
    EXPECT_EQ(table[11].kind, MessageFileRef::kEventArchive);
    EXPECT_EQ(table[12].name, "ev_b.msd");
}

}  // namespace
