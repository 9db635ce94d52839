// Categories: numbered groups of sounds with a voice limit and a shared volume fade. The game
// configures none, but the mechanism is kept whole.
#pragma once

#include "platform/base/types.h"
#include "sound/system/fixed_list.h"

namespace KOVA {

struct CategoryConfig {
    u32 maxSounds[8];
    s32 count;  // at most 8
};

// The category's linear volume ramp (same rule as the sounds' fades).
struct CategoryFade {
    f32 start = 0.0f;
    f32 target = 1.0f;
    s32 elapsed = 0;
    s32 duration = 0;
    u32 flags = 0;  // bit 0 active

    f32 Value() const
    {
        if (duration == 0) return target;
        return start + (target - start) * static_cast<f32>(elapsed) / static_cast<f32>(duration);
    }
};

class CategoryImpl {
public:
    CategoryImpl(s32 number, s32 maxSounds);
    virtual ~CategoryImpl() = default;

    bool Valid() const { return m_valid; }
    // Adds a sound that has just started its voice; may stop the lowest-priority member (or
    // the new sound) when the category is full. 0, or -1 when the list append fails.
    s8 AddSound(u32 soundId);
    void Update(f32 elapsedMs);

    s32 Number() const { return m_number; }
    s32 MaxSounds() const { return m_maxSounds; }
    s32 MemberCount() const { return m_members.Count(); }
    CategoryFade& VolumeFade() { return m_volume; }
    s32& PauseCount() { return m_pauseCount; }
    f32& PauseFadeMs() { return m_pauseFadeMs; }

private:
    FixedList<u32> m_members;
    CategoryFade m_volume;
    s32 m_number;
    s32 m_maxSounds;
    s32 m_pauseCount = 0;
    f32 m_pauseFadeMs = 0.0f;
    bool m_valid = false;
};

class CategoryManager {
public:
    static s8 Initialize(const CategoryConfig& config);
    static s8 Release();
    static void Update(f32 elapsedMs);
    // The category with this 1-based number, or null.
    static CategoryImpl* Find(u32 number);
    // True when categories were set up (count above 0).
    static bool Registered();
};

}  // namespace KOVA
