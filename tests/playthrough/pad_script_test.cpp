// Pad scripts: the held buttons of every frame, and the mistakes that stop a script.
#include "tests/support/playthrough/pad_script.h"

#include <gtest/gtest.h>

#include "platform/frame/input.h"
#include "tests/support/temp_dir.h"

namespace {

using playthrough::PadScript;

TEST(PadScript, HoldsEachLinesButtonsUntilTheNextLine)
{
    PadScript script;
    std::string error;
    // The text mixes in a comment line, a blank line, a trailing comment and a double space, none
    // of which may disturb the four frame lines.
    ASSERT_TRUE(script.parse("# start-up\n"
                             "\n"
                             "3 A  START   # two buttons\n"
                             "5\n"
                             "9 L R START SELECT\n"
                             "10 UP DOWN LEFT RIGHT B X Y DEBUG\n",
                             &error))
        << error;
    using namespace frame;
    // Frames 2 and 4 have no line of their own: 2 comes before the first line, so nothing is held,
    // while 4 still holds what line "3" set. The bare "5" releases everything, and the last line's
    // buttons stay held however late the frame, here 1000000.
    const struct {
        u64 frame;
        u32 held;
    } cases[] = {
        {0, 0},
        {2, 0},
        {3, kPadA | kPadStart},
        {4, kPadA | kPadStart},
        {5, 0},
        {9, kPadL | kPadR | kPadStart | kPadSelect},
        {10, kPadUp | kPadDown | kPadLeft | kPadRight | kPadB | kPadX | kPadY | kPadDebug},
        {1000000, kPadUp | kPadDown | kPadLeft | kPadRight | kPadB | kPadX | kPadY | kPadDebug},
    };
    for (const auto& c : cases) EXPECT_EQ(script.heldAt(c.frame), c.held) << "frame " << c.frame;
    EXPECT_EQ(script.changes().size(), 4u);
}

TEST(PadScript, MistakesNameTheirLineAndLeaveTheScriptEmpty)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 A\nA 2\n", "pad script line 2: 'A' is not a frame number"},
        {"12x B\n", "pad script line 1: '12x' is not a frame number"},
        {"-1 B\n", "pad script line 1: '-1' is not a frame number"},
        {"4 A\n\n4 B\n", "pad script line 3: frame 4 does not come after frame 4"},
        {"7 A\n6 B\n", "pad script line 2: frame 6 does not come after frame 7"},
        {"1 A JUMP\n", "pad script line 1: unknown button 'JUMP'"},
        {"1 a\n", "pad script line 1: unknown button 'a'"},
    };
    for (const auto& c : cases) {
        PadScript script;
        // A good script goes in first, so the checks below show that a failed parse also drops
        // what was held before: if "0 A" survived, frame 100 would still hold A.
        ASSERT_TRUE(script.parse("0 A\n"));
        std::string error;
        EXPECT_FALSE(script.parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(script.changes().empty()) << c.text;
        EXPECT_EQ(script.heldAt(100), 0u) << c.text;
    }
}

TEST(PadScript, LoadsAFileAndNamesAMissingOne)
{
    TempDir dir;
    dir.write("play.pad", "2 R\n");
    PadScript script;
    std::string error;
    ASSERT_TRUE(script.load(dir / "play.pad", &error)) << error;
    EXPECT_EQ(script.heldAt(2), frame::kPadR);
    // The same object is loaded again, so frame 2 going from R to nothing shows that a failed load
    // clears the earlier script.
    EXPECT_FALSE(script.load(dir / "missing.pad", &error));
    EXPECT_EQ(error, "cannot read the pad script " + (dir / "missing.pad"));
    EXPECT_EQ(script.heldAt(2), 0u);
}

}  // namespace
