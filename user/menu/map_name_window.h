// The map-name banner at the top of the screen, shown when a map is entered.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message.h"
#include "user/menu/basic_window.h"

namespace menu {

inline constexpr sys2d::Point16 kBannerCentre{240, 16};
inline constexpr sys2d::Size16 kBannerSize{472, 24};
inline constexpr u16 kBannerSteps = 16;

class MapNameWindow : public BWContainWindow {
public:
    ~MapNameWindow() override;
    s32 setup();
    // 1 when the banner is disabled (nothing shown), else 0.
    s32 show(s32 messageId);
    void setDuration(s32 frames);
    void hide(bool now);
    void enable() { enabled = 1; }
    void disable() { enabled = 0; }
    void update();
    void release();

    void onOpened() override;
    void onClosed() override;
    void onCloseStart() override;

    u8 active = 0;
    u8 enabled = 1;
    dgs::DGSMessage* text = nullptr;
    s32 messageId = -1;
    s32 countdown = -1;

private:
    void releaseText();
};

}  // namespace menu
