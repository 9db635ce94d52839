// The battle's sound effects: at most five loaded sound-effect groups and ten playback slots
// on the engine sound layer. The sound-effect heap grows one level per loaded group; the
// battle remembers the level it started from and returns to it.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sound/ds_sound.h"

namespace btl {

class BattleSound {
public:
    static constexpr u32 kGroupCapacity = 5;
    static constexpr u32 kSlotCount = 10;
    static constexpr s32 kStartHeapLevel = 2;
    static constexpr s32 kSystemGroup = 0;
    static constexpr s32 kPairGroup = 101;
    static constexpr s32 kFullVolume = 127;

    struct Group {
        s32 id = -1;
        u8 loading = 0;
    };
    struct Slot {
        s32 group = -1;
        s32 id = -1;
        ds::snd::SeHandle handle;
    };

    // The battle's one object.
    static BattleSound& instance();

    // Battle start: the sound-effect heap back to level 2, that level remembered, no groups.
    void start();
    // Loads the group at once unless it is loaded; a sixth group is fatal. A failed load is
    // logged and leaves the group out.
    void loadSEGroup(s32 group);
    // The same, loaded over the following frames (`update` notices the end).
    void startLoadSEGroup(s32 group);
    bool isSELoading() const;
    // Plays in the first slot that is not playing; nothing when all ten play. With
    // stopSameFirst the slots already playing this sound are stopped first.
    void playSE(s32 group, s32 id, bool stopSameFirst, s32 volume, s32 pan);
    bool isSEPlaying(s32 group, s32 id) const;
    void playSystemSE0() { playSystemSE(0); }
    void playSystemSE1() { playSystemSE(1); }
    void playSystemSE2() { playSystemSE(2); }
    void playSystemSE3() { playSystemSE(3); }
    // 0 plays (101, 10), 1 plays (101, 9).
    void playPairSE(s32 which);
    void stopAllSE(u32 fadeFrames);
    // Battle end: the heap down to the remembered level.
    void popSEHeapToSaved();
    // Drops the last group and its heap level while the heap is above the remembered level;
    // fatal while a group loads.
    bool releaseLastSEGroup();
    void releaseSEGroups();
    // Every frame: a group whose load has ended gets its heap level.
    void update();

    u32 groupCount() const { return m_groupCount; }
    const Group& group(u32 i) const { return m_groups[i]; }
    const Slot& slot(u32 i) const { return m_slots[i]; }
    s32 savedHeapLevel() const { return m_savedLevel; }

private:
    void playSystemSE(s32 id) { playSE(kSystemGroup, id, true, kFullVolume, 0); }
    bool isLoaded(s32 group) const;
    void append(s32 group, u8 loading);

    Group m_groups[kGroupCapacity];
    u32 m_groupCount = 0;
    Slot m_slots[kSlotCount];
    u8 m_savedLevel = 0;
};

}  // namespace btl
