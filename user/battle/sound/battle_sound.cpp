/*
 * Loads sound effect groups onto the effect heap and plays effects through a fixed set of slots.
 * The group list mirrors the heap as a stack: loads append to it and releases take the last entry.
 * Call start first, since releases stop at the level it saves. An asynchronous load stays marked
 * as loading until update sees the loader finish, so update has to keep running while anything
 * waits on isSELoading.
 */
#include "user/battle/sound/battle_sound.h"

#include <cstdio>

#include "platform/base/panic.h"

namespace btl {

namespace {

constexpr const char* kSrc = "battle_sound";
constexpr u32 kSeType = 0;

}  // namespace

BattleSound& BattleSound::instance()
{
    static BattleSound sound;
    return sound;
}

void BattleSound::start()
{
    // Restored before the level is read, so the saved level is the base without battle groups.
    ds::snd::dssndRestoreHeapSe(kStartHeapLevel);
    m_savedLevel = static_cast<u8>(ds::snd::dssndGetHeapLevelSe());
    m_groupCount = 0;
    std::printf("  SeStacks        : [%d]\n", m_savedLevel);
}

bool BattleSound::isLoaded(s32 group) const
{
    for (u32 i = 0; i < m_groupCount; ++i) {
        if (m_groups[i].id == group) return true;
    }
    return false;
}

void BattleSound::append(s32 group, u8 loading)
{
    // The list has a fixed size. Both loaders test isLoaded first, so a group takes up one entry
    // however often it is requested.
    ORV_ASSERT_VECTOR(kSrc, m_groupCount < kGroupCapacity);
    m_groups[m_groupCount++] = Group{group, loading};
}

void BattleSound::loadSEGroup(s32 group)
{
    if (isLoaded(group)) return;
    // The sign is tested before the cast to unsigned. A failed group is not recorded, so a later
    // call tries again.
    if (group < 0 || !ds::snd::dssndLoadSe(static_cast<u32>(group), kSeType)) {
        std::printf("SEグループ[%d]読込失敗\n", group);
        return;
    }
    append(group, 0);
    std::printf("SEグループ[%d]読込成功\n", group);
}

void BattleSound::startLoadSEGroup(s32 group)
{
    if (isLoaded(group)) return;
    if (group < 0 || !ds::snd::dssndLoadSeAsync(static_cast<u32>(group), kSeType)) {
        std::printf("SEグループ[%d]読込失敗\n", group);
        return;
    }
    // Recorded before the data has arrived, so a second request for the group returns early.
    append(group, 1);
    std::printf("SEグループ[%d]読込開始\n", group);
}

bool BattleSound::isSELoading() const
{
    if (ds::snd::dssndIsLoadIdleSe()) return true;  // true while the loader is busy
    // A group still counts as loading after the loader finishes, until update clears its mark.
    for (u32 i = 0; i < m_groupCount; ++i) {
        if (m_groups[i].loading) return true;
    }
    return false;
}

void BattleSound::playSE(s32 group, s32 id, bool stopSameFirst, s32 volume, s32 pan)
{
    (void)pan;  // the sound layer has no per-effect pan
    // Stops each running copy of the same effect, which also frees its slot for the search below.
    if (stopSameFirst) {
        for (Slot& s : m_slots) {
            if (s.group == group && s.id == id) ds::snd::dssndStopNowSe(&s.handle);
        }
    }
    // Takes the first slot that is not playing. If all are busy, the new effect is dropped.
    for (Slot& s : m_slots) {
        if (ds::snd::dssndIsPlayingSe(&s.handle)) continue;
        s.group = group;
        s.id = id;
        ds::snd::dssndStopNowSe(&s.handle);
        ds::snd::dssndPlaySE(&s.handle, static_cast<u32>(group), static_cast<u32>(id), volume);
        return;
    }
}

bool BattleSound::isSEPlaying(s32 group, s32 id) const
{
    for (const Slot& s : m_slots) {
        // Slots keep their group and id after the sound ends, so the handle has to be asked as
        // well.
        if (s.group == group && s.id == id && ds::snd::dssndIsPlayingSe(&s.handle)) return true;
    }
    return false;
}

void BattleSound::playPairSE(s32 which)
{
    constexpr s32 kFirst = 10, kSecond = 9;
    playSE(kPairGroup, which == 0 ? kFirst : kSecond, true, kFullVolume, 0);
}

void BattleSound::stopAllSE(u32 fadeFrames)
{
    for (Slot& s : m_slots) ds::snd::dssndStopSe(&s.handle, fadeFrames);
}

void BattleSound::popSEHeapToSaved() { ds::snd::dssndPopHeapSeTo(m_savedLevel); }

bool BattleSound::releaseLastSEGroup()
{
    // An asynchronous group gets its pushState only in update, so a pop before that could take the
    // level of another group.
    if (isSELoading()) ORV_PANIC(kSrc, "se is loading.");
    if (m_groupCount > 0 && ds::snd::dssndGetHeapLevelSe() > m_savedLevel) {
        ds::snd::dssndPopHeapSe();
        --m_groupCount;
        // The count has already dropped, so it now indexes the group just released.
        std::printf("SEグループ[%d]開放\n", m_groups[m_groupCount].id);
    }
    return true;
}

// Repeats the conditions of releaseLastSEGroup, so each round releases a group and the loop ends.
void BattleSound::releaseSEGroups()
{
    while (m_groupCount > 0 && ds::snd::dssndGetHeapLevelSe() > m_savedLevel) releaseLastSEGroup();
}

void BattleSound::update()
{
    for (u32 i = 0; i < m_groupCount; ++i) {
        Group& g = m_groups[i];
        // Waits while the loader is busy, as this call returns true then. Each finished group is
        // pushed once, giving releaseLastSEGroup a level to pop.
        if (!g.loading || ds::snd::dssndIsLoadIdleSe()) continue;
        g.loading = 0;
        ds::snd::dssndSeHeap().pushState();
        std::printf("SEグループ[%d]読込完了\n", g.id);
    }
}

}  // namespace btl
