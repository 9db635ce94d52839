// The opening demo's display-interrupt task: after every finished frame it switches the display
// planes for the view drawn next and flips between the following view (camera behind the
// walker, menu shown) and the ahead view.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/system/ds_blank_task.h"

namespace title {

class Double3DTask : public ds::CBlankTask {
public:
    static constexpr u32 kCaptureEntries = 128;

    void onVBlank() override;
    void onHBlank(u32) override {}

    // Planes for the view just finished: main BG0 always; the sub screen shows the sprites
    // after the ahead view and BG2 after the following view.
    static void swapScreens(bool followingView);
    // The handheld copied both views through a grid of capture sprites; here only their
    // attribute table is cleared.
    void captureSetup();

    // Set by the part once a frame has finished; the next interrupt consumes it.
    void markFrameDone() { m_newFrame = 1; }
    bool newFrame() const { return m_newFrame != 0; }
    bool followingView() const { return m_view != 0; }
    const u32* captureEntry(u32 i) const { return m_capture[i]; }

private:
    u8 m_newFrame = 0;
    u8 m_view = 1;
    u32 m_capture[kCaptureEntries][2] = {};
};

}  // namespace title
