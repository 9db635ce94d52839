// The log console's ring (separator lines, dropping whole lines, oversize pieces) and its
// view (line counting, scrolling with key repeat, the position marker, B showing the game).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/console/dgs_log_console.h"

using dgs::LogConsole;

TEST(LogConsoleRing, PiecesSeparatorsAndIgnoredText)
{
    LogConsole c;
    c.write("first\nsecond\nthird");
    EXPECT_EQ(c.contents(), "first\nsecond\nthird");
    c.write(nullptr);
    c.write("");
    EXPECT_EQ(c.count(), 18u);
    c.clear();
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"--------------------------------\n", "-\n"},  // separator line
        {"==\n", "=\n"},                                // shortest separator
        {"-\n", "-\n"},                                 // too short to count as one
        {"--+\n", "--+\n"},                             // not one repeated character
        {"ab\n", "ab\n"},
        {"***", "***"},                                 // no line feed: kept as is
    };
    for (const Case& k : cases) {
        c.clear();
        c.write(k.text);
        EXPECT_EQ(c.contents(), k.stored) << k.text;
    }
}

TEST(LogConsoleRing, FullRingDropsJustEnoughWholeLines)
{
    LogConsole c;
    // 819 lines of 10 bytes: 8,190 of 8,192 bytes used.
    for (int i = 1; i <= 819; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%09d\n", i);
        c.write(line);
        c.write("");  // ignored
    }
    ASSERT_EQ(c.count(), 8190u);
    c.write("new line!\n");  // needs 10: one old line goes
    EXPECT_EQ(c.count(), 8190u);
    EXPECT_EQ(c.start(), 10u);
    const std::string all = c.contents();
    EXPECT_EQ(all.substr(0, 10), "000000002\n");
    EXPECT_EQ(all.substr(all.size() - 10), "new line!\n");

    // A longer piece drops three lines; the text wraps around the ring's end.
    c.write(std::string(25, 'x').append("-\n").c_str());
    EXPECT_EQ(c.count(), 8190u - 30 + 27);
    EXPECT_EQ(c.contents().substr(0, 10), "000000005\n");
    EXPECT_EQ(c.contents().substr(c.count() - 27), std::string(25, 'x') + "-\n");

    // 8 KB or more in one piece empties the ring and is dropped.
    c.write(std::string(8192, 'y').c_str());
    EXPECT_EQ(c.count(), 0u);
    c.write("after\n");
    EXPECT_EQ(c.contents(), "after\n");
}

TEST(LogConsoleRing, RingWithoutLineFeedsIsDroppedWhole)
{
    LogConsole c;
    c.write(std::string(8000, 'a').c_str());
    c.write(std::string(300, 'b').c_str());
    EXPECT_EQ(c.contents(), std::string(300, 'b'));
}

namespace {

void Fill(LogConsole& c, int lines)
{
    for (int i = 0; i < lines; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "line %d\n", i);
        c.write(line);
    }
}

std::string Pad(const std::string& s) { return s + std::string(32 - s.size(), ' '); }

}  // namespace

TEST(LogConsoleView, ShowsTheLastLinesWithAMarker)
{
    LogConsole c;
    Fill(c, 28);
    c.write(std::string(39, 'L').append("M\n").c_str());  // a 40-character line takes two rows
    GX_SetSubBrightness(-7);
    GX_SetSubVisiblePlanes(0x1F);
    c.show();
    EXPECT_EQ(GX_GetSubBrightness(), 0);
    EXPECT_EQ(c.totalLines(), 30u);
    EXPECT_EQ(c.topLine(), 6u);
    EXPECT_EQ(c.row(0), Pad("line 6").substr(0, 21) + "[0006/0006]");
    EXPECT_EQ(c.row(21), Pad("line 27"));
    EXPECT_EQ(c.row(22), std::string(32, 'L'));
    EXPECT_EQ(c.row(23), Pad(std::string(7, 'L') + "M"));
    // Successive lines alternate colour banks.
    EXPECT_NE(c.map()[1 * 32] & 0xF000, c.map()[2 * 32] & 0xF000);
    EXPECT_EQ(c.map()[1 * 32] & 0xF000, c.map()[3 * 32] & 0xF000);

    // Text is ignored while shown.
    c.write("late\n");
    EXPECT_EQ(c.contents().find("late"), std::string::npos);
}

TEST(LogConsoleView, ScrollingRepeatsAfterEightFramesAndStopsAtTheEnds)
{
    LogConsole c;
    Fill(c, 40);
    c.show();
    ASSERT_EQ(c.topLine(), 16u);
    c.frame(LogConsole::kKeyUp);  // new press acts at once
    EXPECT_EQ(c.topLine(), 15u);
    for (int i = 0; i < 7; ++i) c.frame(LogConsole::kKeyUp);  // held: no repeat yet
    EXPECT_EQ(c.topLine(), 15u);
    c.frame(LogConsole::kKeyUp);  // ninth frame held: repeats every frame from here
    EXPECT_EQ(c.topLine(), 14u);
    for (int i = 0; i < 20; ++i) c.frame(LogConsole::kKeyUp);
    EXPECT_EQ(c.topLine(), 0u);
    EXPECT_EQ(c.row(0), Pad("line 0"));  // no marker at the top
    c.frame(0);
    c.frame(LogConsole::kKeyDown);
    EXPECT_EQ(c.topLine(), 1u);
    EXPECT_EQ(c.row(0).substr(21), "[0001/0016]");
    for (int i = 0; i < 40; ++i) c.frame(LogConsole::kKeyDown);
    EXPECT_EQ(c.topLine(), 16u);
}

TEST(LogConsoleView, HoldingBShowsTheGameScreen)
{
    LogConsole c;
    Fill(c, 3);
    GX_SetSubBrightness(-5);
    GX_SetSubVisiblePlanes(0x16);
    c.show();
    EXPECT_EQ(c.totalLines(), 3u);
    EXPECT_EQ(c.topLine(), 0u);
    EXPECT_TRUE(c.consoleVisible());
    c.frame(LogConsole::kKeyB);
    EXPECT_FALSE(c.consoleVisible());
    EXPECT_EQ(GX_GetSubBrightness(), -5);
    EXPECT_EQ(GX_GetSubVisiblePlanes(), 0x16u);
    c.frame(LogConsole::kKeyB);
    EXPECT_FALSE(c.consoleVisible());
    c.frame(0);
    EXPECT_TRUE(c.consoleVisible());
    EXPECT_EQ(GX_GetSubBrightness(), 0);
}

namespace {

std::vector<std::string> g_previous;
void PreviousHook(const char* text) { g_previous.push_back(text); }

}  // namespace

TEST(LogConsoleInstall, PrintHookAppendsThenCallsThePreviousHook)
{
    DGSSetPrintHook(PreviousHook);
    DGSLogConsoleWrite("before install\n");
    DGSLogConsoleInstall();
    EXPECT_EQ(dgs::LogConsoleInstance().count(), 0u);  // emptied
    EXPECT_EQ(DGSGetFatalStopHook(), &DGSLogConsoleMain);
    DGSLogConsoleInstall();  // twice: the previous hook stays the game's
    DGSGetPrintHook()("hello\n");
    EXPECT_EQ(dgs::LogConsoleInstance().contents(), "hello\n");
    EXPECT_EQ(g_previous, std::vector<std::string>{"hello\n"});
    DGSSetPrintHook(nullptr);
    DGSSetFatalStopHook(nullptr);
}
