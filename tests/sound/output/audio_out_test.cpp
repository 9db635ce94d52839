/*
 * Takes the audio output through start-up, device loss, restart and the fall-back to a silent
 * output. Most cases hand it a scripted AudioEngine and keep a pointer to its script, so a test
 * can make a device appear or fail between two calls and count what the output asked of it. The
 * output reacts to such a change in Update, so the usual course is Initialize, a change to the
 * script, Update, then checks on state, log and counters. The SDL cases use the real engine and
 * pick its driver through the environment before creating it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "sound/output/audio_out.h"
#include "tests/sound/file/sound_log_capture.h"

using namespace KOVA;

namespace {

// A scripted device layer: what exists and what fails is set by the test.
class FakeEngine : public AudioEngine {
public:
    // Kept outside the engine because the output takes ownership of the engine. Each test declares
    // its script before the output, so the script outlives the engine that points to it.
    struct Script {
        bool createFails = false;
        int devices = 1;
        bool masterFails = false;
        bool sourceFails = false;
        bool lost = false;  // reported at the next poll
        int creates = 0;
        int submits = 0;
        int starts = 0;
    };
    explicit FakeEngine(Script* s) : m(s) {}
    bool Create(AudioEngineCallback* cb) override
    {
        ++m->creates;
        if (m->createFails) return false;
        m_cb = cb;
        m_engine = true;
        return true;
    }
    void Destroy() override
    {
        // Destroying the engine drops both voices too, so a rebuild has to create all three again.
        m_source = m_master = m_engine = false;
    }
    bool HasEngine() const override { return m_engine; }
    int DeviceCount() override { return m->devices; }
    // The assignment is also the result: the flag and the value returned to the caller cannot
    // disagree.
    bool CreateMasteringVoice() override { return m_master = !m->masterFails; }
    void DestroyMasteringVoice() override { m_master = false; }
    bool CreateSourceVoice(const AudioFormat& f, AudioVoiceCallback*) override
    {
        // Checked at every creation, so a source voice made by a restart must have the same format
        // as the first one.
        EXPECT_EQ(f.sampleRate, 32000u);
        EXPECT_EQ(f.channels, 2);
        EXPECT_EQ(f.bitsPerSample, 16);
        return m_source = !m->sourceFails;
    }
    void DestroySourceVoice() override { m_source = false; }
    bool HasSourceVoice() const override { return m_source; }
    bool SubmitSourceBuffer(const void*, u32 bytes) override
    {
        EXPECT_GT(bytes, 0u);
        ++m->submits;
        return true;
    }
    bool StartSourceVoice() override
    {
        ++m->starts;
        return true;
    }
    void Poll() override
    {
        if (m->lost && m_cb) {
            // Cleared before the callback so that one loss is reported once and not again at the
            // next poll.
            m->lost = false;
            m_cb->OnCriticalError();
        }
    }

private:
    Script* m;
    AudioEngineCallback* m_cb = nullptr;
    bool m_engine = false, m_master = false, m_source = false;
};

// Atomic because the silent output and SDL render on threads of their own while the test reads the
// count.
std::atomic<int> g_renders{0};
void CountRender() { ++g_renders; }

// Renders as the mixer does: one 512-frame stereo block submitted per call.
CoreAudioOutXA2* g_out = nullptr;
// 512 frames of two channels make 1024 samples, or 2048 bytes. Static storage starts at zero, so
// the block is silence.
s16 g_block[1024];
void SubmitRender()
{
    ++g_renders;
    // g_out is used without a check, so a test sets it before it passes this callback to
    // Initialize.
    g_out->SubmitBuffer(g_block, sizeof g_block);
}

}  // namespace

TEST(AudioOut, DeviceStartsHealthy)
{
    FakeEngine::Script s;
    CoreAudioOutXA2 out(std::make_unique<FakeEngine>(&s));
    ASSERT_EQ(out.Initialize(&CountRender), 0);
    EXPECT_TRUE(out.Healthy());
    EXPECT_TRUE(out.HasSourceVoice());
    EXPECT_EQ(out.DeviceState(), AUDIO_DEVICE_IN_USE);
    EXPECT_EQ(out.StartVoice(), 0);
    EXPECT_EQ(s.submits, 2);  // two silent buffers prime the pipeline
    EXPECT_EQ(s.starts, 1);
    // Starts the count afresh, so the one render expected below is the one OnBufferEnd asks for,
    // called here by hand in place of the device.
    g_renders = 0;
    out.OnBufferEnd();
    EXPECT_EQ(g_renders, 1);
    out.Update();  // nothing to do
    EXPECT_FALSE(out.DummyRunning());
}

TEST(AudioOut, WithoutDeviceTheSilentOutputStartsAtTheFirstTick)
{
    FakeEngine::Script s;
    // The engine itself can still be created; only the device is missing. That is why the silent
    // output waits for the first Update here.
    s.devices = 0;
    SoundLogCapture log;
    CoreAudioOutXA2 out(std::make_unique<FakeEngine>(&s));
    out.Initialize(&CountRender);
    EXPECT_TRUE(log.has("[warn][Error][SoundSystem::Initialize] AudioXA2::Initialize No AudioDevice!"));
    EXPECT_FALSE(out.Healthy());
    EXPECT_FALSE(out.HasSourceVoice());
    EXPECT_EQ(out.StartVoice(), -1);
    EXPECT_EQ(out.SubmitBuffer("x", 1), 0);  // accepted and dropped without a voice
    out.Update();
    EXPECT_TRUE(log.has("[warn]Start DummyOutput"));
    EXPECT_TRUE(out.DummyRunning());
    EXPECT_TRUE(out.Healthy());
    EXPECT_EQ(out.DeviceState(), AUDIO_DEVICE_NONE);
    EXPECT_EQ(out.StartDummyOutput(), -1);
    EXPECT_TRUE(log.has("[warn]DummyOut thread already invoked"));

    // A device appears: the silent output stops and the device takes over.
    log.clear();
    // The engine reads the script through its pointer, so the next Update already sees the new
    // device.
    s.devices = 1;
    out.Update();
    const auto lines = log.lines();
    // Exactly two lines, in this order: the silent output is stopped before the device output is
    // restarted.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[warn]Stop DummyOutput");
    EXPECT_EQ(lines[1], "[warn]Restart XA2Output");
    EXPECT_FALSE(out.DummyRunning());
    EXPECT_TRUE(out.HasSourceVoice());
    EXPECT_EQ(out.DeviceState(), AUDIO_DEVICE_IN_USE);
}

TEST(AudioOut, CriticalErrorRebuildsAtTheNextTick)
{
    FakeEngine::Script s;
    SoundLogCapture log;
    CoreAudioOutXA2 out(std::make_unique<FakeEngine>(&s));
    out.Initialize(&CountRender);
    out.StartVoice();
    s.lost = true;
    // One Update both polls the engine, which reports the loss through the callback, and rebuilds
    // it. Creations and voice starts therefore both go from 1 to 2.
    out.Update();
    EXPECT_TRUE(log.has("[warn][xa2]ERROR!"));
    EXPECT_TRUE(log.has("[warn]Restart XA2Output"));
    EXPECT_EQ(s.creates, 2);
    EXPECT_TRUE(out.Healthy());
    EXPECT_TRUE(out.HasSourceVoice());
    EXPECT_EQ(s.starts, 2);
    EXPECT_FALSE(out.DummyRunning());
}

TEST(AudioOut, FailedRestartFallsBackToSilenceForGood)
{
    struct Case {
        const char* what;
        void (*fail)(FakeEngine::Script&);
    };
    const Case cases[] = {
        {"engine", [](FakeEngine::Script& s) { s.createFails = true; }},
        {"voices", [](FakeEngine::Script& s) { s.sourceFails = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEngine::Script s;
        CoreAudioOutXA2 out(std::make_unique<FakeEngine>(&s));
        out.Initialize(&CountRender);
        // The failure is set only after a good start, so it is the restart that fails and not
        // Initialize.
        c.fail(s);
        out.OnCriticalError();
        out.Update();
        EXPECT_EQ(out.DeviceState(), AUDIO_DEVICE_RESTART_FAILED);
        // Healthy holds although the restart failed, because the silent output has taken over.
        EXPECT_TRUE(out.Healthy());
        EXPECT_TRUE(out.DummyRunning());
        out.Update();  // state 2 is never left
        EXPECT_EQ(out.DeviceState(), AUDIO_DEVICE_RESTART_FAILED);
    }
}

TEST(AudioOut, NoEngineAtAllStillRendersInSilence)
{
    FakeEngine::Script s;
    s.createFails = true;
    CoreAudioOutXA2 out(std::make_unique<FakeEngine>(&s));
    // With no engine, the silent output already runs when Initialize returns, without waiting for
    // an Update.
    out.Initialize(&CountRender);
    EXPECT_FALSE(out.HasEngine());
    EXPECT_TRUE(out.DummyRunning());
    EXPECT_EQ(out.DeviceState(), AUDIO_DEVICE_RESTART_FAILED);
}

// The silent output asks for whole blocks at the real-time rate: 32 frames per ms.
TEST(AudioOut, SilentOutputKeepsRealTime)
{
    FakeEngine::Script s;
    s.devices = 0;
    CoreAudioOutXA2 out(std::make_unique<FakeEngine>(&s));
    out.Initialize(&CountRender);
    g_renders = 0;
    out.Update();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    out.StopDummyOutput();
    // Measured after the stop instead of taken as 800 ms, since a sleep may run longer and blocks
    // go on being rendered meanwhile.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double expected = ms * 32.0 / 512.0;
    // For 800 ms the expected count is 800 * 32 / 512 = 50 blocks, with a margin of 50 * 0.25 + 2
    // = 14.5, so 36 to 64 blocks pass.
    EXPECT_NEAR(g_renders.load(), expected, expected * 0.25 + 2) << ms << " ms";
    EXPECT_FALSE(out.DummyRunning());
}

// The real device layer on SDL's dummy driver pulls blocks on its own thread.
TEST(AudioOut, SdlDummyDriverPullsBlocks)
{
    // Set before the output is initialised, because SDL reads this variable when it opens its
    // audio subsystem.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CoreAudioOutXA2 out(CreateSdlAudioEngine());
    g_out = &out;
    g_renders = 0;
    ASSERT_EQ(out.Initialize(&SubmitRender), 0);
    ASSERT_TRUE(out.HasSourceVoice());
    EXPECT_EQ(out.DeviceState(), AUDIO_DEVICE_IN_USE);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(out.StartVoice(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // About one block per 16 ms once the two silent buffers are through.
    EXPECT_GT(g_renders.load(), ms / 16.0 * 0.3) << ms;
    // For 500 ms, 500 / 16 is about 31 blocks, so 10 to 50 pass. The wide range allows for a busy
    // machine.
    EXPECT_LT(g_renders.load(), ms / 16.0 * 1.5 + 4) << ms;
    out.Update();
    EXPECT_TRUE(out.Healthy());
    out.Release();
    // Read after Release has returned. The 50 ms that follow would be enough for about three more
    // blocks if something were still pulling.
    const int after = g_renders.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(g_renders.load(), after);  // nothing renders once released
}

TEST(AudioOut, SdlWithoutAnyDriverFallsBackToSilence)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundLogCapture log;
    CoreAudioOutXA2 out(CreateSdlAudioEngine());
    out.Initialize(&CountRender);
    EXPECT_TRUE(out.DummyRunning());
    EXPECT_TRUE(log.has("[warn]Start DummyOutput"));
    out.Release();
    // The environment belongs to the whole process, so the working driver is put back for tests
    // that run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
