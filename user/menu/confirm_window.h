// The yes/no window beside the message window; answered by the pad (decide, cancel, UP and
// DOWN) or by touching one of its two buttons.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/menu/basic_window.h"

namespace ds::fs {
class CMassFile;
}

namespace menu {

inline constexpr sys2d::Point16 kConfirmCentre{420, 202};
inline constexpr sys2d::Size16 kConfirmSize{112, 84};
inline constexpr u16 kConfirmSteps = 5;
inline constexpr s32 kConfirmInputDelay = 5;
inline constexpr u32 kConfirmYesMessage = 1000115, kConfirmNoMessage = 1000116;
// Menu archive entries of the pointing cursor: cells, animation, bitmap.
inline constexpr u32 kCursorCells = 18, kCursorAnim = 16, kCursorBitmap = 17;

class ConfirmWindow : public BWContainWindow {
public:
    ~ConfirmWindow() override;
    void setup(ds::fs::CMassFile* menuResources);
    void open();
    void update();
    u8 isActive() const { return active; }
    u8 getAnswer() const { return answer; }
    void release();
    void placeCursor(bool yes);
    void highlight(bool yes);

    void onOpened() override;
    void onClosed() override;
    void onOpenStart() override;
    void onCloseStart() override;

    dgs::DGSMessage* yesText = nullptr;
    dgs::DGSMessage* noText = nullptr;
    sys2d::Sprite3d cursor;
    u8 answer = 1;
    u8 active = 0;
    s32 inputDelay = kConfirmInputDelay;
    ds::fs::CMassFile* resources = nullptr;

private:
    void releaseTexts();
    void releaseCursor();
    bool cursorAdded_ = false;
};

}  // namespace menu
