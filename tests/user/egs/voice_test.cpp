// The two voice channels: a channel is idle or playing, never both, and numbers other than
// 0 and 1 name no channel.
#include <gtest/gtest.h>

#include "sound/bridge/snd_bridge.h"
#include "user/egs/voice/egs_voice.h"

namespace {

void ExpectExclusive(const char* when)
{
    for (int channel : {-1, 0, 1, 2}) {
        EXPECT_NE(egsVoiceIsIdle(channel), egsVoiceIsPlaying(channel)) << when << " channel " << channel;
    }
}

TEST(EgsVoiceTest, IdleAndPlayingAreNeverBothTrue)
{
    SndBridgeInitialize();
    ExpectExclusive("before set-up");
    egsVoiceInitialize(0, true);
    EXPECT_TRUE(egsVoiceDeferred());
    ExpectExclusive("after set-up");
    EXPECT_TRUE(egsVoiceIsIdle(0));
    EXPECT_TRUE(egsVoiceIsIdle(1));
    egsVoiceStart("missing_voice", 1);
    ExpectExclusive("after a start");
    EXPECT_TRUE(egsVoiceIsIdle(0));
    egsVoiceStart("missing_voice", 5);  // no such channel: nothing happens
    egsVoiceSetVolume(7, 0.5f);
    egsVoicePause(-1, true);
    EXPECT_FALSE(egsVoiceIsPlaying(5));
    egsVoiceTerminate();
    ExpectExclusive("after the end");
    EXPECT_TRUE(egsVoiceIsIdle(1));
    SndBridgeTerminate();
}

}  // namespace
