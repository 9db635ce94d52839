// The lower screen while the party walks or rides: a drag indicator (a dot where the touch
// began and a knob following the finger up to 32 points away) and the navigation map,
// which the player opens and closes here; while it is open it fades toward transparency as
// long as the player moves. One panel per run of the world part, held by the "event" node.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

struct TouchState;

namespace ds::fs {
class CMassFile;
}

namespace menu {

class LowerScreenPanel {
public:
    static constexpr s32 kKnobReach = 32;
    static constexpr s32 kMoveCounterMax = 4;
    static constexpr s32 kMapWidget = 7;
    static constexpr s32 kMapAlphaOpen = 24;
    static constexpr s32 kMapAlphaClosed = 31;
    static constexpr u16 kDirectionKeys = 0xF0;
    // Archive entries: the drag sprites and the third sprite (cells, animation, image).
    static constexpr u32 kDragCells = 41, kDragAnim = 0, kDragImage = 40;
    static constexpr u32 kMarkCells = 33, kMarkAnim = 0, kMarkImage = 32;

    // Loads the three sprites, hidden and registered; an archive without their entries
    // leaves them unloaded (still hidden).
    void load(ds::fs::CMassFile* archive);
    void release();

    bool isMapShown() const { return m_mapShown != 0; }
    void setMapShown(bool shown);
    void hideAll();

    // The third sprite as a marker over a screen point (whole points): the airship's dive
    // point while it hovers over a hole.
    void showMark(s32 x, s32 y);
    void hideMark();
    const sys2d::Sprite3d& markSprite() const { return m_markSprite; }

    // Once a frame while walking or riding, from the touch panel and the pad.
    void update();
    void update(const TouchState& touch, u16 padHold);

    // The talk icon over the player while a partner is in reach: its place and kind are
    // kept for the icon's owner; the panel itself draws no icon.
    static constexpr s32 kTalkIconKind = 3;
    void showTalkIcon(s32 x, s32 y, s32 kind)
    {
        m_talkIcon = {true, x, y, kind};
    }
    void hideTalkIcon() { m_talkIcon.shown = false; }
    struct TalkIcon {
        bool shown = false;
        s32 x = 0, y = 0, kind = 0;
    };
    const TalkIcon& talkIcon() const { return m_talkIcon; }

    s32 moveCounter() const { return m_moveCounter; }
    // The navigation map's alpha while it is open: 24 at rest, 16 after four moving frames.
    s32 mapAlpha() const { return (12 - m_moveCounter) * 2; }
    const sys2d::Sprite3d& dragSprite(u32 i) const { return m_dragSprites[i]; }

private:
    sys2d::Sprite3d m_dragSprites[2];
    sys2d::Sprite3d m_markSprite;
    u8 m_mapShown = 0;
    s32 m_moveCounter = 0;
    bool m_registered = false;
    TalkIcon m_talkIcon{};
};

// The knob's offset from the touch's start: the drag itself within 32 points, else cut to
// 32 points along it (whole points, integer division per axis).
void lspKnobOffset(s32 dx, s32 dy, s32* outX, s32* outY);

}  // namespace menu
