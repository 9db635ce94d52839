// What the monster view runs on: the stage that shows a monster's battle background and the
// loader that brings the monster's battle music into the BGM heap.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_file_data.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sound/ds_sound.h"
#include "user/battle/last_battle_map.h"

namespace mr {

inline constexpr const char* kBattleMapArchive = "/battle_map.dat";
inline constexpr u32 kTurningBackground = 24;

class MRStageLoaderImp {
public:
    virtual ~MRStageLoaderImp() = default;
    virtual void load(u32 background) = 0;
    virtual void release() = 0;
    virtual void step() {}
    virtual void apply() {}
    virtual bool isLoaded() const = 0;
};

// A background of the battle map archive: "b%02d.nmdp.lz" and "b%02d.namp.lz" on the stage
// manager, read through the divided loader. A missing entry is skipped and a failed read
// left out; the stage shows what was read.
class MRStageMngLoader : public MRStageLoaderImp {
public:
    void load(u32 background) override;
    void release() override;
    void apply() override;
    bool isLoaded() const override { return model_.loaded && anim_.loaded; }

    ds::fs::CMassFile archive;

private:
    // One file and the notice of its read.
    struct Slot : ds::fs::RequestObject::NotifyHandler {
        void notify(u32 failed) override
        {
            loaded = 1;
            this->failed = failed != 0 ? 1 : 0;
        }
        bool usable() const { return loaded && !failed && file.data(); }

        ds::CFileData file;
        u8 loaded = 1;
        u8 failed = 0;
    };
    void loadEntry(Slot& slot, const char* format, u32 background);

    Slot model_;
    Slot anim_;
};

// The final battle's turning background, the battle's own object, loaded over several
// frames. Once it stands, each new touch switches its turning between speeding up and
// slowing down (into reverse).
class MRLastMapLoader : public MRStageLoaderImp {
public:
    MRLastMapLoader() { btl::lbmCreate(&map_); }
    void load(u32 background) override;
    void release() override;
    void step() override;
    bool isLoaded() const override { return map_.ready != 0; }

    const btl::LastBattleMap& map() const { return map_; }
    u32 turning() const { return turning_; }

private:
    btl::LastBattleMap map_;
    u32 turning_ = 0;  // 0 speeding up, 1 slowing down
};

class MRStage {
public:
    // Opens the battle map archive; an archive that does not open is fatal.
    void openArchive();
    void closeArchive();
    void load(u32 background);
    void release();
    void step();
    void apply();
    // True without a loader.
    bool isLoaded() const;
    const MRLastMapLoader& lastMap() const { return lastMap_; }

private:
    MRStageLoaderImp* current_ = nullptr;
    MRStageMngLoader stageMng_;
    MRLastMapLoader lastMap_;
};

// The monster's music: one BGM heap level per loaded piece.
class MRBgmLoader {
public:
    enum State : u8 { kIdle = 0, kPlaying = 1, kStopping = 2, kLoaded = 3 };
    static constexpr u32 kStopFadeFrames = 15;

    void reset();
    // -1 is fatal; the piece already loaded only logs.
    void load(s32 bgm);
    // The loader busy is fatal; the handle is left alone when it already plays the piece.
    void play(s32 bgm);
    void stop();
    bool isReady() const;
    void release();

    State state() const { return static_cast<State>(state_); }
    s32 loaded() const { return loaded_; }

private:
    u8 state_ = kIdle;
    ds::snd::BgmHandle handle_;
    s32 loaded_ = -1;
    s32 loadCount_ = 0;
    u8 pushed_ = 0;  // a heap level is held for the loaded piece
};

}  // namespace mr
