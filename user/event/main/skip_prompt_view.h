// What the player sees of the cut-scene's skip prompt: the question in a box with a "yes" and
// a "no" button under it and the pointing cursor, all touch widgets, so the pad works them as
// it works every other screen (left and right move the cursor, the decide button presses the
// button under it). The cursor picture comes from the menu archive when the scene starts.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

namespace ds::fs {
class CMassFile;
}

namespace evt {

class SkipPromptView {
public:
    static constexpr const char* kMenuArchive = "./MENU_Common.dat";
    // The cursor picture's entries in the menu archive: cells, animation, bitmap.
    static constexpr u32 kCursorCells = 18, kCursorAnim = 16, kCursorBitmap = 17;

    // Widget ids, places and sizes.
    static constexpr s32 kCursorWidget = 1;
    static constexpr s32 kYesWidget = 19, kNoWidget = 20, kBoxWidget = 35;
    static constexpr s32 kYesX = 80, kNoX = 280, kButtonY = 184, kButtonWidth = 120, kButtonHeight = 36;
    static constexpr s32 kBoxX = 90, kBoxY = 100, kBoxWidth = 300, kBoxHeight = 36;
    static constexpr s32 kTextX = 240, kTextY = 118;
    static constexpr s32 kYesLabel = 1000115, kNoLabel = 1000116;

    SkipPromptView() = default;
    ~SkipPromptView() { releaseCursor(); }
    SkipPromptView(const SkipPromptView&) = delete;
    SkipPromptView& operator=(const SkipPromptView&) = delete;

    // The cursor picture from the open menu archive (without it the prompt has no cursor
    // picture but works the same).
    void loadCursor(ds::fs::CMassFile& menu);
    void releaseCursor();
    bool cursorLoaded() const { return m_loaded; }

    // The two buttons, the box with the question and the cursor on "no".
    void open();
    // The widgets deleted and the question's text cleared.
    void close();

private:
    sys2d::Sprite3d m_cursor;
    bool m_loaded = false;
};

}  // namespace evt
