// The cut-scene voice commands over the two voice channels and the sound bridge: which file
// and channel a voice takes, its volume, the alternating kind, and the wait for channel 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sound/bridge/bridge_test_support.h"
#include "tests/user/script/script_rig.h"
#include "user/egs/voice/egs_voice.h"
#include "user/event/cast/cutscene_control_commands.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"

namespace {

using evt::ContEventRequest;
using evtest::Mark;
using evtest::probeLog;
using orvtool::ScriptAssembler;
using Marks = std::vector<int>;

class CutsceneVoiceTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        const bridgetest::fs::path voices = root / "files" / "SOUND" / "VOICE";
        for (const char* v : {"en_v01.akb", "en_v02.akb", "en_v03_adx.akb", "en_v04_adx.akb"})
            bridgetest::WriteFile(voices / v, soundtest::PcmImage(320000));
        egsVoiceInitialize(0, false);
        ContEventRequest& r = ContEventRequest::instance();
        r.destroyContEventManager();
        r = ContEventRequest();
        manager = r.createContEventManager();
    }
    void TearDown() override
    {
        egsVoiceTerminate();
        ContEventRequest::instance().destroyContEventManager();
        BridgeTest::TearDown();
    }
    template <typename Body>
    void Run(Body body)
    {
        probeLog().marks.clear();
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        a.op(5);
        a.setEntry(0, 1, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
        rig.setup(a.build());
        rig.start(1);
        rig.frame();
    }
    // The playing slot of a voice file, or null.
    static const SndBridgeSlot* Playing(const std::string& name)
    {
        for (int i = 0; i < kSndBridgeSlotCount; ++i) {
            const SndBridgeSlot* s = SndBridgeGetSlot(i);
            if ((s->flags & SND_SLOT_PLAYING) && name == s->name) return s;
        }
        return nullptr;
    }

    evt::ContEventManager* manager = nullptr;
    evtest::ScriptRig rig;
};

TEST_F(CutsceneVoiceTest, AVoiceTakesTheFreeChannelAtItsVolume)
{
    manager->lastVoiceChannel = 0xFF;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartVoice).str("v01.wav");
        Mark(a, 1);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    const SndBridgeSlot* first = Playing("voice/v01.akb");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(egsVoiceIsPlaying(0));
    EXPECT_FALSE(egsVoiceIsPlaying(1));
    EXPECT_EQ(first->volume, 114u);  // 0.9

    // Channel 0 busy: the next goes to channel 1, here at the script's volume (2048 = 0.5).
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartVoiceEx).str("v02.wav").u8v(9).u8v(1).u32v(2048).u16v(10);
        Mark(a, 2);
    });
    EXPECT_EQ(probeLog().marks, Marks{2});
    const SndBridgeSlot* second = Playing("voice/v02.akb");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(egsVoiceIsPlaying(1));
    EXPECT_EQ(second->volume, 63u);
    EXPECT_NE(Playing("voice/v01.akb"), nullptr);
    // The use-volume byte 0 keeps the default.
    Run([](ScriptAssembler& a) { a.op(evt::kOpCeStartVoiceEx).str("v02.wav").u8v(0).u8v(0).u32v(2048).u16v(0); });
    ASSERT_NE(Playing("voice/v02.akb"), nullptr);
    EXPECT_EQ(Playing("voice/v02.akb")->volume, 114u);
}

TEST_F(CutsceneVoiceTest, AlternatingVoicesAvoidTheLastChannelAndKeepSilentWithSoundOff)
{
    manager->lastVoiceChannel = 0xFF;
    Run([](ScriptAssembler& a) { a.op(evt::kOpCeStartVoice).str("v03_adx.wav"); });
    ASSERT_NE(Playing("voice/v03_adx.akb"), nullptr);
    EXPECT_EQ(Playing("voice/v03_adx.akb")->volume, 127u);  // 1.0
    EXPECT_EQ(manager->lastVoiceChannel, 0);
    EXPECT_TRUE(egsVoiceIsPlaying(0));

    // Channel 0 would be taken (it is busy, so 1) — 1 is not the last, so 1.
    Run([](ScriptAssembler& a) { a.op(evt::kOpCeStartVoice).str("v04_adx.wav"); });
    EXPECT_TRUE(egsVoiceIsPlaying(1));
    EXPECT_EQ(manager->lastVoiceChannel, 1);
    // Channel 0 still busy gives 1, the last one: channel 0 is taken over.
    Run([](ScriptAssembler& a) { a.op(evt::kOpCeStartVoice).str("v01.wav"); });
    EXPECT_NE(Playing("voice/v01.akb"), nullptr);
    EXPECT_EQ(Playing("voice/v03_adx.akb"), nullptr);
    EXPECT_NE(Playing("voice/v04_adx.akb"), nullptr);
    // An ordinary voice leaves the last channel as it was.
    EXPECT_EQ(manager->lastVoiceChannel, 1);

    ContEventRequest::instance().soundOff = 1;
    egsVoiceTerminate();
    egsVoiceInitialize(0, false);
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartVoice).str("v03_adx.wav");
        a.op(evt::kOpCeStartVoice).str("v02.wav");
    });
    EXPECT_EQ(Playing("voice/v03_adx.akb"), nullptr);
    EXPECT_NE(Playing("voice/v02.akb"), nullptr);
    ContEventRequest::instance().soundOff = 0;
}

TEST_F(CutsceneVoiceTest, MissingVoicesAndSkipsPlayNothingAndTheWaitFollowsChannelZero)
{
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartVoice).str("v99.wav");
        a.op(evt::kOpCeWaitVoice);
        Mark(a, 1);
    });
    EXPECT_EQ(probeLog().marks, Marks{1});
    EXPECT_FALSE(egsVoiceIsPlaying(0));

    manager->skipRun = 1;
    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartVoice).str("v01.wav");
        Mark(a, 2);
    });
    EXPECT_EQ(probeLog().marks, Marks{2});
    EXPECT_FALSE(egsVoiceIsPlaying(0));
    manager->skipRun = 0;

    Run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartVoice).str("v01.wav");
        a.op(evt::kOpCeWaitVoice);
        Mark(a, 3);
    });
    ASSERT_TRUE(egsVoiceIsPlaying(0));
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{});
    egsVoiceTerminate();
    egsVoiceInitialize(0, false);
    rig.frame();
    EXPECT_EQ(probeLog().marks, Marks{3});
}

}  // namespace
