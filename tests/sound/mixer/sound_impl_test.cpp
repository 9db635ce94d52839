/*
 * Drives OnMemorySound alone, with a fake starter and a fake voice in place of real playback. Play
 * asks the starter for a voice; the starter attaches it and sets the sound's state, and from then
 * on the sound passes volume, pitch, pan, pause and stop on to that voice. Update takes its
 * milliseconds as an argument, so fades and played time move by exact steps without a clock. The
 * tests read the results from the sound's state, the values and calls the voice recorded, and the
 * captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/file/akb.h"
#include "sound/mixer/sound_impl.h"
#include "sound/system/voice.h"
#include "tests/sound/file/sound_log_capture.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;

namespace {

// A voice that records what the sound asks of it.
class FakeVoice : public Voice {
public:
    explicit FakeVoice(SoundImpl* owner) : Voice(owner, nullptr, 0) {}
    s8 Initialize(bool, u32) override { return 0; }
    s8 Start() override
    {
        calls.push_back("start");
        return 0;
    }
    void Stop() override
    {
        calls.push_back("stop");
        // Only marks the voice as done; the sound learns of it by asking IsFinished in a later
        // Update.
        finished = true;
    }
    void SetVolume(f32 v) override { volume = v; }
    void SetFrequencyRatio(f32 r) override { ratio = r; }
    void SetPan(f32 p) override { pan = p; }
    void Pause() override { calls.push_back("pause"); }
    void Resume() override { calls.push_back("resume"); }
    void Update(u32) override {}
    bool IsFinished() const override { return finished; }

    std::vector<std::string> calls;
    // Starting values that the tests' sounds do not send, so a parameter that was not passed on
    // shows up.
    f32 volume = -1.0f, ratio = -1.0f, pan = -9.0f;
    bool finished = false;
};

// Starts every sound with a fake voice.
class FakeStarter : public IVoiceStarter {
public:
    // The starter, not the sound, sets the state here. A refusal still returns 0 but leaves the
    // sound finished with no voice. On success the voice is attached before the state becomes
    // playing, and a sound already paused gets its new voice paused at once.
    s8 StartVoice(SoundImpl& s) override
    {
        ++starts;
        if (refuse) {
            s.SetState(SOUND_FINISHED);
            return 0;
        }
        // The starter keeps only a plain pointer and does not free the voice. Another start
        // overwrites it, so it names the latest voice.
        voice = new FakeVoice(&s);
        s.AttachVoice(voice);
        s.SetState(SOUND_PLAYING);
        if (s.PauseState() == SOUND_PAUSED) voice->Pause();
        return 0;
    }
    int starts = 0;
    bool refuse = false;
    FakeVoice* voice = nullptr;
};

// The order of the members matters: image and starter are declared before sound and so outlive it,
// since the sound holds pointers to both.
class SoundImplTest : public testing::Test {
protected:
    void SetUp() override
    {
        akbtool::AkbSound s;
        s.version = 1;
        s.volume = 0.5f;
        s.priority = 6;
        s.material.payload.assign(64, 0);
        s.material.sampleCount = 32;
        image = akbtool::WriteAkb(s);
        // Setup receives a bare pointer with no size, so the image is checked here first.
        ASSERT_NE(AkbCheckImage(image.data(), static_cast<u32>(image.size())), nullptr);
        sound.Setup(0x00070003, image.data());
    }

    // A fade of 0 brings the play/stop fade to 1 at once, so the voice starts at the header volume
    // of 0.5.
    void PlayNow()
    {
        ASSERT_EQ(sound.Play(0, 0), 0);
        ASSERT_EQ(sound.State(), SOUND_PLAYING);
    }

    akbtool::Bytes image;
    FakeStarter starter;
    OnMemorySound sound{&starter};
    SoundLogCapture log;
};

}  // namespace

TEST_F(SoundImplTest, InitialValuesAndSetup)
{
    EXPECT_EQ(sound.Id(), 0x00070003u);
    EXPECT_EQ(sound.State(), SOUND_READY);
    EXPECT_EQ(sound.Kind(), 0u);
    EXPECT_TRUE(sound.IsReady());
    // The same address, not equal bytes: the sound reads the header in place.
    EXPECT_EQ(sound.GetHeader(), image.data());
    EXPECT_EQ(sound.GetPriority(), 6);
    EXPECT_FLOAT_EQ(sound.PlayStopFade().Value(), 0.0f);
    EXPECT_FLOAT_EQ(sound.PauseFade().Value(), 1.0f);
    EXPECT_FLOAT_EQ(sound.PanFade().Value(), 0.0f);
    // Play/stop fade 0 until played: the effective volume starts at 0.
    EXPECT_FLOAT_EQ(sound.GetEffectiveVolume(), 0.0f);
}

TEST_F(SoundImplTest, PlayStartsTheVoiceOnceAndReportsRepeats)
{
    // Played time counts from the start offset, so it reads 250 before any Update.
    ASSERT_EQ(sound.Play(0, 250), 0);
    EXPECT_EQ(starter.starts, 1);
    EXPECT_EQ(sound.StartOffsetMs(), 250u);
    EXPECT_EQ(sound.PlayedMs(), 250u);
    EXPECT_FLOAT_EQ(sound.GetEffectiveVolume(), 0.5f);  // header volume
    // A repeated Play succeeds but only logs. The 458755 in the message is the id 0x00070003 in
    // decimal.
    EXPECT_EQ(sound.Play(0, 0), 0);
    EXPECT_TRUE(log.has("Play sound is already playing[458755]"));
    EXPECT_EQ(starter.starts, 1);

    // Without Setup the sound is not ready and its id is still 0, as the warning shows.
    OnMemorySound notReady(&starter);
    EXPECT_EQ(notReady.Play(0, 0), -1);
    EXPECT_TRUE(log.has("[warn]Play sound is not ready[0]"));
}

TEST_F(SoundImplTest, PlayWaitsWhileHeldAndStartsOnUpdate)
{
    // The hold is static, shared by the class, so it must be lifted again before the test ends or
    // later tests would wait too.
    OnMemorySound::SetHold(true);
    ASSERT_EQ(sound.Play(0, 0), 0);
    EXPECT_EQ(sound.State(), SOUND_PLAY_WAITING);
    sound.Update(16);
    EXPECT_EQ(sound.PlayedMs(), 0u);  // no time passes while waiting
    OnMemorySound::SetHold(false);
    sound.Update(16);
    EXPECT_EQ(sound.State(), SOUND_PLAYING);
    EXPECT_EQ(starter.starts, 1);
}

TEST_F(SoundImplTest, StopBeforeStartFinishesWithoutAVoice)
{
    // With nothing playing there is nothing to fade: the 500 ms are ignored and the sound is
    // finished without an Update.
    ASSERT_EQ(sound.Stop(500), 0);
    EXPECT_EQ(sound.State(), SOUND_FINISHED);
    EXPECT_EQ(sound.GetVoice(), nullptr);
    EXPECT_EQ(starter.starts, 0);
    EXPECT_EQ(sound.Destroy(), 0);
}

TEST_F(SoundImplTest, StopWithFadeRampsThenStopsTheVoice)
{
    PlayNow();
    sound.Stop(100);
    EXPECT_EQ(sound.State(), SOUND_FINISH_WAITING);
    EXPECT_TRUE(starter.voice->calls.empty());
    sound.Update(50);
    EXPECT_NEAR(starter.voice->volume, 0.25f, 1e-6);  // half-way down from 0.5
    // The fade reaches its end at 100 ms and the voice is stopped in this same Update, but the
    // sound becomes finished only in the next one, when it finds the voice done.
    sound.Update(50);
    EXPECT_EQ(starter.voice->calls, std::vector<std::string>{"stop"});
    sound.Update(16);
    EXPECT_EQ(sound.State(), SOUND_FINISHED);
    // A playing sound cannot be destroyed; a finished one can.
    SoundImpl* other = new OnMemorySound(&starter);
    static_cast<OnMemorySound*>(other)->Setup(9, image.data());
    // This start makes starter.voice point to the second sound's voice, so the checks on the first
    // one have to come before it.
    other->Play(0, 0);
    EXPECT_EQ(other->Destroy(), -1);
    EXPECT_TRUE(log.has("[warn]sound can't destroy!! [id:9][state:3]"));
    delete other;
    EXPECT_EQ(sound.Destroy(), 0);
    EXPECT_EQ(sound.GetVoice(), nullptr);
}

TEST_F(SoundImplTest, StopWithFadeOnAPausedSoundStopsAtOnce)
{
    PlayNow();
    sound.Pause(0);
    EXPECT_EQ(sound.PauseState(), SOUND_PAUSED);
    // No Update follows, so the stop must reach the voice inside this call despite the 1000 ms
    // fade.
    sound.Stop(1000);
    EXPECT_EQ(starter.voice->calls, (std::vector<std::string>{"pause", "stop"}));
}

TEST_F(SoundImplTest, PauseNestingAndResume)
{
    PlayNow();
    sound.Pause(0);
    // Pauses are counted. Two need two resumes, the voice hears only the first pause and the last
    // resume, and a surplus resume leaves the count at 0.
    sound.Pause(0);
    EXPECT_EQ(sound.PauseCount(), 2);
    sound.Resume(0);
    EXPECT_EQ(sound.PauseState(), SOUND_PAUSED);  // still paused
    sound.Resume(0);
    EXPECT_EQ(sound.PauseState(), SOUND_RUNNING);
    sound.Resume(0);
    EXPECT_EQ(sound.PauseCount(), 0);
    EXPECT_EQ(starter.voice->calls, (std::vector<std::string>{"pause", "resume"}));
    // Played time does not advance while paused.
    sound.Pause(0);
    const u32 before = sound.PlayedMs();
    sound.Update(100);
    EXPECT_EQ(sound.PlayedMs(), before);
}

TEST_F(SoundImplTest, PauseWithFadePausesTheVoiceWhenTheFadeEnds)
{
    PlayNow();
    sound.Pause(40);
    EXPECT_EQ(sound.PauseState(), SOUND_PAUSING);
    sound.Update(20);
    EXPECT_TRUE(starter.voice->calls.empty());
    // The two steps of 20 ms complete the 40 ms fade; only then does the state go from pausing to
    // paused.
    sound.Update(20);
    EXPECT_EQ(sound.PauseState(), SOUND_PAUSED);
    EXPECT_EQ(starter.voice->calls, std::vector<std::string>{"pause"});
}

TEST_F(SoundImplTest, ParameterFadesReachTheVoice)
{
    PlayNow();
    // Changes with a fade of 0 reach the voice at once, while the 100 ms pitch fade needs Update.
    // The volume is a product: 0.5 from the header times 0.5 here is 0.25, then the rule volume
    // makes it 0.125 and the category factor 0.0625.
    sound.SetVolume(0, 0.5f);
    EXPECT_FLOAT_EQ(starter.voice->volume, 0.25f);
    sound.SetPitch(100, 2.0f);
    sound.Update(50);
    EXPECT_FLOAT_EQ(starter.voice->ratio, 1.5f);
    sound.SetPan(0, -0.5f);
    EXPECT_FLOAT_EQ(starter.voice->pan, -0.5f);
    sound.SetRuleVolume(0, 0.5f);
    EXPECT_FLOAT_EQ(starter.voice->volume, 0.125f);
    // A marker that would be overwritten if the unchanged factor were sent on.
    starter.voice->volume = -1.0f;
    sound.SetCategoryVolumeFactor(1.0f);  // unchanged: nothing sent
    EXPECT_FLOAT_EQ(starter.voice->volume, -1.0f);
    sound.SetCategoryVolumeFactor(0.5f);
    EXPECT_FLOAT_EQ(starter.voice->volume, 0.0625f);
    // Random volume lands between its bounds.
    sound.SetRandomVolume(0, 0.2f, 0.4f);
    const f32 r = sound.RandomVolumeFade().Value();
    EXPECT_GE(r, 0.2f - 1e-6f);
    EXPECT_LE(r, 0.4f + 1e-6f);
    sound.SetRandomPitch(0, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(sound.RandomPitchFade().Value(), 1.0f);
}

TEST_F(SoundImplTest, FinishedVoiceFinishesTheSound)
{
    PlayNow();
    sound.Update(10);
    EXPECT_EQ(sound.PlayedMs(), 10u);
    starter.voice->finished = true;
    sound.Update(10);
    EXPECT_EQ(sound.State(), SOUND_FINISHED);
}

TEST_F(SoundImplTest, RefusedStartAndNoStarterEndTheSound)
{
    // A refused start is not an error to the caller, so Play returns 0; with no starter it returns
    // -1. Both leave the sound finished.
    starter.refuse = true;
    EXPECT_EQ(sound.Play(0, 0), 0);
    EXPECT_EQ(sound.State(), SOUND_FINISHED);

    OnMemorySound lone;
    lone.Setup(1, image.data());
    EXPECT_EQ(lone.Play(0, 0), -1);
    EXPECT_EQ(lone.State(), SOUND_FINISHED);
}

TEST(FadeValue, RampAndClamp)
{
    FadeValue f = FadeValue::At(1.0f);
    f.Start(200, 0.0f);
    EXPECT_TRUE(f.Active());
    f.Advance(50);
    // A quarter of the way from 1 to 0: 1 - 50 / 200 = 0.75.
    EXPECT_FLOAT_EQ(f.Value(), 0.75f);
    f.Start(100, 1.0f);  // from the current value
    EXPECT_FLOAT_EQ(f.start, 0.75f);
    // Time past the end is cut to the duration, so the value stops at the target.
    f.Advance(500);
    EXPECT_EQ(f.elapsed, 100);
    EXPECT_FALSE(f.Active());
    EXPECT_FLOAT_EQ(f.Value(), 1.0f);
    // A duration of 0 takes the target at once, with no Advance.
    f.Start(0, 0.3f);
    EXPECT_FALSE(f.Active());
    EXPECT_FLOAT_EQ(f.Value(), 0.3f);
}
