// What surrounds the cut-scene's message text: the background picture behind it and the
// next-page marker.
//
// The background is the screen "winsample" (files winsample.NSCR and winsample.NCGR of the data
// tree) on the main screen's BG2, the plane the message blending lays over the scene: at 24 : 7
// it shows translucent behind the text, at 0 : 31 it is gone. The marker is the menu's page
// marker at the lower right; once a message has printed its last page it blinks between two
// colours, ten frames each. This platform colours sprites from their images, so the marker's
// palette entry becomes the sprite's tint: full colour, or the picture at half brightness.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

namespace ds::fs {
class CMassFile;
}

namespace evt {

class MessageBackdrop {
public:
    static constexpr const char* kBackgroundScreen = "winsample.NSCR";
    static constexpr const char* kBackgroundCharacter = "winsample.NCGR";
    static constexpr u32 kBackgroundBg = 2;  // main screen BG2
    // The marker's entries in the menu archive (cells, animation, bitmap) and its place.
    static constexpr u32 kMarkerCells = 14, kMarkerAnim = 13, kMarkerBitmap = 15;
    static constexpr s32 kMarkerX = 448, kMarkerY = 304;
    // The blink: a counter over 20 frames; its first ten frames show the first colour.
    static constexpr u32 kBlinkFrames = 20, kBlinkHalf = 10;
    // The two saved colours as sprite tints (0xBBGGRR); the first is also the resting colour.
    static constexpr u32 kMarkerColours[2] = {0xFFFFFF, 0x7F7F7F};

    MessageBackdrop() = default;
    ~MessageBackdrop();
    MessageBackdrop(const MessageBackdrop&) = delete;
    MessageBackdrop& operator=(const MessageBackdrop&) = delete;

    // Loads the background onto BG2 and shows it (loaded again when it already is). Missing
    // files leave no background; a file that is not a screen or a picture is a fatal check
    // naming it.
    void loadBackground();
    void releaseBackground();
    bool backgroundLoaded() const { return m_backgroundLoaded; }

    // The marker from the open menu archive, hidden, registered with the sprite manager.
    void loadMarker(ds::fs::CMassFile& menu);
    void releaseMarker();
    bool markerLoaded() const { return m_markerLoaded; }

    // Shown with its blink counter restarted; hidden in its resting colour.
    void showMarker();
    void hideMarker();
    // One frame of the blink while shown.
    void stepMarker();
    bool markerHidden() const { return m_markerHidden != 0; }
    u32 markerColour() const { return m_marker.color; }

private:
    void setMarkerColour(u32 which);

    sys2d::BgScreen m_background;
    bool m_backgroundLoaded = false;
    sys2d::Sprite3d m_marker;
    bool m_markerLoaded = false;
    bool m_markerAdded = false;
    u8 m_markerHidden = 1;
    u32 m_blink = 0;
    u32 m_phase = 0;
};

}  // namespace evt
