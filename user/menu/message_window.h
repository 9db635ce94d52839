// The dialogue window: a 472 x 72 frame at the bottom of the screen that types a message page
// by page, waits for the decide button (or a touch) at the end of each page and reports when
// the last page has been read.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/menu/basic_window.h"

namespace ds::fs {
class CMassFile;
}

namespace menu {

inline constexpr sys2d::Point16 kMessageWindowCentre{240, 280};
inline constexpr sys2d::Size16 kMessageWindowSize{472, 72};
inline constexpr u16 kMessageWindowSteps = 5;
inline constexpr s16 kMessageTextX = 12, kMessageTextY = 252;
inline constexpr s32 kPageMarkerX = 448, kPageMarkerY = 304;
// Menu archive entries of the page marker: cells, animation, bitmap.
inline constexpr u32 kPageMarkerCells = 14, kPageMarkerAnim = 13, kPageMarkerBitmap = 15;
inline constexpr u32 kMessageOrigin = 8 | 0x200 | 1 | 0x40;

// Frames between typing steps for the message speed setting (bits 4-5 of settings byte 0).
u32 messageStepInterval(u32 speedSetting);
u32 messageSpeedSetting();

class MessageWindow : public BWContainWindow {
public:
    MessageWindow();
    ~MessageWindow() override;

    void setup(ds::fs::CMassFile* menuResources);
    void open();
    void close();
    // count: frames after the last page is complete before the message ends by itself
    // (0 and -1: never).
    void startMessage(u32 id, s32 count);
    bool isMessageEnd() const;
    bool isPageComplete() const;
    void showRestOfPage();
    void releaseText();
    void resetTextPosition();
    void update();
    void release();
    void terminate();

    void onOpened() override;
    void onCloseStart() override;

    dgs::DGSMessage* text() const { return text_; }
    bool markerVisible() const { return (marker_.flags & sys2d::SPRITE_HIDDEN) == 0; }

    // Set by the callers before a message starts.
    s32 autoEnd = 0;
    u8 inputEnabled = 1;
    u8 finished = 0;
    u8 showMarker = 0;
    u8 markerShown = 0;
    u32 fontIndex = 1;
    s16 textX = kMessageTextX, textY = kMessageTextY;
    u8 shadow = 1;
    u32 colour = 1;
    u32 originParts[4] = {8, 0x200, 1, 0x40};
    // Set by the event scripts that drive the window.
    u8 openedByEvent = 0;
    u32 fontSize = 0;
    u32 alignment = 0;
    u8 positionMode = 0;

private:
    void hideMarker();
    void applySpeed();

    dgs::DGSMessage* text_ = nullptr;
    sys2d::Sprite3d marker_;
    bool markerAdded_ = false;
};

}  // namespace menu
