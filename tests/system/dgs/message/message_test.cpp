#include "system/dgs/message/dgs_message.h"

#include "tests/system/dgs/message/message_fixture.h"

namespace {

using dgs::DGSMessage;
using msgtest::Items;
using msgtest::Texts;
using msgtest::Width;

class TypewriterTest : public msgtest::MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        font_ = DGSFontCreate(16);
        canvas_ = DGSCanvasCreate(0, 3, 0, 0, 60, 40);
    }
    void TearDown() override
    {
        while (DGSMessage* m = DGSMessage::dgsllHead()) delete m;
        MessageTest::TearDown();
    }
    DGSMessage* Make(u32 number, u8 perStep = 1, u32 interval = 1)
    {
        auto* m = new DGSMessage(canvas_, font_);
        m->dgsmSetMessage(number, DGSMsdAll());
        m->dgsmSetCharsPerStep(perStep);
        m->dgsmSetStepInterval(interval);
        m->dgsmSetPosition(20, 30);
        DGSMessageUpdateAll();  // the pending clear and redraw of the set-up
        return m;
    }
    // One frame as the parts run it: ticks first, then updates.
    static void Frame()
    {
        DGSMessageTickAll();
        DGSMessageUpdateAll();
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
};

TEST_F(TypewriterTest, StepsRevealCharactersUntilTheLineIsComplete)
{
    Load({{1, {u"ABCDEFG"}}});
    DGSMessage* m = Make(1, 3, 6);
    EXPECT_EQ(m->dgsmGetStepInterval(), 6u);
    Frames(5);
    EXPECT_EQ(Texts(), "") << "nothing before the interval has run out";
    Frame();
    EXPECT_EQ(Texts(), "ABC");
    EXPECT_EQ(m->dgsmGetShownLength(), 3u);
    EXPECT_FALSE(m->dgsmIsLineComplete(false));
    Frames(6);
    Frames(6);
    EXPECT_EQ(Texts(), "ABCDEFG");
    EXPECT_TRUE(m->dgsmIsLineComplete(false));
    EXPECT_TRUE(m->dgsmIsLineComplete(true));
    // The step after the end finds nothing more: the counter stops for good.
    Frames(6);
    EXPECT_EQ(m->stepCounter(), DGSMessage::kNeverAgain);
    Frames(50);
    EXPECT_FALSE(m->stateFlags() & DGSMessage::kStepDue);

    const auto items = Items();
    ASSERT_EQ(items.size(), 7u);
    s32 x = 20;
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].x, x) << i;
        EXPECT_EQ(items[i].y, 30);
        EXPECT_EQ(items[i].colour, Emu2dTextColour(1));
        x += Width(items[i].text.c_str());
    }
}

TEST_F(TypewriterTest, ExpandedLengthsAreKeptToEightBits)
{
    DGSSetWord(0, u"Lyra");
    Load({{11, {u"%SCC0% waves", std::u16string(300, u'z')}}});
    DGSMessage* m = Make(11);
    EXPECT_EQ(m->dgsmGetTextLength(false), 12u) << "raw units of the line";
    EXPECT_EQ(m->dgsmGetTextLength(true), 10u) << "expanded units of the message's first line";
    m->dgsmNextLine();
    EXPECT_EQ(m->dgsmGetTextLength(false), 300u);
    EXPECT_EQ(m->dgsmGetTextLength(true), 10u) << "always the first line";
    Load({{12, {std::u16string(300, u'z')}}});
    DGSMessage* longLine = Make(12, 255);
    Frames(3);
    EXPECT_EQ(longLine->dgsmGetShownLength(), 300u);
    EXPECT_EQ(longLine->dgsmGetTextLength(true), 300u % 256);
    EXPECT_FALSE(longLine->dgsmIsLineComplete(true)) << "lines of 256 units or more never report complete";
    EXPECT_TRUE(longLine->dgsmIsLineComplete(false));
}

TEST_F(TypewriterTest, LinesWrapBothWaysAndSetLineClamps)
{
    Load({{2, {u"first", u"second", u"third"}}});
    DGSMessage* m = Make(2);
    EXPECT_EQ(m->dgsmGetLineCount(), 3);
    EXPECT_EQ(m->dgsmGetMessageNo(), 2);
    m->dgsmSetLine(9);
    EXPECT_EQ(m->dgsmGetLine(), 2);
    EXPECT_EQ(std::u16string(m->dgsmGetText()), u"third");
    m->dgsmNextLine();
    EXPECT_EQ(m->dgsmGetLine(), 0);
    EXPECT_EQ(std::u16string(m->dgsmGetText()), u"first");
    m->dgsmPrevLine();
    EXPECT_EQ(m->dgsmGetLine(), 2);
    m->dgsmPrevLine();
    EXPECT_EQ(std::u16string(m->dgsmGetText()), u"second");

    // Moving on clears what the line showed.
    Frames(6);
    EXPECT_EQ(Texts(), "second");
    m->dgsmNextLine();
    Frame();
    EXPECT_EQ(Texts(), "t") << "the shown line was cleared, the next one starts";

    DGSMessage bare(canvas_, font_);
    EXPECT_EQ(bare.dgsmGetLineCount(), 255);
    EXPECT_EQ(bare.dgsmGetMessageNo(), -1);
    EXPECT_EXIT(bare.dgsmSetMessage(77, DGSMsdAll()), ::testing::ExitedWithCode(1),
                "Failed break dgsmMsdElement_ != NULL, system/dgs/dgs_message.*message 77 is not in any loaded message file");
    // A message asked of one file names that file.
    std::vector<u8> one = msdtool::WriteMsd({{5, {u"x"}}});
    DGSMsd* named = DGSMsdLoadFromMemory(one.data(), static_cast<u32>(one.size()), "morvo_battle.msd");
    EXPECT_EXIT(bare.dgsmSetMessage(78, named), ::testing::ExitedWithCode(1),
                "Failed break dgsmMsdElement_ != NULL.*message 78 is not in morvo_battle\\.msd");
    DGSMsdRelease(named);
}

TEST_F(TypewriterTest, ShadowIsDrawnFirstAtItsOffset)
{
    Load({{3, {u"Hi"}}});
    DGSMessage* m = Make(3, 2);
    m->dgsmSetShadowColor(2, false);
    m->dgsmSetColor(8, false);
    Frame();
    const auto items = Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "H");
    EXPECT_EQ(items[0].colour, Emu2dTextColour(2));
    EXPECT_EQ(items[0].x, 21);
    EXPECT_EQ(items[0].y, 31);
    EXPECT_EQ(items[1].colour, Emu2dTextColour(8));
    EXPECT_EQ(items[1].x, 20);
    EXPECT_EQ(items[2].x, 21 + Width("H"));
    EXPECT_EQ(items[3].text, "i");
}

TEST_F(TypewriterTest, TagsExpandAsTheyAreReachedAndColourTagsRecolour)
{
    DGSSetWord(1, u"Lyra");
    DGSAddTagHandler([](const char16_t* tag, char16_t* dst, u32 room) {
        if (std::u16string(tag) != u"BIG") return false;
        for (u32 i = 0; i + 1 < room; ++i) dst[i] = u'w';  // as much as it is offered
        return true;
    });
    Load({{4, {u"Hi %SCC1%!%cl3%R%%x"}}, {5, {u"%BIG%."}}});
    DGSMessage* m = Make(4, 1);
    Frames(3);
    EXPECT_EQ(Texts(), "Hi ");
    Frame();
    EXPECT_EQ(Texts(), "Hi L");
    EXPECT_EQ(m->borrowedBuffers(), 1u) << "inside the word's expansion";
    Frames(4);
    EXPECT_EQ(Texts(), "Hi Lyra!");
    EXPECT_EQ(m->borrowedBuffers(), 1u) << "the buffer stays borrowed until the line is redrawn or reset";
    Frames(2);
    EXPECT_EQ(Texts(), "Hi Lyra!R%");
    EXPECT_EQ(m->colour(), 3u);
    EXPECT_EQ(Items()[8].colour, Emu2dTextColour(3));
    Frames(3);
    // "%%x": one sign shown, then the second opens a tag "x" that nobody expands.
    EXPECT_EQ(Texts(), "Hi Lyra!R%");
    EXPECT_EQ(m->stepCounter(), DGSMessage::kNeverAgain);
    EXPECT_EQ(m->borrowedBuffers(), 3u);
    EXPECT_EQ(dgs::GetScratchPool().freeCount(), dgs::kScratchBufferCount - 3);
    m->dgsmResetLine();
    EXPECT_EQ(m->borrowedBuffers(), 0u);
    EXPECT_EQ(dgs::GetScratchPool().freeCount(), dgs::kScratchBufferCount);
    delete m;

    // An expansion is cut to the 48 units a scratch buffer holds.
    Emu2dFreeAllTextItems();
    DGSMessage* big = Make(5, 100);
    Frame();
    EXPECT_EQ(Texts(), std::string(48, 'w') + ".");
    delete big;
}

// A line keeps every buffer its tags borrowed until it is redrawn or reset: 26 tags fit, the
// 27th is the fatal check of a message holding them all.
TEST_F(TypewriterTest, TagBuffersAreHeldUntilTheLineIsRedrawn)
{
    DGSSetWord(0, u"a");
    std::u16string line;
    for (int i = 0; i < 26; ++i) line += u"%SCC0%";
    Load({{6, {line}}, {10, {line + u"%SCC0%"}}});
    DGSMessage* m = Make(6, 10);
    Frames(3);
    EXPECT_EQ(Texts(), std::string(26, 'a'));
    EXPECT_EQ(m->borrowedBuffers(), 26u);
    EXPECT_EQ(m->dgsmGetShownLength(), 26u * 6);
    EXPECT_TRUE(m->dgsmIsLineComplete(false));
    EXPECT_EQ(dgs::GetScratchPool().freeCount(), 0u);
    // A redraw gives them back and borrows again as it draws the line anew.
    m->dgsmSetRunning(true);
    DGSMessageUpdateAll();
    EXPECT_EQ(m->borrowedBuffers(), 26u);
    delete m;
    EXPECT_EQ(dgs::GetScratchPool().freeCount(), dgs::kScratchBufferCount);

    DGSMessage* over = Make(10, 30);
    EXPECT_EXIT(Frame(), ::testing::ExitedWithCode(1), "Failed assertion pointer_ < MaxNumElements");
    delete over;
    // A word that names itself nests until the buffers run out: a fatal stop, not a hang.
    DGSSetWord(1, u"%SCC1%");
    Load({{7, {u"%SCC1%"}}});
    DGSMessage* loop = Make(7);
    EXPECT_EXIT(Frame(), ::testing::ExitedWithCode(1), "Failed assertion");
    delete loop;
}

TEST_F(TypewriterTest, HidingClearsAndShowingRedrawsWhatWasRevealed)
{
    Load({{8, {u"ABCD"}}});
    DGSMessage* m = Make(8, 1);
    m->dgsmSetShadowOffset(3, 2);
    m->dgsmSetShadowColor(2, false);
    Frames(2);
    ASSERT_EQ(Texts(), "AABB");
    m->dgsmSetVisible(false);
    EXPECT_FALSE(m->dgsmIsVisible());
    Frame();
    EXPECT_EQ(Texts(), "") << "hidden: cleared, the step reveals nothing visible";
    m->dgsmSetVisible(true);
    Frame();
    EXPECT_EQ(Texts(), "AABBCCDD") << "redrawn up to the three revealed while hidden, then one more step";
    // The redraw puts the shadow at (+1, +1); the step after it uses the message's (3, 2).
    EXPECT_EQ(Items()[0].x, 21);
    EXPECT_EQ(Items()[0].y, 31);
    EXPECT_EQ(Items()[6].text, "D");
    EXPECT_EQ(Items()[6].x, 23 + Width("ABC"));
    EXPECT_EQ(Items()[6].y, 32);

    m->dgsmSetRunning(false);
    EXPECT_FALSE(m->dgsmIsRunning());
    const u32 counter = m->stepCounter();
    Frames(5);
    EXPECT_EQ(m->stepCounter(), counter) << "a stopped message does not count";
}

TEST_F(TypewriterTest, CentredMessagesStayPutOverRepeatedRedraws)
{
    Load({{9, {u"Wide\nA"}}});
    DGSMessage* m = Make(9, 10);
    m->dgsmSetPosition(128, 30);
    m->dgsmSetOrigin(DGS_ORIGIN_HCENTER | DGS_ORIGIN_LINE_CENTER);
    Frame();
    auto items = Items();
    ASSERT_EQ(items.size(), 5u);
    const s32 w = Width("Wide");
    // The block is centred on x 128 (it moves left by half its width), then each line is
    // moved left by half its own width.
    EXPECT_EQ(items[0].x, 128 - w / 2 - w / 2);
    EXPECT_EQ(items[4].x, 128 - w / 2 - Width("A") / 2);
    EXPECT_EQ(items[4].y, 30 + 16);
    m->dgsmSetRunning(true);  // schedules a redraw
    Frame();
    m->dgsmSetRunning(true);
    Frame();
    items = Items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].x, 128 - w / 2 - w / 2) << "no drift";
    u16 x = 0, y = 0;
    m->dgsmGetPosition(&x, &y);
    EXPECT_EQ(x, 128);

    // A new position clears the old text and redraws it there.
    m->dgsmSetPosition(100, 80);
    Frame();
    items = Items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].x, 100 - w / 2 - w / 2);
    EXPECT_EQ(items[0].y, 80);
    // Hiding clears every centred line, also the parts left of the origin.
    m->dgsmSetVisible(false);
    Frame();
    EXPECT_TRUE(Items().empty());
}

TEST_F(TypewriterTest, ReleaseClearsAndUnlinks)
{
    Load({{10, {u"Bye"}}});
    DGSMessage* a = Make(10, 3);
    DGSMessage* b = Make(10, 3);
    EXPECT_EQ(DGSMessage::dgsllHead(), b);
    EXPECT_EQ(b->dgsllGetNext(), a);
    Frame();
    b->dgsmRelease();
    EXPECT_EQ(DGSMessage::dgsllHead(), a);
    EXPECT_EQ(a->dgsllGetPrevious(), nullptr);
    EXPECT_TRUE(Items().empty()) << "both drew at the same place; the release cleared it";
    a->dgsllUnlink();
    EXPECT_EQ(DGSMessage::dgsllHead(), nullptr);
    a->dgsllLink();
    a->dgsllLink();
    EXPECT_EQ(DGSMessage::dgsllHead(), a);
    EXPECT_EQ(a->dgsllGetNext(), nullptr) << "linked once";
}

}  // namespace
