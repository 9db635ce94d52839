// The battle's music on the field's music handle: the encounter's own piece (or the field's
// music kept playing), changes by scripts, and the music heap level the battle returns to.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sound/ds_sound.h"

struct MonsterPartyRecord;

namespace btl {

class BattleBGM {
public:
    static constexpr s32 kNone = -1;
    static constexpr s32 kFieldMusicHeapLevel = 1;

    // The battle's one object, on the field's music handle.
    static BattleBGM& instance();
    explicit BattleBGM(ds::snd::BgmHandle* handle) : m_handle(handle) {}

    // Battle start: remembers the music heap level.
    void initialize();
    // Battle start: the encounter's music when its record names one (battle state flag 1
    // set); otherwise the field's music goes on and the flag stays clear.
    void startEncounterMusic(const MonsterPartyRecord* encounter);
    void play(s32 id);
    void setCurrent(s32 id);
    void load(s32 id);
    void stop(u32 fadeFrames);
    // Stops at once and pops one music heap level while above the level of the start.
    void free();
    bool isStopped() const;
    void setVolume(s32 volume);
    void restoreFieldMusicHeap();

    s32 current() const { return m_current; }
    s32 startLevel() const { return m_startLevel; }

private:
    ds::snd::BgmHandle* m_handle;
    u8 m_startLevel = 0;
    s32 m_current = kNone;
};

}  // namespace btl
