// The escape switches frame by frame: R latches and unlatches, L with R holds, and a latch
// turns into a hold that ends with the keys.
#include <gtest/gtest.h>

#include <vector>

#include "user/battle/hud/touch/escape_keys.h"

namespace {

// Plays key states into one EscapeKeys, a frame at a time, and compares the latch, the hold and
// their combined answer after each update. Rows depend on the ones before them, because the keys
// object carries its state through a script.
struct Step {
    bool rTrigger, l, r;
    u32 toggle, hold;
};

void RunSteps(const char* name, const std::vector<Step>& steps)
{
    btl::EscapeKeys keys;
    int frame = 0;
    for (const Step& s : steps) {
        keys.update(s.rTrigger, s.l, s.r);
        EXPECT_EQ(keys.toggle, s.toggle) << name << " frame " << frame;
        EXPECT_EQ(keys.hold, s.hold) << name << " frame " << frame;
        // Either state alone counts as held, so the answer must not change when a latch turns into
        // a hold.
        EXPECT_EQ(keys.isHeld(), s.toggle || s.hold) << name << " frame " << frame;
        ++frame;
    }
}

TEST(EscapeKeysTest, LatchAndHoldRules)
{
    RunSteps("R latches, a second R unlatches",
        {{true, false, true, 1, 0}, {false, false, false, 1, 0}, {true, false, true, 0, 0}, {false, false, false, 0, 0}});
    RunSteps("L and R held hold the escape, releasing either ends it",
        {{false, true, false, 0, 0}, {false, true, true, 0, 1}, {false, true, true, 0, 1}, {false, false, true, 0, 0}});
    // Once converted, the latch is gone: letting go in the last row gives 0 and 0, not a return to
    // the latch.
    RunSteps("a latched escape becomes a held one and ends with the keys",
        {{true, false, true, 1, 0},
         {false, false, false, 1, 0},
         {false, true, true, 0, 1},
         {false, true, true, 0, 1},
         {false, false, false, 0, 0}});
    // Latch and conversion happen within one update, so toggle never shows as 1.
    RunSteps("R pressed onto a held L latches and holds at once",
        {{false, true, false, 0, 0}, {true, true, true, 0, 1}, {false, true, true, 0, 1}, {false, true, false, 0, 0}});
}

}  // namespace
