// The music player's page: the list of tracks heard so far, play/stop and the two options
// (play mode one/all, repeat). While the page exists the whole sound memory holds music.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/part/main/wayfowlmenu/music/mp_bgm_player.h"
#include "user/part/main/wayfowlmenu/music/mp_playback.h"
#include "user/part/main/wayfowlmenu/music/mp_sound.h"
#include "user/part/main/wayfowlmenu/wms_page.h"

class CTouchWidgetMng;

namespace music {

inline constexpr const char* kMusicMessageFile = "morvo_music.msd";
inline constexpr u32 kTitleMessage = 51503;
inline constexpr u32 kMissingTitleMessage = 89998;
inline constexpr u32 kPlayLabel = 81000, kStopLabel = 81001, kRepeatLabel = 81003;
inline constexpr u32 kOneLabel = 81005, kAllLabel = 81006;
inline constexpr s32 kItemIdBase = 0x10000, kButtonIdBase = 0x20000;
inline constexpr s32 kPlayId = 0x20000, kStopId = 0x20001, kRepeatId = 0x20002, kModeId = 0x20003;
inline constexpr s32 kCancelId = 21;
inline constexpr s32 kItemX = 2, kItemY = 26, kItemWidth = 456, kItemHeight = 32;
inline constexpr s32 kListY = 26, kListHeight = 184;
inline constexpr s32 kTitleTextX = 26, kTitleTextY = 42;
inline constexpr u32 kItemTextOrigin = 0x6002;
using ds::kPadL;
using ds::kPadR;
using ds::kPadX;

// The sound memory the page rearranges: the same block for the whole program.
MPSoundMemory mpSoundMemory();

class MPSubState : public menu::WMSLayoutBehavior {
public:
    MPSubState() : player_(&port_) {}
    // Stops the music at once.
    ~MPSubState() override;

    void enter() override;
    void leave() override;
    void update() override;
    void attach() override;
    void releaseResources() override;

    const MPPlayback* playback() const { return playback_.get(); }
    u32 trackCount() const { return trackCount_; }

private:
    void build();
    void createButton(s32 k);
    void moveCursor(s32 index);
    void input();
    static void navigate(CTouchWidgetMng* mng, void* arg);

    s32 leaving_ = 0;
    DGSMsd* messages_ = nullptr;
    MPDsSoundPort port_;
    MPBgmPlayer player_;
    std::unique_ptr<MPPlayback> playback_;
    u32 titles_[MPPlayback::kMaxTracks] = {};
    u32 trackCount_ = 0;
    u8 built_ = 0;
    s32 selection_ = 0;
};

}  // namespace music
