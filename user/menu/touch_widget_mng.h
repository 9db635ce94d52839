// The touch widget manager: every interactive rectangle of the current screen (buttons, list
// rows, scroll bar, page arrows, cursors, panels) with an integer id. It hit-tests the touch
// panel and the decide button each frame, scrolls the list by drag, glide, scroll bar and pad,
// turns horizontal flicks into page turns, draws the widgets' frames through the painter, and
// reports which widget was touched, held, repeated or decided. On the PC nothing feeds the
// touch panel, so every screen also works through the pad: the decide button presses the
// widget the active cursor points at, and navigation moves the cursor.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx2d/text_canvas.h"

namespace menu {
class BasicWindow;
}
namespace sys2d {
class Sprite;
class Sprite3d;
}  // namespace sys2d

// Widget kinds (low byte of the flags) and behaviour bits: one enumeration, so that they combine.
enum : u32 {
    kTwPlain = 0,
    kTwButton = 1,
    kTwScrollBar = 2,
    kTwFrame = 3,
    kTwCursor = 4,
    kTwArrowLeft = 5,
    kTwArrowRight = 6,
    kTwPanel = 7,
    kTwTitle = 8,
    kTwBox = 9,
    kTwBoxBorder = 10,

    // Behaviour bits above the kind.
    kTwKindMask = 0xFF,
    kTwItemFrame = 0x100,
    kTwListMember = 0x200,
    kTwDim = 0x400,
    kTwAltFrame = 0x800,
    kTwUntouchable = 0x1000,
    kTwHighlighted = 0x2000,
    kTwMarked = 0x4000,
    kTwBoxed = 0x8000,
    kTwTouchableGliding = 0x10000,
    kTwKeepHighlight = 0x20000,
};

// Ids with a fixed meaning.
enum : s32 {
    kTwFirstCursor = 1,
    kTwLastCursor = 6,
    kTwArrowLeftId = 16,
    kTwArrowRightId = 17,
    kTwYes = 19,
    kTwNo = 20,
    kTwCancel = 21,
    kTwList1 = 0x10000,
    kTwList2 = 0x20000,
    kTwListEnd = 0x30000,
};

inline constexpr s32 kTwMarkedLabel = 1000117;

struct CTouchWidget {
    s32 id;
    s32 x, y;
    s32 width, height;
    s32 bgPriority;
    s32 labelMsg;
    u32 flags;
    menu::BasicWindow* frame;
    sys2d::Sprite3d* sprite;
    CTouchWidget* next;

    u32 kind() const { return flags & kTwKindMask; }
};

class CTouchWidgetMng {
public:
    using Navigator = void (*)(CTouchWidgetMng* mng, void* arg);
    static constexpr u32 kBucketCount = 64;

    static CTouchWidgetMng& instance();

    void initialize();
    void terminate();
    void clear();

    void createWidget(s32 id, s32 x, s32 y, s32 width, s32 height, s32 bgPriority, s32 labelMsg, u32 flags);
    // count 1: that id; otherwise every id in [id, id + count).
    void deleteWidget(s32 id, s32 count);
    void destroyWidget(CTouchWidget* w);
    CTouchWidget* findWidget(s32 id) const;

    u32 getActiveCursor() const;
    s32 getFocusedId() const;
    s32 getFocusedListCount() const;
    s32 getItemCount(s32 range) const;
    void setItemCount(s32 range, s32 count);
    s32 setCursor(u32 cursorId, u32 targetId, s32 bgPriority, u32 flags);
    void highlightInRange(s32 first, s32 count, u32 id);
    void setTouchable(s32 first, s32 count, bool touchable);
    void setDragSelect(u8 on);
    void setList(s32 y, s32 height, s32 contentHeight);
    void setListArea(s32 x, s32 y, s32 width, s32 height, s32 contentHeight);
    void setListTop(s32 offset);
    void setPageFlick(s32 x, s32 width);

    void navigateList(u32 ignoreMask, bool playSound, s32 axis);
    void navigateGrid(u32 ignoreMask, bool playSound, s32 columns);
    void navigateGrid2(u32 ignoreMask, bool playSound) { navigateGrid(ignoreMask, playSound, 2); }
    void navigateGrid3(u32 ignoreMask, bool playSound) { navigateGrid(ignoreMask, playSound, 3); }

    void update();
    void draw();

    // The cursor and arrow templates (set by the menu resources).
    void setTemplates(sys2d::Sprite* cursor, sys2d::Sprite* arrow);
    sys2d::Sprite* cursorTemplate() const { return cursorTemplate_; }
    sys2d::Sprite* arrowTemplate() const { return arrowTemplate_; }
    // A screen that wipes a whole text canvas calls this after: when the canvas is the one the
    // labels live on, every live widget's label is written again (a label is drawn once, when
    // its widget is made, so the wipe would otherwise take page titles and tabs with it).
    void redrawLabels(const Emu2dCharCanvas* cleared) const;

    // Results and settings that screens read and write directly.
    s32 pressedId = 0;
    s32 decidedId = 0;
    s32 touchedId = 0;
    s32 repeatId = 0;
    s32 holdFrames = 0;
    s32 hoverId = 0;
    s16 lastX = 0, lastY = 0;
    s16 startX = 0, startY = 0;
    u32 wasPressing = 0;
    u32 dragSelect = 0;
    s32 flickState = 0;
    s32 flickOffset = 0;
    s32 flickDir = 1;
    s32 pageX = 0;
    s32 pageWidth = 0;
    s16 flickStartX = 0, flickStartY = 0;
    s32 listOffset = 0;
    s32 listContentHeight = 0;
    s32 listX = 0, listY = 0, listWidth = 0, listHeight = 0;
    float listVelocity = 0.0f;
    s32 cursorTarget[6] = {};
    s32 itemCount[2] = {};
    u32 keyPressEnabled = 1;
    u32 decideKeyMask = 0x0002;
    u32 cancelKeyMask = 0x0001;
    Navigator navigator = nullptr;
    void* navigatorArg = nullptr;

private:
    void touchInput();
    void flickStep();
    s32 hitTest(s16 tx, s16 ty) const;
    void drawScrollBar(const CTouchWidget& w, u32 itemFlags);
    void unlink(CTouchWidget* w);
    void drawLabel(const CTouchWidget& w) const;
    void setListBand();
    void setPageBand();
    // The list range of an id: its base, or 0 outside both ranges.
    static s32 RangeBase(s32 id) { return id < kTwList2 ? kTwList1 : kTwList2; }

    CTouchWidget* buckets_[kBucketCount] = {};
    sys2d::Sprite* cursorTemplate_ = nullptr;
    sys2d::Sprite* arrowTemplate_ = nullptr;
    Emu2dTextCanvas labelCanvas_ = {};
};
