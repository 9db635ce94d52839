// The ending's page file checks and its page machine: page order, step timing, blending and
// the placement of each row layout.
#include <gtest/gtest.h>

#include "tests/user/world/misc/ending_test_screens.h"
#include "tools/wayfowl/wayfowl_writer.h"
#include "user/world/misc/ending_page_file.h"
#include "user/world/misc/ending_player.h"

using endingtest::DrawnText;
using endingtest::RecordingScreens;
using orvtool::EndingPageDesc;
using world::EndingFileError;
using world::EndingPageFile;
using world::EndingPlayer;

namespace {

// A minimal page the parser accepts: wait and show may be 0, but a fade of 0 frames is refused.
// The screens value is a bit mask: 1 for the upper screen (index 0), 2 for the lower (index 1), 3
// for both. The rows stay empty until a test fills them.
EndingPageDesc quietPage(u16 screens = 1)
{
    EndingPageDesc p;
    p.screens = screens;
    p.waitFrames = 0;
    p.showFrames = 0;
    p.fadeInFrames = 1;
    p.fadeOutFrames = 1;
    return p;
}

// Writes the pages to bytes, parses them and starts the machine on the result. The machine is
// given pointers to file and screens, so these members must live as long as it does, and a copy of
// the struct would not have a machine of its own to run.
struct Player {
    explicit Player(const std::vector<EndingPageDesc>& pages) : bytes(orvtool::WriteEndingPageFile(pages))
    {
        // A fatal googletest assertion cannot be used in a constructor, so a parse failure is only
        // recorded here and the machine is begun anyway.
        EXPECT_EQ(file.parse(ByteSpan(bytes.data(), bytes.size())), EndingFileError::kNone);
        player.begin(&file, &screens);
    }
    // Updates until the machine reaches the step (at most limit updates); the count run.
    int runUntil(EndingPlayer::Step step, int limit = 1000)
    {
        for (int i = 1; i <= limit; ++i) {
            player.update();
            if (player.step() == step) return i;
        }
        return -1;
    }
    std::vector<u8> bytes;
    EndingPageFile file;
    RecordingScreens screens;
    EndingPlayer player;
};

}  // namespace

TEST(EndingPageFileTest, RefusesFilesTheMachineCannotPlay)
{
    struct Case {
        const char* name;
        void (*spoil)(EndingPageDesc&);
        EndingFileError expected;
    };
    // The layout 3 case spoils a row without lines, on the lower screen of a page that shows only
    // the upper one. It is still refused, so the check also covers rows that would not be drawn.
    const Case cases[] = {
        {"sound", [](EndingPageDesc&) {}, EndingFileError::kNone},
        {"magic", [](EndingPageDesc& p) { p.magic[3] = '3'; }, EndingFileError::kBadMagic},
        {"fade in 0", [](EndingPageDesc& p) { p.fadeInFrames = 0; }, EndingFileError::kBadFrames},
        {"fade out 0", [](EndingPageDesc& p) { p.fadeOutFrames = 0; }, EndingFileError::kBadFrames},
        {"negative wait", [](EndingPageDesc& p) { p.waitFrames = -1; }, EndingFileError::kBadFrames},
        {"negative show", [](EndingPageDesc& p) { p.showFrames = -2; }, EndingFileError::kBadFrames},
        {"layout 3", [](EndingPageDesc& p) { p.rows[1][10].layout = 3; }, EndingFileError::kBadRow},
        {"four lines", [](EndingPageDesc& p) { p.rows[0][0].lineCount = 4; }, EndingFileError::kBadRow},
        {"line without colour",
         [](EndingPageDesc& p) {
             p.rows[0][2] = {2, 2, 8, 0, {{{501, 1}, {502, 0}, {}}}};
         },
         EndingFileError::kBadRow},
        {"line without message",
         [](EndingPageDesc& p) {
             p.rows[1][4] = {1, 0, 8, 0, {{{0, 3}, {}, {}}}};
         },
         EndingFileError::kBadRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault goes into the second page, behind a sound one, so the check has to go past the
        // first. A refused file then reports 0 pages, not the one good page.
        EndingPageDesc second = quietPage();
        c.spoil(second);
        std::vector<u8> bytes = orvtool::WriteEndingPageFile({quietPage(), second});
        EndingPageFile file;
        EXPECT_EQ(file.parse(ByteSpan(bytes.data(), bytes.size())), c.expected);
        EXPECT_EQ(file.pageCount(), c.expected == EndingFileError::kNone ? 2u : 0u);
    }
}

TEST(EndingPageFileTest, CountIsCheckedAgainstTheBytesHeld)
{
    std::vector<u8> bytes = orvtool::WriteEndingPageFile({quietPage(), quietPage()});
    EndingPageFile file;
    // Three bytes cannot hold the four-byte page count.
    EXPECT_EQ(file.parse(ByteSpan(bytes.data(), 3)), EndingFileError::kEmpty);
    EXPECT_EQ(file.parse(ByteSpan(bytes.data(), bytes.size() - 1)), EndingFileError::kPagesPastEnd);
    // Byte 3 is the top byte of the little-endian count, which becomes 0x40000002. Multiplied by a
    // page size in 32 bits, such a count can wrap to a small total, yet it must still be refused.
    bytes[3] = 0x40;  // a count near 2^30 pages
    EXPECT_EQ(file.parse(ByteSpan(bytes.data(), bytes.size())), EndingFileError::kPagesPastEnd);
    bytes[3] = 0;
    bytes.push_back(0xEE);  // trailing bytes past the last page are not read
    EXPECT_EQ(file.parse(ByteSpan(bytes.data(), bytes.size())), EndingFileError::kNone);
    world::EndingPage page;
    EXPECT_TRUE(file.page(1, &page));
    EXPECT_FALSE(file.page(2, &page));
}

TEST(EndingPageFileTest, FieldsReadAtTheirOffsets)
{
    EndingPageDesc d = quietPage(3);
    d.waitFrames = 7;
    d.showFrames = 90;
    d.fadeInFrames = 11;
    d.fadeOutFrames = 13;
    // Message 70001 does not fit in 16 bits and the offset -5 needs a signed read, so a field read
    // too narrow or unsigned would show.
    d.rows[1][9] = {3, 2, 21, -5, {{{70001, 4}, {70002, 5}, {70003, 6}}}};
    std::vector<u8> bytes = orvtool::WriteEndingPageFile({d});
    EndingPageFile file;
    ASSERT_EQ(file.parse(ByteSpan(bytes.data(), bytes.size())), EndingFileError::kNone);
    world::EndingPage p;
    ASSERT_TRUE(file.page(0, &p));
    EXPECT_EQ(p.screens, 3);
    EXPECT_EQ(p.waitFrames, 7);
    EXPECT_EQ(p.showFrames, 90);
    EXPECT_EQ(p.fadeInFrames, 11);
    EXPECT_EQ(p.fadeOutFrames, 13);
    const world::EndingRow& r = p.rows[1][9];
    EXPECT_EQ(r.lineCount, 3);
    EXPECT_EQ(r.layout, 2);
    EXPECT_EQ(r.height, 21);
    EXPECT_EQ(r.xOffset, -5);
    EXPECT_EQ(r.message[0], 70001u);
    EXPECT_EQ(r.message[2], 70003u);
    EXPECT_EQ(r.colour[1], 5);
    EXPECT_EQ(r.colour[2], 6);
    EXPECT_EQ(p.rows[0][9].lineCount, 0);
}

TEST(EndingPlayerTest, FortyPagesSkipPageThirtySeven)
{
    Player p(std::vector<EndingPageDesc>(40, quietPage()));
    std::vector<u32> started;
    // The limit ends the test if the machine never finishes. A page passes through kWaitEntry
    // once, right after its start step, so recording that step lists the pages in play order.
    for (int i = 0; i < 100000 && !p.player.update(); ++i) {
        if (p.player.step() == EndingPlayer::Step::kWaitEntry) started.push_back(p.player.page());
    }
    std::vector<u32> expected;
    for (u32 i = 0; i < 40; ++i) {
        if (i != 37) expected.push_back(i);
    }
    EXPECT_EQ(started, expected);
    EXPECT_EQ(p.player.end(), 0u);
}

TEST(EndingPlayerTest, WaitZeroFadesInOnTheFourthUpdate)
{
    EndingPageDesc d = quietPage(2);
    d.fadeInFrames = 4;
    Player p({d});
    // One update each for the start, the wait entry, the wait step at counter 0 and the fade-in
    // entry makes 4.
    EXPECT_EQ(p.runUntil(EndingPlayer::Step::kFadeIn), 4);
    // The recorder notes a fade as 1000 * screen + frames, so 1004 is screen 1 over 4 frames.
    EXPECT_EQ(p.screens.fadeIns, (std::vector<u32>{1004}));
    EXPECT_EQ(p.screens.blacks, (std::vector<u32>{1}));
}

TEST(EndingPlayerTest, WaitCountsItsFrames)
{
    EndingPageDesc d = quietPage(1);
    d.waitFrames = 5;
    Player p({d});
    // start, wait entry, then six wait steps (counter 0..5).
    EXPECT_EQ(p.runUntil(EndingPlayer::Step::kFadeInEntry), 8);
}

TEST(EndingPlayerTest, LowerScreenBlendFollowsTheFades)
{
    EndingPageDesc lower = quietPage(2);
    // Over 3 frames the blend rises by 16 / 3 a frame, rounded up: 5.33 gives 6 and 10.67 gives
    // 11. The 4 fade-out frames divide 16 evenly.
    lower.fadeInFrames = 3;
    lower.fadeOutFrames = 4;
    Player p({lower});
    while (!p.player.update()) {}
    // begin 0; fade in counters 0..3; 16 at its end; fade out counters 0..4; 0 at its end.
    EXPECT_EQ(p.screens.blends, (std::vector<s32>{0, 0, 6, 11, 16, 16, 16, 12, 8, 4, 0, 0}));
    EXPECT_EQ(p.screens.fadeOuts, (std::vector<u32>{1004}));
}

TEST(EndingPlayerTest, UpperScreenKeepsTheBlendAtSixteen)
{
    EndingPageDesc both = quietPage(1);
    both.fadeInFrames = 2;
    both.fadeOutFrames = 2;
    Player p({both});
    while (!p.player.update()) {}
    // The seven values of 16 are fade-in counters 0..2, the end of the fade in and fade-out
    // counters 0..2.
    EXPECT_EQ(p.screens.blends, (std::vector<s32>{0, 16, 16, 16, 16, 16, 16, 16, 0}));
    EXPECT_EQ(p.screens.fadeIns, (std::vector<u32>{2}));
}

TEST(EndingPlayerTest, RowsPlacedByLayout)
{
    struct Case {
        const char* name;
        u16 screens;
        orvtool::EndingRowDesc row;
        // On the upper screen alone, spread lines divide 480 evenly: three lie at 120, 240 and
        // 360, plus the row's offset of 5.
        std::vector<DrawnText> expected;  // screen 0 unless the case flags only screen 1
    };
    // Height 10: row 0 lies at y = 64 + 14 = 78. Message 602 expands to 10 characters.
    const Case cases[] = {
        {"spread, upper only", 1, {3, 0, 10, 5, {{{601, 1}, {602, 2}, {603, 3}}}},
         {{0, 601, 1, 0x90, 125, 78}, {0, 602, 2, 0x90, 245, 78}, {0, 603, 3, 0x90, 365, 78}}},
        {"spread, lower only", 2, {1, 0, 10, 0, {{{611, 4}, {}, {}}}}, {{1, 611, 4, 0x90, 150, 78}}},
        {"centred with sides", 1, {3, 1, 10, 7, {{{604, 1}, {602, 2}, {605, 3}}}},
         {{0, 602, 2, 0x90, 135, 78}, {0, 604, 1, 0xA0, 83, 78}, {0, 605, 3, 0x88, 187, 78}}},
        {"centred, one line", 1, {1, 1, 10, 0, {{{606, 5}, {}, {}}}}, {{0, 606, 5, 0x90, 128, 78}}},
        {"split", 1, {2, 2, 10, -8, {{{607, 1}, {608, 2}, {}}}},
         {{0, 607, 1, 0xA0, 114, 78}, {0, 608, 2, 0x88, 126, 78}}},
        {"split, three lines", 1, {3, 2, 10, 0, {{{607, 1}, {608, 2}, {609, 3}}}},
         {{0, 607, 1, 0xA0, 122, 78}, {0, 608, 2, 0x88, 134, 78}, {0, 608, 2, 0xA0, 158, 78}}},
        {"split, one line spreads", 1, {1, 2, 10, 0, {{{610, 6}, {}, {}}}}, {{0, 610, 6, 0x90, 240, 78}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingPageDesc d = quietPage(c.screens);
        d.rows[c.screens == 2 ? 1 : 0][0] = c.row;
        Player p({d});
        // The centred layout depends on these lengths: with message 602 at 10 characters, the side
        // texts lie 52 to either side of it, at 135 - 52 = 83 and 135 + 52 = 187.
        p.screens.lengths = {{602, 10}, {607, 3}, {608, 5}};
        p.runUntil(EndingPlayer::Step::kFadeIn);  // the fade-in entry draws the page once
        EXPECT_EQ(p.screens.texts, c.expected);
    }
}

TEST(EndingPlayerTest, TwoScreensSpreadOverTheirHalves)
{
    EndingPageDesc d = quietPage(3);
    d.rows[0][0] = {1, 0, 0, 0, {{{621, 1}, {}, {}}}};
    d.rows[1][0] = {1, 0, 0, 0, {{{622, 2}, {}, {}}}};
    Player p({d});
    p.runUntil(EndingPlayer::Step::kFadeIn);
    // With both screens shown, their single lines lie at 150 and 330, where the upper screen alone
    // would put one at 240.
    EXPECT_EQ(p.screens.texts, (std::vector<DrawnText>{{0, 621, 1, 0x90, 150, 68}, {1, 622, 2, 0x90, 330, 68}}));
}

TEST(EndingPlayerTest, RowsPastTheBottomAreNotDrawn)
{
    EndingPageDesc d = quietPage(1);
    // The first row lies at 64 + height + 4 and each later one height + 8 further down: 64 + 44 =
    // 108, then steps of 48.
    for (int r = 0; r < 11; ++r) d.rows[0][r] = {1, 0, 40, 0, {{{static_cast<u32>(700 + r), 1}, {}, {}}}};
    Player p({d});
    p.runUntil(EndingPlayer::Step::kFadeIn);
    // y: 108, 156, 204, 252, 300, then 348 > 319 stops the rows.
    ASSERT_EQ(p.screens.texts.size(), 5u);
    EXPECT_EQ(p.screens.texts.back().message, 704u);
    EXPECT_EQ(p.screens.texts.back().y, 300);
}

TEST(EndingPlayerTest, StartPageAndResume)
{
    Player done(std::vector<EndingPageDesc>(3, quietPage()));
    // Page 3 is one past the last, so the first update already reports the end.
    done.player.setPage(3);
    EXPECT_TRUE(done.player.update());
    EXPECT_EQ(done.player.end(), 0u);

    EndingPageDesc lower = quietPage(2);
    Player resumed({quietPage(1), quietPage(1), lower, quietPage(1)});
    resumed.player.setPage(2);
    resumed.player.update();  // start page 2 clears the previous page's (upper) text
    EXPECT_EQ(resumed.screens.clears, (std::vector<u32>{0}));
    EXPECT_EQ(resumed.screens.blacks, (std::vector<u32>{1}));
    // Ended midway, end() returns the page it was on; after the last page it returns 0, as above.
    EXPECT_EQ(resumed.player.end(), 2u);
    EXPECT_EQ(resumed.screens.blendResets, 1);
}
