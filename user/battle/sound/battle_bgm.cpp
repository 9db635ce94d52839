/*
 * Plays battle music through a handle shared with the sound context, and remembers the current
 * piece and the music heap level at battle start. Call initialize before loading battle music,
 * because free compares the heap with the level stored there.
 */
#include "user/battle/sound/battle_bgm.h"

#include <cstdio>

#include "user/character/monster/data/monster_parameter.h"
#include "user/framework/sound/sound_context.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {

constexpr u32 kBgmType = 0;
constexpr u32 kFieldHandle = 0;

}  // namespace

BattleBGM& BattleBGM::instance()
{
    static BattleBGM bgm(&sys::gmSoundContext().bgm[kFieldHandle]);
    return bgm;
}

void BattleBGM::initialize()
{
    m_startLevel = static_cast<u8>(ds::snd::dssndGetHeapLevelBgm());
    std::printf("BattleBGM::initialize()\n");
    std::printf("DefaultStacks / %d\n", m_startLevel);
}

void BattleBGM::startEncounterMusic(const MonsterPartyRecord* encounter)
{
    BattleParameter& param = BattleParameter::instance();
    // Cleared before the early return, so a flag from an earlier battle does not survive into one
    // without its own music. Piece 0 is valid; only negative numbers mean none.
    param.clearStateFlag(BattleParameter::kOwnMusic);
    if (!encounter || encounter->music < 0) return;
    param.setStateFlag(BattleParameter::kOwnMusic);
    play(encounter->music);
}

void BattleBGM::play(s32 id)
{
    // The data must be loaded before the handle starts it.
    load(id);
    setCurrent(id);
}

void BattleBGM::setCurrent(s32 id)
{
    m_current = id;
    const u32 seq = static_cast<u32>(id);
    ds::snd::dssndPlayBgm(m_handle, &seq);
}

void BattleBGM::load(s32 id) { ds::snd::dssndLoadBgm(static_cast<u32>(id), kBgmType); }

void BattleBGM::stop(u32 fadeFrames)
{
    m_current = kNone;
    ds::snd::dssndStopBgm(m_handle, fadeFrames);  // also clears the handle's music number
}

void BattleBGM::free()
{
    m_current = kNone;
    ds::snd::dssndStopNow(m_handle);
    // Pops after the stop, and at most once: from start level 1, level 2 drops to 1, while level 1
    // stays.
    if (ds::snd::dssndGetHeapLevelBgm() > m_startLevel) ds::snd::dssndPopHeapBgm();
    std::printf("BattleBGM::free()\n");
    std::printf("CurrentStacks / %d\n", ds::snd::dssndGetHeapLevelBgm());
}

bool BattleBGM::isStopped() const { return !ds::snd::dssndIsPlayingBgm(m_handle); }

void BattleBGM::setVolume(s32 volume) { ds::snd::dssndSetVolumeBgm(m_handle, volume); }

void BattleBGM::restoreFieldMusicHeap() { ds::snd::dssndRestoreHeapBgm(kFieldMusicHeapLevel); }

}  // namespace btl
