/*
 * Loads and runs the battle background and the battle music for a monster view. MRStage picks one
 * of two loaders by background number and forwards release, step and apply to it; backgrounds from
 * the archive arrive asynchronously, so isLoaded() has to turn true before apply() can show them.
 * MRBgmLoader holds one BGM heap level for its current piece, requests bank, waves and sequence
 * into it, and play() may follow only once the sound loader is idle.
 */
#include "user/part/main/wayfowlmenu/monster/mr_viewer.h"

#include <cstdio>

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "user/egs/stage_mng.h"
#include "user/menu/held_object.h"

namespace mr {

namespace {
constexpr const char* kSrc = "user/part/main/wayfowlmenu/monster/mr_character";
constexpr u32 kCompressed = 1;
constexpr u32 kLoadBank = 1, kLoadWaves = 2, kLoadSequence = 4;
constexpr u32 kWaveArchives = 4;

}  // namespace

// ---- the stage

void MRStageMngLoader::loadEntry(Slot& slot, const char* format, u32 background)
{
    // Two digits at least, zero padded: background 7 with the model format gives "b07.nmdp.lz".
    char name[32];
    std::snprintf(name, sizeof name, format, background);
    const int index = archive.getIndex(name);
    // Returning here leaves loaded as it was, 1 on a fresh slot, so a missing entry does not keep
    // isLoaded() false.
    if (index < 0) return;
    slot.file.release();
    // Cleared before the request: the notice may come within the call.
    slot.loaded = 0;
    slot.failed = 0;
    // A refused request will bring no notice, so the slot is marked as finished by hand; otherwise
    // isLoaded() would wait forever. usable() still checks that data is there.
    if (!slot.file.loadFromMassAsync(&archive, index, kCompressed, &slot)) slot.loaded = 1;
}

void MRStageMngLoader::load(u32 background)
{
    loadEntry(model_, "b%02u.nmdp.lz", background);
    loadEntry(anim_, "b%02u.namp.lz", background);
}

void MRStageMngLoader::release()
{
    // The stage goes first because apply() handed it pointers to the two files released below.
    CStageMng::instance().releaseStage();
    model_.file.release();
    anim_.file.release();
}

void MRStageMngLoader::apply()
{
    // The model is required and the animation optional: without a usable animation the stage gets
    // null for it and stands still.
    if (model_.usable())
        CStageMng::instance().setStageFromFiles(&model_.file, anim_.usable() ? &anim_.file : nullptr, nullptr);
}

void MRLastMapLoader::load(u32)
{
    btl::lbmStart(&map_, true);
    turning_ = 0;
}

void MRLastMapLoader::release() { btl::lbmRelease(&map_); }

void MRLastMapLoader::step()
{
    btl::lbmStep(&map_);
    if (!map_.ready) return;
    // Touches count only once the map is ready, and only on the frame of a new press, so a held
    // finger switches once. The first touch makes turning_ 1 and direction 0, the second turning_
    // 0 and direction 1.
    if ((ds::CTouchPanel::instance().m_flags & ds::CTouchPanel::FLAG_NEW_PRESS) == 0) return;
    turning_ ^= 1;
    map_.direction = turning_ == 0 ? 1 : 0;
}

void MRStage::openArchive()
{
    stageMng_.archive.open(kBattleMapArchive);
    if (!stageMng_.archive.isOpen()) OS_PanicHalt(kSrc, __LINE__, "Failed assertion massFile_.isOpen()");
}

void MRStage::closeArchive()
{
    if (stageMng_.archive.isOpen()) stageMng_.archive.close();
}

void MRStage::load(u32 background)
{
    // kTurningBackground, 24, goes to the last battle's map; other numbers are read from the
    // archive, which openArchive() must have opened before.
    current_ = background == kTurningBackground ? static_cast<MRStageLoaderImp*>(&lastMap_) : &stageMng_;
    current_->load(background);
}

void MRStage::release()
{
    if (current_) current_->release();
}

void MRStage::step()
{
    if (current_) current_->step();
}

void MRStage::apply()
{
    menu::callHeldObject(&current_, &MRStageLoaderImp::apply);
}

bool MRStage::isLoaded() const { return !current_ || current_->isLoaded(); }

// ---- the music

void MRBgmLoader::reset()
{
    // pushed_ is left alone, so a heap level still held is given back by the next load() or
    // release().
    loadCount_ = 0;
    state_ = kIdle;
    loaded_ = -1;
}

void MRBgmLoader::load(s32 bgm)
{
    if (bgm == -1) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Request BGM No is Wrong.\n");
    if (bgm == loaded_) {
        OS_OutputDebugFormat("same BGM requested for Loading. BGM : %d\n", bgm);
        return;
    }
    // The level pushed for the previous piece goes, whether or not any of its loads was
    // accepted: counting accepted loads alone would leave a level behind per piece.
    if (pushed_) {
        ds::snd::dssndBgmHeap().popState();
        state_ = kIdle;
    }
    pushed_ = ds::snd::dssndBgmHeap().pushState() ? 1 : 0;
    loadCount_ = 0;
    const s32 bank = ds::snd::dssndGetSeqBankNo(bgm);
    u16 waves[kWaveArchives] = {};
    if (bank >= 0) ds::snd::dssndGetBankInfo(bank, waves);
    // Only accepted requests are counted. A bank with two non-zero wave entries gives 1 + 2 + 1 =
    // 4 when the sound layer takes them all; a negative bank leaves just the sequence.
    if (bank >= 0 && ds::snd::dssndLoadBgmAsync(static_cast<u32>(bank), kLoadBank)) ++loadCount_;
    for (u16 w : waves)
        if (w != 0 && ds::snd::dssndLoadBgmAsync(w, kLoadWaves)) ++loadCount_;
    if (ds::snd::dssndLoadBgmAsync(static_cast<u32>(bgm), kLoadSequence)) ++loadCount_;
    loaded_ = bgm;
    state_ = kLoaded;
}

void MRBgmLoader::play(s32 bgm)
{
    if (!isReady()) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Wrong Flow.\n");
    state_ = kPlaying;
    if (ds::snd::dssndIsPlayingBgm(&handle_) && ds::snd::dssndGetSeqNoBgm(&handle_) == bgm) return;
    const u32 seq = static_cast<u32>(bgm);
    ds::snd::dssndPlayBgm(&handle_, &seq);
}

void MRBgmLoader::stop()
{
    // Works only from kIdle or kPlaying, so a repeated call while kStopping does not start the
    // fade again, and a piece that was loaded but not played is left alone.
    if (!isReady() || (state_ != kIdle && state_ != kPlaying)) return;
    state_ = kStopping;
    ds::snd::dssndStopBgm(&handle_, kStopFadeFrames);
}

// The layer's test answers true while its loader is busy, hence the negation.
bool MRBgmLoader::isReady() const { return !ds::snd::dssndIsLoadIdleBgm(); }

void MRBgmLoader::release()
{
    if (pushed_) ds::snd::dssndBgmHeap().popState();
    pushed_ = 0;
    loadCount_ = 0;
    loaded_ = -1;
}

}  // namespace mr
