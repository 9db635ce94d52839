// The sound-effect stop command over the sound bridge: every effect of that archive and index
// stops, fading over the script's frames; others play on.
#include <gtest/gtest.h>

#include <vector>

#include "tests/sound/bridge/bridge_test_support.h"
#include "tests/user/script/script_rig.h"
#include "user/event/cast/sound_commands.h"

namespace {

using orvtool::ScriptAssembler;

class SoundStopCommandTest : public bridgetest::BridgeTest {};

TEST_F(SoundStopCommandTest, EveryEffectOfThatArchiveAndIndexStopsAndOthersPlayOn)
{
    EmuSndHandle first, second, other;
    StartSoundEffect(&first, 1, 5);
    StartSoundEffect(&second, 1, 5);
    StartSoundEffect(&other, 2, 1);
    ASSERT_EQ(PlayingSlots(), 3);

    evtest::ScriptRig rig;
    ScriptAssembler a(3, 1);
    const u32 code = a.here();
    a.op(evt::kOpStopSE).u16v(1).u16v(5).u16v(4);
    evtest::Mark(a, 1);
    a.op(5);
    a.setEntry(0, 1, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
    evtest::probeLog().marks.clear();
    rig.setup(a.build());
    rig.start(1);
    rig.frame();
    EXPECT_EQ(evtest::probeLog().marks, std::vector<int>{1});
    // Fading over four frames: still there now, gone after them.
    EXPECT_EQ(SlotOf(first).fadeFrames, 4u);
    EXPECT_EQ(SlotOf(second).fadeFrames, 4u);
    for (int f = 0; f < 8; ++f) Frame();
    EXPECT_FALSE(EmuSndHandleIsValid(&first));
    EXPECT_FALSE(EmuSndHandleIsValid(&second));
    EXPECT_TRUE(EmuSndHandleIsValid(&other));
    EXPECT_EQ(PlayingSlots(), 1);
}

}  // namespace
