// The money window: the party's money in a small frame, drawn once per opening.
#pragma once

#include "platform/base/types.h"
#include "user/menu/basic_window.h"

namespace menu {

inline constexpr sys2d::Point16 kMoneyCentre{52, 232};
inline constexpr sys2d::Size16 kMoneySize{96, 24};
inline constexpr u16 kMoneySteps = 5;
inline constexpr u32 kMoneyMessage = 1000160;

class MurnelWindow : public BWContainWindow {
public:
    void setup() { reset(); }
    void open();
    void close();
    void update();
    void release() { releaseWindow(); }

    void onClosed() override;
    void onOpenStart() override;

    s16 textX = 4, textY = 220;
    u8 pending = 0;
    u8 drawn = 0;
};

}  // namespace menu
