/*
 * Drives a sound from ready through playing to finished and blends its fades into the volume,
 * frequency ratio and pan of its voice. The fade setters apply a change at once only when its time
 * is 0; otherwise the periodic Update advances the fades and sends the results. Play either starts
 * the voice or leaves the sound waiting for Update to start it. Stop and Pause with a fade time
 * normally leave the voice running until Update sees the fade reach zero.
 */
#include "sound/mixer/sound_impl.h"

#include <atomic>
#include <cstdlib>

#include "sound/file/akb.h"
#include "sound/system/sound_log.h"
#include "sound/system/voice.h"

namespace KOVA {
namespace {

std::atomic<bool> g_hold{false};

// Both ends can be drawn, as r runs from 0 to 100: 0 gives b and 100 gives a. With a = 0.8, b =
// 1.2 and r = 25 the result is 1.2 - 0.4 * 0.25 = 1.1.
f32 DrawBetween(f32 a, f32 b)
{
    const int r = std::rand() % 101;
    return b + (a - b) * static_cast<f32>(r) * 0.01f;
}

int IdArg(u32 id) { return static_cast<int>(id); }

}  // namespace

SoundImpl::SoundImpl(IVoiceStarter* starter) : m_starter(starter)
{
    m_fades[FADE_RULE_VOLUME] = FadeValue::At(1.0f);
    // Volume factors multiply, so the others rest at 1; this one rests at 0 to keep the sound
    // silent until Play raises it.
    m_fades[FADE_PLAY_STOP] = FadeValue::At(0.0f);
    m_fades[FADE_PAUSE] = FadeValue::At(1.0f);
    m_fades[FADE_VOLUME] = FadeValue::At(1.0f);
    m_fades[FADE_PITCH] = FadeValue::At(1.0f);
    m_fades[FADE_PAN] = FadeValue::At(0.0f);
    m_fades[FADE_RANDOM_VOLUME] = FadeValue::At(1.0f);
    m_fades[FADE_RANDOM_PITCH] = FadeValue::At(1.0f);
}

SoundImpl::~SoundImpl() { delete m_voice; }

void SoundImpl::SetId(u32 id)
{
    m_id = id;
    m_state = SOUND_READY;
}

s8 SoundImpl::StartVoice()
{
    if (m_state != SOUND_READY && m_state != SOUND_PLAY_WAITING) return -1;
    if (!m_starter) {
        m_state = SOUND_FINISHED;
        return -1;
    }
    // The starter sets the next state. If it leaves the sound waiting, Update tries again on a
    // later tick.
    return m_starter->StartVoice(*this);
}

s8 SoundImpl::Play(u32 fadeMs, u32 startMs)
{
    switch (m_state) {
    case SOUND_READY:
        PlayStopFade().Start(static_cast<s32>(fadeMs), 1.0f);
        // Played time includes the skipped part: starting a new sound at 3000 ms makes PlayedMs
        // 3000 at once.
        m_playedMs += startMs;
        m_startOffsetMs = startMs;
        if (IsReady()) return StartVoice();
        m_state = SOUND_PLAY_WAITING;
        return 0;
    case SOUND_NOT_READY:
        Warn("Play sound is not ready[%d]", IdArg(m_id));
        return -1;
    case SOUND_PLAY_WAITING: Print("Play sound is already play waiting[%d]", IdArg(m_id)); return 0;
    case SOUND_PLAYING: Print("Play sound is already playing[%d]", IdArg(m_id)); return 0;
    case SOUND_FINISH_WAITING: Print("Play sound is already finish waiting[%d]", IdArg(m_id)); return 0;
    default: Print("Play sound is already finished[%d]", IdArg(m_id)); return 0;
    }
}

s8 SoundImpl::Stop(u32 fadeMs)
{
    switch (m_state) {
    case SOUND_FINISHED: return 0;
    case SOUND_NOT_READY:
    case SOUND_READY:
    case SOUND_PLAY_WAITING: m_state = SOUND_FINISHED; return 0;
    default: {
        const bool wasStopping = m_state == SOUND_FINISH_WAITING;
        PlayStopFade().Start(static_cast<s32>(fadeMs), 0.0f);
        // A paused sound's fades do not advance in Update, so its voice is stopped here instead of
        // after the fade; a second Stop likewise cuts the first one's fade short.
        if ((wasStopping || m_pauseState == SOUND_PAUSED || fadeMs == 0) && m_voice) m_voice->Stop();
        m_state = SOUND_FINISH_WAITING;
        return 0;
    }
    }
}

s8 SoundImpl::Pause(u32 fadeMs)
{
    if (m_state == SOUND_FINISH_WAITING || m_state == SOUND_FINISHED) return 0;
    if (m_pauseCount > 0) {
        // 127 is the largest value the s8 count can hold; pauses beyond it are not counted.
        if (m_pauseCount < 127) ++m_pauseCount;
        return 0;
    }
    PauseFade().Start(static_cast<s32>(fadeMs), 0.0f);
    if (fadeMs == 0) {
        ApplyVolume();
        if (m_voice) m_voice->Pause();
        m_pauseState = SOUND_PAUSED;
    } else {
        m_pauseState = SOUND_PAUSING;
    }
    ++m_pauseCount;
    return 0;
}

s8 SoundImpl::Resume(u32 fadeMs)
{
    // Only the Resume that undoes the last outstanding Pause acts: after two Pauses the first
    // Resume just lowers the count to 1. The fade rises from its present value, so a pause caught
    // at 0.4 climbs from 0.4.
    if (m_pauseCount == 1) {
        PauseFade().Start(static_cast<s32>(fadeMs), 1.0f);
        if (fadeMs == 0) ApplyVolume();
        if (m_voice) m_voice->Resume();
        m_pauseState = SOUND_RUNNING;
    }
    if (m_pauseCount > 0) --m_pauseCount;
    return 0;
}

s8 SoundImpl::SetVolume(u32 fadeMs, f32 volume)
{
    VolumeFade().Start(static_cast<s32>(fadeMs), volume);
    if (fadeMs == 0) ApplyVolume();
    return 0;
}

s8 SoundImpl::SetPitch(u32 fadeMs, f32 ratio)
{
    PitchFade().Start(static_cast<s32>(fadeMs), ratio);
    if (fadeMs == 0) ApplyPitch();
    return 0;
}

s8 SoundImpl::SetPan(u32 fadeMs, f32 pan)
{
    PanFade().Start(static_cast<s32>(fadeMs), pan);
    if (fadeMs == 0) ApplyPan();
    return 0;
}

s8 SoundImpl::SetRuleVolume(u32 fadeMs, f32 volume)
{
    RuleVolumeFade().Start(static_cast<s32>(fadeMs), volume);
    if (fadeMs == 0) ApplyVolume();
    return 0;
}

s8 SoundImpl::SetRandomVolume(u32 fadeMs, f32 a, f32 b)
{
    RandomVolumeFade().Start(static_cast<s32>(fadeMs), DrawBetween(a, b));
    if (fadeMs == 0) ApplyVolume();
    return 0;
}

s8 SoundImpl::SetRandomPitch(u32 fadeMs, f32 a, f32 b)
{
    RandomPitchFade().Start(static_cast<s32>(fadeMs), DrawBetween(a, b));
    if (fadeMs == 0) ApplyPitch();
    return 0;
}

s8 SoundImpl::SetCategoryVolumeFactor(f32 factor)
{
    if (factor != m_categoryVolume) {
        m_categoryVolume = factor;
        ApplyVolume();
    }
    return 0;
}

s8 SoundImpl::SetPosition(f32 x, f32 y, f32 z)
{
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    return 0;
}

f32 SoundImpl::GetEffectiveVolume() const
{
    const void* header = GetHeader();
    const f32 headerVolume = header ? AkbGetVolume(header) : 1.0f;
    // A single factor at 0 silences the sound. With volume 0.5, a fade-in half done at 0.5, header
    // volume 0.8 and the rest at 1, the result is 0.2.
    return m_fades[FADE_VOLUME].Value() * m_fades[FADE_PLAY_STOP].Value() * m_fades[FADE_PAUSE].Value() *
           m_fades[FADE_RULE_VOLUME].Value() * headerVolume * m_fades[FADE_RANDOM_VOLUME].Value() *
           m_headerRandomVolume * m_categoryVolume * m_distanceGain;
}

u8 SoundImpl::GetPriority() const
{
    const void* header = GetHeader();
    return header ? AkbGetPriority(header) : 0;
}

void SoundImpl::ApplyVolume()
{
    if (m_voice) m_voice->SetVolume(GetEffectiveVolume());
}

void SoundImpl::ApplyPitch()
{
    if (m_voice) m_voice->SetFrequencyRatio(m_fades[FADE_RANDOM_PITCH].Value() * m_fades[FADE_PITCH].Value() * m_headerRandomPitch);
}

void SoundImpl::ApplyPan()
{
    if (m_voice) m_voice->SetPan(m_positionPan + m_fades[FADE_PAN].Value());
}

void SoundImpl::Update3D()
{
    // Nothing in the library sets the 3D flag: the emitter never moves the sound.
    m_distanceGain = 1.0f;
    m_positionPan = 0.0f;
}

s8 SoundImpl::Destroy()
{
    if (m_state != SOUND_READY && m_state != SOUND_FINISHED) {
        Warn("sound can't destroy!! [id:%d][state:%d]", IdArg(m_id), static_cast<int>(m_state));
        return -1;
    }
    delete m_voice;
    m_voice = nullptr;
    return 0;
}

void SoundImpl::Update(u32 elapsedMs)
{
    if (m_state == SOUND_NOT_READY || m_state == SOUND_READY || m_state == SOUND_FINISHED) return;
    // Checked first, so a voice that has ended, by itself or through Stop, gets no further calls
    // from this tick.
    if (m_voice && m_voice->IsFinished()) {
        m_state = SOUND_FINISHED;
        return;
    }
    if (m_pauseState != SOUND_PAUSED) {
        bool volume = false, pitch = false, pan = false;
        if (m_3d) {
            Update3D();
            volume = pan = true;
        }
        const s32 ms = static_cast<s32>(elapsedMs);
        for (int i = 0; i < FADE_COUNT; ++i) {
            FadeValue& f = m_fades[i];
            if (!f.Active()) continue;
            // The last step clears the running flag, but the test above came before it, so the
            // final value is still applied below.
            f.Advance(ms);
            if (i == FADE_PITCH || i == FADE_RANDOM_PITCH) pitch = true;
            else if (i == FADE_PAN) pan = true;
            else volume = true;
        }
        if (volume) ApplyVolume();
        if (pitch) ApplyPitch();
        if (pan) ApplyPan();
    }
    if (m_state == SOUND_PLAY_WAITING && IsReady()) StartVoice();
    // Runs after the fades have advanced, so the voice pauses in the tick that reaches zero: a 100
    // ms fade from 1.0 under 40 ms ticks gives 0.6, 0.2, then 0.
    if (m_pauseState == SOUND_PAUSING && PauseFade().Value() <= 0.0f) {
        if (m_voice) m_voice->Pause();
        m_pauseState = SOUND_PAUSED;
    }
    if (m_state == SOUND_FINISH_WAITING && PlayStopFade().Value() <= 0.0f && m_voice) m_voice->Stop();
    if (m_voice) m_voice->Update(elapsedMs);
    if (m_state != SOUND_PLAY_WAITING && m_pauseState != SOUND_PAUSED) m_playedMs += elapsedMs;
}

// While the flag is set, Play leaves the sound waiting; an Update after it is cleared starts the
// voice.
bool OnMemorySound::IsReady() const { return !g_hold.load(); }

void OnMemorySound::SetHold(bool hold) { g_hold.store(hold); }

s8 OnMemorySound::Setup(u32 id, const void* header)
{
    // Only the pointer is kept, and later volume and priority reads go through it, so the header
    // must stay valid as long as the sound uses it.
    m_header = header;
    m_id = id;
    m_state = SOUND_READY;
    return 0;
}

}  // namespace KOVA
