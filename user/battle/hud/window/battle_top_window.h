// The top message window: action names and battle messages in a strip along the top edge.
// A shown text waits one frame and is drawn on the second HUD update; while it is on screen a
// new message is drawn in place at once.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/battle/hud/window/hud_text.h"

namespace ds::fs {
class CMassFile;
}

namespace btl {

// The source the HUD's fatal checks name.
inline constexpr const char* kHudSource = "user\\battle\\battle_2d";

class BattleTopWindow {
public:
    enum State : s32 { kIdle = 0, kPending = 1, kShown = 2 };
    static constexpr s32 kTextUnits = 128;
    static constexpr s32 kExpandUnits = 256;
    static constexpr s32 kWidgetId = 35;
    static constexpr s32 kPendingFrames = 2;

    // The writer is kept; the sprites come from the menu template and the menu archive (a
    // null archive leaves the marker empty).
    void build(const sys2d::Sprite3d& templateMenu, ds::fs::CMassFile* menuMass, HudText& writer);
    // Clears the area, empties the text, hides the marker, back to idle; removes both sprites.
    void release();

    void show(u32 messageNo, bool showMarker);
    // A text of 128 units or more is fatal.
    void showText(const char16_t* text, bool showMarker);
    void hide();
    void placeMarker(s32 x, s32 y);
    void setMarkerShown(bool on);
    // One HUD frame: the pending text is drawn on the second.
    void update();

    void clearText();
    void drawMessage(u32 messageNo);
    void drawText(const char16_t* text);

    s32 state = kIdle;
    s32 pendingFrames = 0;
    char16_t text[kTextUnits] = {};
    s16 x = 0, y = 0, width = 480, height = 16;
    s16 textX = 240, textY = 8;
    sys2d::Sprite3d frame;
    sys2d::Sprite3d marker;

private:
    void setWriter(HudText& writer) { m_writer = &writer; }
    HudTextStyle style() const;
    HudText* m_writer = &hudMessageText();
};

}  // namespace btl
