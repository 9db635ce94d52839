/*
 * Turns a ready or waiting sound into a playing one. StartVoice picks a material, asks the play
 * rules, attaches a voice, enters the sound in its category and applies the header's settings
 * before starting the voice. Past the initial state check, a sound that does not start is left
 * finished, so the manager's tick can remove it. The choice of material is remembered in the
 * header itself, so sounds sharing a header also share that memory.
 */
#include "sound/system/voice_starter.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "sound/file/akb.h"
#include "sound/system/category.h"
#include "sound/system/sound_log.h"
#include "sound/system/voice.h"

namespace KOVA {
namespace {

// A factor between the file's two bounds; bounds that are no finite number give 1.0, so bad
// data cannot poison the mix.
f32 DrawBetween(AkbRange range)
{
    // r runs from 0 to 100 inclusive, so both bounds can be drawn: a = 1.2, b = 0.8 and r = 25
    // give 0.8 + 0.4 * 0.25 = 0.9. The bounds may come in either order.
    const int r = std::rand() % 101;
    const f32 v = range.b + (range.a - range.b) * static_cast<f32>(r) * 0.01f;
    return std::isfinite(v) ? v : 1.0f;
}

}  // namespace

IVoiceStarter& LibraryVoiceStarter()
{
    // Built on the first call and kept until exit, so the address handed to sounds stays valid.
    static LibraryVoiceStarterImpl starter;
    return starter;
}

s32 ChooseMaterial(SoundImpl& sound, void* header)
{
    const u8 count = AkbGetMaterialCount(header);
    u8 mode = AkbGetSelectMode(header);
    // A bank with no materials has nothing to play, whatever its mode says.
    if (count == 0) mode = AKB_SELECT_EMPTY;
    switch (mode) {
    case AKB_SELECT_EMPTY: return -1;
    case AKB_SELECT_RANDOM: {
        const int r = std::rand() % 101;
        s32 chosen = -1;
        for (u32 i = 0; i < count; ++i) {
            // The first weight not below r wins, so weights act as thresholds, not shares: with 30
            // and 100, r = 30 picks material 0 and r = 31 picks material 1.
            if (r <= AkbGetMaterialWeight(header, i)) {
                chosen = static_cast<s32>(i);
                break;
            }
        }
        // r lay above every weight, as 61 does with weights 40 and 60. 0xFF stands for no last
        // material; it cannot clash with an index, because a u8 count keeps indices at 254 or
        // below.
        if (chosen < 0) {
            AkbSetLastMaterial(header, 0xFF);
            return -2;
        }
        if (chosen == AkbGetLastMaterial(header)) {
            // Avoid repeating the last one: the other material with the largest weight.
            s32 best = -1;
            u8 bestWeight = 0;
            for (u32 i = 0; i < count; ++i) {
                if (static_cast<s32>(i) == chosen) continue;
                const u8 w = AkbGetMaterialWeight(header, i);
                // The strict comparison keeps the lowest index on a tie and passes over weight 0.
                // If nothing qualifies, as with a single material, the repeat is allowed.
                if (w > bestWeight) {
                    bestWeight = w;
                    best = static_cast<s32>(i);
                }
            }
            if (best >= 0) chosen = best;
        }
        AkbSetLastMaterial(header, static_cast<u8>(chosen));
        return chosen;
    }
    case AKB_SELECT_IN_TURN: {
        const u8 last = AkbGetLastMaterial(header);
        // With three materials, last = 2 gives (2 + 1) % 3 = 0; 0xFF starts the round at 0.
        const s32 index = last == 0xFF ? 0 : (last + 1) % count;
        AkbSetLastMaterial(header, static_cast<u8>(index));
        return index;
    }
    case AKB_SELECT_MARKED: sound.SetNo3D(true); return 0;
    default: return 0;
    }
}

s8 LibraryVoiceStarterImpl::StartVoice(SoundImpl& s)
{
    if (s.State() != SOUND_READY && s.State() != SOUND_PLAY_WAITING) return -1;
    // The last chosen material is the one byte of a loaded image the library writes.
    void* header = const_cast<void*>(s.GetHeader());

    const s32 index = ChooseMaterial(s, header);
    if (index == -1) {
        Print("empty!!!");
        s.SetState(SOUND_FINISHED);
        return 0;
    }
    // A negative index (-2 here) skips CheckPlayRules, which may stop or fade other sounds and
    // must not do so for a sound that will not play.
    if (index < 0 || !CheckPlayRules(s)) {
        s.SetState(SOUND_FINISHED);
        return 0;
    }

    const u8* material = static_cast<const u8*>(header) + AkbGetMaterialOffset(header, static_cast<u32>(index));
    // Counts from the material header to the end of its data: offset 64 and size 1000 give 1064
    // bytes.
    const u32 available = AkbGetDataOffset(material) + AkbGetDataSize(material);
    Voice* voice = new (std::nothrow) Voice(&s, material, available);
    if (!voice) {
        Warn("[SoundImpl::Play] create voice failed!! heap memory insufficient");
        s.SetState(SOUND_FINISHED);
        return -1;
    }
    // Attached before Initialize, so the sound owns the voice on the failure path too and nothing
    // is deleted here.
    s.AttachVoice(voice);
    if (voice->Initialize(s.Kind() == SOUND_KIND_STREAMING, s.StartOffsetMs()) == -1) {
        Warn("[SoundImpl::Play]voice create failed");
        s.SetState(SOUND_FINISHED);
        return -1;
    }

    const u32 category = AkbGetCategory(header);
    if (CategoryImpl* c = CategoryManager::Find(category)) {
        c->AddSound(s.Id());
        // The category may have stopped the new sound to stay within its limit.
        if (s.State() == SOUND_FINISHED) return 0;
    } else if (CategoryManager::Registered()) {
        Warn("SoundManager::CreateSound System created a data that has not been registered category!! [category = %d]",
             static_cast<int>(category));
    }

    if (AkbHasRandomVolume(header)) s.SetHeaderRandomVolume(DrawBetween(AkbGetRandomVolumeRange(header)));
    if (AkbHasRandomPitch(header)) s.SetHeaderRandomPitch(DrawBetween(AkbGetRandomPitchRange(header)));

    s.SetDistances(AkbGetSoundValue(header, 0), AkbGetSoundValue(header, 1));
    s.Update3D();

    // Volume, pitch and pan are set before Start so that the first rendered samples already carry
    // them. The position's pan is read after Update3D and added to the pan fade's value.
    voice->SetVolume(s.GetEffectiveVolume());
    s.ApplyPitch();
    voice->SetPan(s.PositionPan() + s.PanFade().Value());
    voice->Start();
    s.SetState(SOUND_PLAYING);
    // Honours a pause made before the start: the voice has queued its first buffers by now, so a
    // later resume only has to restart the source.
    if (s.PauseState() == SOUND_PAUSED) voice->Pause();
    return 0;
}

}  // namespace KOVA
