// What the side screens' pages share: the page base with the layout-behaviour interface,
// their common attach (the window system on the menu resource file) and resource release,
// the text drawing on the touch screen's canvas, and the wayfowl menu's music handle.
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/sound/ds_sound.h"
#include "user/menu/layout/layout.h"
#include "user/menu/wayfowl_menu_host.h"

namespace menu {

class WMSLayoutBehavior : public WayfowlMenuSubState, public LayoutBehavior {
public:
    bool handleEvent(const LayoutEvent*) override { return false; }
    // The window system on the menu resource file in the configured window colour.
    void attach() override;
    void releaseResources() override;
};

}  // namespace menu

namespace part {

inline constexpr s32 kWfMenuBgm = 10;
inline constexpr u32 kWfBgmFadeFrames = 15;
inline constexpr u32 kWfTextColour = 1;
inline constexpr u32 kWfTextRoom = 128;

// The music handle of the wayfowl menu and its screens (one for the program).
ds::snd::BgmHandle* wfMenuBgm();
// Loads BGM 10 and plays it on the menu handle unless the handle already plays.
void wfStartMenuBgm();

// Message `number` of `msd` (any loaded file when null), or a text, on the touch screen's
// canvas in the page font, colour 1 unless given.
void wfDrawMessage(s32 x, s32 y, u32 origin, u32 number, DGSMsd* msd, u32 colour = kWfTextColour);
void wfDrawText(s32 x, s32 y, u32 origin, const char16_t* text, u32 colour = kWfTextColour);
// "%d" of a value, drawn as wfDrawText does.
void wfDrawNumber(s32 x, s32 y, u32 origin, s32 value);
// The texts of the touch screen's canvas inside the rectangle.
void wfClearArea(s32 x, s32 y, s32 w, s32 h);
// Both character canvases cleared and the widgets removed: a page is built on a clean screen.
void wfClearScreen();

}  // namespace part
