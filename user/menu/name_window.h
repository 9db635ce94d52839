// The speaker's name above the message window: a small frame at (4, 220) as wide as the name.
#pragma once

#include "platform/base/types.h"
#include "user/menu/basic_window.h"

namespace menu {

inline constexpr sys2d::Point16 kNameWindowTopLeft{4, 220};
inline constexpr s16 kNameWindowHeight = 24;
inline constexpr s16 kNameClearWidth = 240;

// The frame width for a name `nameWidth` points wide: the next even number above it, + 16.
s16 nameWindowWidth(u32 nameWidth);

class NameWindow : public BWContainWindow {
public:
    void show(s32 messageId);
    void hide();
    void update();

    u8 pending = 0;
    u8 drawn = 0;
    s32 messageId = -1;
    sys2d::Size16 size{0, 0};

private:
    void drawName();
};

}  // namespace menu
