// A frame of touch input for page tests: the touch panel at (x, y) (or released) and the pad
// word reach the pad, the touch panel and the widget manager, as the host's frame does before
// a page's update.
#pragma once

#include "platform/frame/input.h"
#include "platform/nitro/os/touch.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "user/menu/touch_widget_mng.h"

namespace menutest {

inline void touchInput(bool touch, s16 x, s16 y, u32 pad = 0)
{
    TouchPointer().firstX = x;
    TouchPointer().firstY = y;
    TouchPointer().contacts = TouchPointer().latchedContacts = touch ? 1 : 0;
    TouchUpdateFromPointer(1);
    frame::OS_SetPresentedPadWord(pad);
    ds::CPad::instance().update();
    ds::CTouchPanel::instance().update();
    CTouchWidgetMng::instance().update();
}

inline void resetTouchInput()
{
    TouchPointer() = TouchPointerRecord{};
    TouchReset();
    frame::OS_SetPresentedPadWord(0);
}

}  // namespace menutest
