// A sound instance, addressed by the game through its 32-bit id: the state machine (ready,
// waiting, playing, stopping, finished), eight linear fades, the pause nesting, the played
// time, and the voice that does the audio work once the sound has started. Lives on the
// library thread: the action executor drives it, the sound manager ticks and destroys it.
//
// Starting the voice (choosing the material, the play rules, creating and starting the voice)
// is done by the voice layer through IVoiceStarter, handed to the sound when it is made.
#pragma once

#include "platform/base/types.h"
#include "sound/file/kova_object.h"
#include "sound/mixer/fade_value.h"

namespace KOVA {

class Voice;
class SoundImpl;

// The voice layer's start of a sound (material choice, play rules, voice creation). Runs on
// the library thread in states 1 and 2 only; sets the state (3 started, 5 ended) and attaches
// the voice. 0 started or ended cleanly, -1 failure.
class IVoiceStarter {
public:
    virtual ~IVoiceStarter() = default;
    virtual s8 StartVoice(SoundImpl& sound) = 0;
};

enum SoundState : s32 {
    SOUND_NOT_READY = 0,
    SOUND_READY = 1,
    SOUND_PLAY_WAITING = 2,
    SOUND_PLAYING = 3,
    SOUND_FINISH_WAITING = 4,
    SOUND_FINISHED = 5,
};

// The sound kinds (slot Kind): every sound the library makes is held in memory; the
// streaming kind is never made.
enum SoundKind : u32 {
    SOUND_KIND_ON_MEMORY = 0,
    SOUND_KIND_STREAMING = 1,
};

enum SoundPauseState : s32 {
    SOUND_RUNNING = 0,
    SOUND_PAUSING = 1,
    SOUND_PAUSED = 2,
};

class SoundImpl : public Object {
public:
    explicit SoundImpl(IVoiceStarter* starter = nullptr);
    ~SoundImpl() override;

    // Virtual slots of the sound kinds.
    virtual u32 Kind() const = 0;                 // a SoundKind
    virtual const void* GetHeader() const = 0;    // the AKB sound header
    virtual void SetId(u32 id);                   // id; state 1
    virtual bool IsReady() const = 0;
    virtual void Update(u32 elapsedMs);

    // Operations of the action executor. All return 0 except Play on a sound that is not
    // ready (-1).
    s8 Play(u32 fadeMs, u32 startMs);
    s8 Stop(u32 fadeMs);
    s8 Pause(u32 fadeMs);
    s8 Resume(u32 fadeMs);
    s8 SetVolume(u32 fadeMs, f32 volume);
    s8 SetPitch(u32 fadeMs, f32 ratio);
    s8 SetPan(u32 fadeMs, f32 pan);
    s8 SetRandomVolume(u32 fadeMs, f32 a, f32 b);
    s8 SetRandomPitch(u32 fadeMs, f32 a, f32 b);
    // Action 13: stores the factor; applies the volume only when it changed.
    s8 SetCategoryVolumeFactor(f32 factor);
    // Action 14.
    s8 SetPosition(f32 x, f32 y, f32 z);
    // The play rules' volume.
    s8 SetRuleVolume(u32 fadeMs, f32 volume);

    f32 GetEffectiveVolume() const;
    u8 GetPriority() const;
    // Refused (-1, with a warning) unless ready or finished; deletes the voice.
    s8 Destroy();

    // Sends the effective volume, the frequency ratio or the pan to the voice (if any).
    void ApplyVolume();
    void ApplyPitch();
    void ApplyPan();
    // Distance gain and position pan (1.0 and 0.0: no sound here ever has the 3D flag).
    void Update3D();

    // Starts the voice through the starter (states 1 and 2 only). Without a starter the sound
    // ends (state 5) and -1 is returned.
    s8 StartVoice();

    // ---- Fields the voice layer, the sound manager and the categories read and set ----
    u32 Id() const { return m_id; }
    s32 State() const { return m_state; }
    void SetState(s32 state) { m_state = state; }
    s32 PauseState() const { return m_pauseState; }
    s8 PauseCount() const { return m_pauseCount; }
    Voice* GetVoice() const { return m_voice; }
    // Attaches the voice the sound now owns (deleted with the sound or on Destroy).
    void AttachVoice(Voice* voice) { m_voice = voice; }
    u8& RuleMatchCounter() { return m_ruleMatch; }
    u32 PlayedMs() const { return m_playedMs; }
    u32 StartOffsetMs() const { return m_startOffsetMs; }
    f32 HeaderRandomVolume() const { return m_headerRandomVolume; }
    f32 HeaderRandomPitch() const { return m_headerRandomPitch; }
    void SetHeaderRandomVolume(f32 v) { m_headerRandomVolume = v; }
    void SetHeaderRandomPitch(f32 v) { m_headerRandomPitch = v; }
    bool HasInstanceGroup() const { return m_instanceGroupFlag != 0; }
    s16 InstanceGroupId() const { return m_instanceGroupId; }
    f32 CategoryVolumeFactor() const { return m_categoryVolume; }
    bool Is3D() const { return m_3d != 0; }
    void SetNo3D(bool on) { m_no3d = on ? 1 : 0; }
    bool No3D() const { return m_no3d != 0; }
    void SetDistances(f32 minDistance, f32 maxDistance)
    {
        m_minDistance = minDistance;
        m_maxDistance = maxDistance;
    }
    f32 MinDistance() const { return m_minDistance; }
    f32 MaxDistance() const { return m_maxDistance; }
    const f32* Position() const { return m_position; }
    f32 PositionPan() const { return m_positionPan; }
    f32 DistanceGain() const { return m_distanceGain; }

    FadeValue& RuleVolumeFade() { return m_fades[FADE_RULE_VOLUME]; }
    FadeValue& PlayStopFade() { return m_fades[FADE_PLAY_STOP]; }
    FadeValue& PauseFade() { return m_fades[FADE_PAUSE]; }
    FadeValue& VolumeFade() { return m_fades[FADE_VOLUME]; }
    FadeValue& PitchFade() { return m_fades[FADE_PITCH]; }
    FadeValue& PanFade() { return m_fades[FADE_PAN]; }
    FadeValue& RandomVolumeFade() { return m_fades[FADE_RANDOM_VOLUME]; }
    FadeValue& RandomPitchFade() { return m_fades[FADE_RANDOM_PITCH]; }

protected:
    u32 m_id = 0;
    s32 m_state = SOUND_NOT_READY;

private:
    enum Fade {
        FADE_RULE_VOLUME,
        FADE_PLAY_STOP,
        FADE_PAUSE,
        FADE_VOLUME,
        FADE_PITCH,
        FADE_PAN,
        FADE_RANDOM_VOLUME,
        FADE_RANDOM_PITCH,
        FADE_COUNT
    };

    IVoiceStarter* m_starter;
    Voice* m_voice = nullptr;
    FadeValue m_fades[FADE_COUNT];
    s32 m_pauseState = SOUND_RUNNING;
    s8 m_pauseCount = 0;
    u8 m_ruleMatch = 0;
    u32 m_playedMs = 0;
    f32 m_headerRandomVolume = 1.0f;
    f32 m_headerRandomPitch = 1.0f;
    u8 m_instanceGroupFlag = 0;
    s16 m_instanceGroupId = 0;
    u32 m_startOffsetMs = 0;
    f32 m_categoryVolume = 1.0f;
    u8 m_3d = 0;
    f32 m_position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    f32 m_minDistance = 0.0f;
    f32 m_maxDistance = 0.0f;
    f32 m_distanceGain = 1.0f;
    f32 m_positionPan = 0.0f;
    u8 m_no3d = 0;
};

// The sound over an AKB image held in memory: the only kind the library makes.
class OnMemorySound : public SoundImpl {
public:
    explicit OnMemorySound(IVoiceStarter* starter = nullptr) : SoundImpl(starter) {}

    u32 Kind() const override { return SOUND_KIND_ON_MEMORY; }
    const void* GetHeader() const override { return m_header; }
    bool IsReady() const override;
    // Stores the header (from AkbGetSoundHeader of a checked image) and the id; state 1.
    s8 Setup(u32 id, const void* header);

    // The library's hold flag: while set no in-memory sound is ready. Start-up clears it.
    static void SetHold(bool hold);

private:
    const void* m_header = nullptr;
};

}  // namespace KOVA
