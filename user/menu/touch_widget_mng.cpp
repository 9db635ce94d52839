/*
 * Keeps the widgets of a menu screen in 64 hash chains and turns touch and pad input into ids that
 * screens read from public fields. An update first runs touchInput, which moves the cursor, tracks
 * the press and scrolls the list, and then flickStep, which may report a page turn through the
 * same decidedId. listOffset and flickOffset are shared state: input code changes them, and the
 * clip bands pass them on to the renderer. Labels, frames and sprites are made once in
 * createWidget, while draw queues the painted shapes anew on each call. Widgets own their frame
 * and sprite, and destroyWidget gives them back.
 */
#include "user/menu/touch_widget_mng.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/basic_window.h"
#include "user/menu/menu_sound.h"
#include "user/menu/window_system.h"

namespace {

using ds::kPadDirections;
using ds::kPadDown;
using ds::kPadLeft;
using ds::kPadRight;
using ds::kPadUp;
constexpr u32 kSlowFrameRate = 15;
// holdFrames is 1 on the first update of a press and the test is "greater than", so repeatId comes
// back on the eleventh update and stays set while the press lasts.
constexpr s32 kHoldRepeatAfter = 10;
// A row keeps its press while the finger is within 4 pixels above or below the start; at 5 the
// movement counts as scrolling.
constexpr s32 kDragSlop = 4;
constexpr s32 kFlickDecide = 8;
constexpr s32 kFlickTurnDistance = 80;
constexpr s32 kFlickStep = 160;
constexpr s32 kAutoScroll = 8;
constexpr s32 kButtonFaceHeight = 36;
constexpr s32 kCursorReach = 24;

// Painter styles the widgets use.
enum : s32 {
    kStyleBorder = 1,
    kStyleButton = 2,
    kStyleButtonPressed = 3,
    kStyleButtonLit = 4,
    kStyleItemFrame = 5,
    kStyleItemFrameAlt = 6,
    kStyleHighlight = 7,
    kStylePressed = 8,
    kStyleShade = 9,
    kStyleBox = 10,
    kStyleTitle = 11,
    kStyleBoxPlain = 12,
    kStyleTrack = 13,
    kStyleUpEnd = 15,
    kStyleDownEnd = 16,
    kStyleUpEndLit = 17,
    kStyleDownEndLit = 18,
    kStyleKnob = 14,
    kStyleMark = 19,
};

// The order matters: touchInput ignores input for the whole range from kFlickDragging to
// kFlickEntering. kFlickVertical lies outside that range so that the list can still scroll during
// a vertical drag.
enum : s32 {
    kFlickIdle = 0,
    kFlickDeciding = 1,
    kFlickDragging = 2,
    kFlickLeaving = 3,
    kFlickTurn = 4,
    kFlickEntering = 5,
    kFlickVertical = 6,
};

constexpr u32 kLabelText = 0x4012;       // centred widget text
constexpr u32 kLabelListText = 0x6012;   // also follows the list band
constexpr u32 kLabelColour = 1;
constexpr u32 kLabelDimColour = 12;

// The style number travels as the callback's user argument, so bwPaintFrameItem receives it as an
// integer and not as a pointer to anything.
void AddItem(s32 x, s32 y, s32 w, s32 h, s32 layer, u32 flags, s32 style)
{
    Emu2dAddDrawCallback(x, y, w, h, static_cast<u32>(layer), flags, static_cast<std::uintptr_t>(style), bwPaintFrameItem);
}

bool Touching() { return ds::CTouchPanel::instance().isTouching(); }

// Whether the label canvas still belongs to a live message canvas (a part may release its
// canvases before it clears its widgets).
bool CanvasAlive(const Emu2dCharCanvas* canvas)
{
    // The pointer is only compared with the canvases in the list and never followed, so a canvas
    // that has already been released can be passed in.
    if (!canvas) return false;
    for (auto* c = static_cast<DGSCanvas*>(FndGetNextListObject(DGSCanvasList(), nullptr)); c;
         c = static_cast<DGSCanvas*>(FndGetNextListObject(DGSCanvasList(), c)))
        if (&c->canvas == canvas) return true;
    return false;
}

void TouchPoint(s16* x, s16* y) { ds::CTouchPanel::instance().getPoint(x, y); }

}  // namespace

CTouchWidgetMng& CTouchWidgetMng::instance()
{
    static CTouchWidgetMng mng;
    return mng;
}

void CTouchWidgetMng::setListBand() { Emu2dSetClipBandV(listY, listHeight, listOffset); }
void CTouchWidgetMng::setPageBand() { Emu2dSetClipBandH(pageX, pageWidth, flickOffset); }

void CTouchWidgetMng::initialize()
{
    for (CTouchWidget*& b : buckets_) b = nullptr;  // assumes no live widgets
    cursorTemplate_ = arrowTemplate_ = nullptr;
    pressedId = decidedId = touchedId = repeatId = hoverId = 0;
    holdFrames = 0;
    dragSelect = 0;
    wasPressing = 0;
    flickState = 0;
    flickOffset = 0;
    flickDir = 1;
    pageX = pageWidth = 0;
    listOffset = listContentHeight = listX = listY = listWidth = listHeight = 0;
    listVelocity = 0.0f;
    std::fill(std::begin(cursorTarget), std::end(cursorTarget), 0);
    itemCount[0] = itemCount[1] = 0;
    navigator = nullptr;
    navigatorArg = nullptr;
    Emu2dSetClipBandV(0, 0, 0);
    keyPressEnabled = 1;
    decideKeyMask = 0x0002;
    cancelKeyMask = 0x0001;
    // Labels go to the lower screen's message canvas in the message set-up's second font.
    labelCanvas_ = {};
    // With no second canvas or font, labelCanvas_ stays empty. CanvasAlive then returns false for
    // it, and drawLabel and destroyWidget skip their label work.
    const MsgSetup& setup = msgSetup();
    if (setup.canvases[1] && setup.fonts[1])
        Emu2dTextCanvasInit(&labelCanvas_, &setup.canvases[1]->canvas, &setup.fonts[1]->font, 0, 0);
}

void CTouchWidgetMng::terminate()
{
    cursorTemplate_ = arrowTemplate_ = nullptr;
    clear();
    Emu2dRemoveDrawCallbacks(true);
}

// Destroys the widgets and resets the list, the key masks and the navigator, but leaves the cursor
// and arrow templates set, so the next screen can create cursors straight away.
void CTouchWidgetMng::clear()
{
    pressedId = decidedId = touchedId = 0;
    dragSelect = 0;
    wasPressing = 0;
    for (CTouchWidget*& head : buckets_) {
        while (head) {
            CTouchWidget* w = head;
            // The head moves on before the widget is destroyed, because destroyWidget frees w and
            // does not touch the chain.
            head = w->next;
            destroyWidget(w);
        }
    }
    listOffset = listX = listY = listWidth = listHeight = listContentHeight = 0;
    listVelocity = 0.0f;
    Emu2dSetClipBandV(0, 0, 0);
    pageX = pageWidth = 0;
    setPageBand();
    std::fill(std::begin(cursorTarget), std::end(cursorTarget), 0);
    itemCount[0] = itemCount[1] = 0;
    navigator = nullptr;
    navigatorArg = nullptr;
    keyPressEnabled = 1;
    decideKeyMask = 0x0002;
    cancelKeyMask = 0x0001;
}

void CTouchWidgetMng::setTemplates(sys2d::Sprite* cursor, sys2d::Sprite* arrow)
{
    cursorTemplate_ = cursor;
    arrowTemplate_ = arrow;
}

// Creates a widget, replacing one that has the same id. The low byte of flags selects the kind,
// which decides whether it gets a window frame, a sprite or neither; the label is drawn at once
// and the widget is then linked into its chain.
void CTouchWidgetMng::createWidget(s32 id, s32 x, s32 y, s32 width, s32 height, s32 bgPriority, s32 labelMsg, u32 flags)
{
    // Removing the old widget first keeps ids unique and lets destroyWidget take it out of
    // itemCount before the new one is counted below.
    deleteWidget(id, 1);
    auto* w = new CTouchWidget{id, x, y, width, height, bgPriority, labelMsg, flags, nullptr, nullptr, nullptr};
    const u32 kind = w->kind();
    if (kind == kTwFrame) {
        w->frame = new menu::BasicWindow();
        w->frame->initialize();
        // The window is built around its centre: x 10 with width 100 gives 60.
        w->frame->build(0, {static_cast<s16>(x + width / 2), static_cast<s16>(y + height / 2)},
                        {static_cast<s16>(width), static_cast<s16>(height)}, 0);
        w->frame->setBgPriority(static_cast<u8>(bgPriority));
        w->frame->setShown(true);
    } else if (kind == kTwCursor || kind == kTwArrowLeft || kind == kTwArrowRight) {
        sys2d::Sprite* tmpl = kind == kTwCursor ? cursorTemplate_ : arrowTemplate_;
        w->sprite = new sys2d::Sprite3d();
        // Without a template the sprite has no animation or cell data, which is why the calls
        // below test view() first.
        if (tmpl) w->sprite->assign(*tmpl);
        if (kind == kTwCursor) {
            if (!(flags & kTwDim)) {
                // At the slow frame rate the cursor plays animation 0, otherwise animation 1.
                const bool slow = ds::CSystem::instance().getFrameRate() == kSlowFrameRate;
                if (w->sprite->animation.view()) w->sprite->playAnim(slow ? 0 : 1, 1);
            } else {
                // A dimmed cursor is a still picture: cell 1 with the animation stopped.
                if (w->sprite->cellBank.view()) w->sprite->setCell(1);
                w->sprite->setAnimPlaying(false);
            }
            // Sprite positions are fixed point with 12 fraction bits, so one pixel is 4096. A
            // cursor sits exactly at x, y, while the arrows below are centred in their rectangle.
            w->sprite->position[0] = x * 4096;
            w->sprite->position[1] = y * 4096;
        } else {
            if (w->sprite->animation.view()) w->sprite->playAnim(kind == kTwArrowLeft ? 0 : 1, 1);
            w->sprite->position[0] = (x + width / 2) * 4096;
            w->sprite->position[1] = (y + height / 2) * 4096;
        }
        w->sprite->flags &= ~sys2d::SPRITE_HIDDEN;
        w->sprite->bgPriority = static_cast<u8>(bgPriority);
        w->sprite->setPriority((flags & kTwDim) ? 20 : 10);
        // The list-member byte: the renderer moves and clips such sprites with the list band.
        w->sprite->flipH = (flags & kTwListMember) ? 1 : 0;
        sys2d::Manager::instance().addSprite(w->sprite);
    } else if (kind == kTwButton && labelMsg == kTwMarkedLabel) {
        // The flag must be set before drawLabel runs, since it shifts the text 8 pixels to the
        // right; draw later adds the mark itself.
        w->flags |= kTwMarked;
    }
    drawLabel(*w);
    // The cast keeps the index in range for negative ids too. Ids 64 apart share a chain, and the
    // newest widget goes to its head, so hitTest meets it before older ones in that chain.
    CTouchWidget*& head = buckets_[static_cast<u32>(id) % kBucketCount];
    w->next = head;
    head = w;
    if (id >= kTwList1 && id < kTwList2) ++itemCount[0];
    if (id >= kTwList2 && id < kTwListEnd) ++itemCount[1];
}

// Writes the label centred in the widget's rectangle. It quietly does nothing without a message
// id, a live canvas, loaded message data or a text for that id.
void CTouchWidgetMng::drawLabel(const CTouchWidget& w) const
{
    if (w.labelMsg == 0 || !CanvasAlive(labelCanvas_.canvas) || DGSMsdList()->numObjects == 0) return;
    const char16_t* text = DGSGetText(static_cast<u32>(w.labelMsg), 0, DGSMsdAll());
    if (!text) return;
    const s32 lx = w.x + w.width / 2 + ((w.flags & kTwMarked) ? 8 : 0);
    Emu2dTextCanvasDrawText(&labelCanvas_, lx, w.y + w.height / 2,
                            (w.flags & kTwDim) ? kLabelDimColour : kLabelColour,
                            (w.flags & kTwListMember) ? kLabelListText : kLabelText, static_cast<u8>(w.bgPriority), text);
}

void CTouchWidgetMng::redrawLabels(const Emu2dCharCanvas* cleared) const
{
    if (cleared != labelCanvas_.canvas) return;
    for (const CTouchWidget* head : buckets_)
        for (const CTouchWidget* w = head; w; w = w->next) drawLabel(*w);
}

// Finds the chain from the widget's id, so it has to run before destroyWidget frees the widget.
void CTouchWidgetMng::unlink(CTouchWidget* w)
{
    CTouchWidget** p = &buckets_[static_cast<u32>(w->id) % kBucketCount];
    while (*p && *p != w) p = &(*p)->next;
    if (*p) *p = w->next;
}

void CTouchWidgetMng::deleteWidget(s32 id, s32 count)
{
    // A single id lies in one known chain. A range is spread over the chains, so the code below
    // walks all of them.
    if (count == 1) {
        if (CTouchWidget* w = findWidget(id)) {
            unlink(w);
            destroyWidget(w);
        }
        return;
    }
    for (CTouchWidget*& head : buckets_) {
        // p points at the link that leads to the current widget. After a removal that link already
        // holds the next widget, so p moves on only when the widget is kept.
        for (CTouchWidget** p = &head; *p;) {
            CTouchWidget* w = *p;
            if (w->id >= id && w->id < id + count) {
                *p = w->next;
                destroyWidget(w);
            } else {
                p = &w->next;
            }
        }
    }
}

// Frees the widget and what it owns, and undoes its share of cursorTarget and itemCount. The
// caller must already have taken it out of its chain.
void CTouchWidgetMng::destroyWidget(CTouchWidget* w)
{
    if (w->frame) {
        w->frame->release();
        delete w->frame;
    }
    if (w->sprite) {
        // The sprite leaves the manager's list before it is freed, so the manager is not left with
        // a dangling pointer.
        sys2d::Manager::instance().removeSprite(w->sprite);
        w->sprite->release();
        delete w->sprite;
    }
    if (w->labelMsg != 0 && CanvasAlive(labelCanvas_.canvas)) Emu2dCharCanvasClearArea(labelCanvas_.canvas, 0, w->x, w->y, w->width, w->height);
    if (w->id >= kTwFirstCursor && w->id <= kTwLastCursor) cursorTarget[w->id - 1] = 0;
    if (w->id >= kTwList1 && w->id < kTwList2) --itemCount[0];
    if (w->id >= kTwList2 && w->id < kTwListEnd) --itemCount[1];
    delete w;
}

CTouchWidget* CTouchWidgetMng::findWidget(s32 id) const
{
    for (CTouchWidget* w = buckets_[static_cast<u32>(id) % kBucketCount]; w; w = w->next)
        if (w->id == id) return w;
    return nullptr;
}

// Returns the lowest cursor id from 1 to 6 whose widget exists and is not dimmed, or 0. Dimming a
// cursor therefore hands control to the next one.
u32 CTouchWidgetMng::getActiveCursor() const
{
    for (s32 id = kTwFirstCursor; id <= kTwLastCursor; ++id) {
        const CTouchWidget* w = findWidget(id);
        if (w && !(w->flags & kTwDim)) return static_cast<u32>(id);
    }
    return 0;
}

// The id may belong to a widget that has since been deleted, because only the removal of the
// cursor clears its target; touchInput checks with findWidget before using it.
s32 CTouchWidgetMng::getFocusedId() const
{
    const u32 c = getActiveCursor();
    return c ? cursorTarget[c - 1] : 0;
}

s32 CTouchWidgetMng::getFocusedListCount() const
{
    const u32 c = getActiveCursor();
    if (!c || cursorTarget[c - 1] == 0) return 0;
    // A target below kTwList2 counts as the first list, including fixed ids such as kTwYes.
    return itemCount[cursorTarget[c - 1] < kTwList2 ? 0 : 1];
}

s32 CTouchWidgetMng::getItemCount(s32 range) const { return range == 0 || range == 1 ? itemCount[range] : 0; }

void CTouchWidgetMng::setItemCount(s32 range, s32 count)
{
    if (range == 0 || range == 1) itemCount[range] = count;
}

// Places a cursor on a target by creating the cursor widget again. If the target does not exist
// the cursor stays as it was, yet targetId is still returned, so the result does not show success.
s32 CTouchWidgetMng::setCursor(u32 cursorId, u32 targetId, s32 bgPriority, u32 flags)
{
    const CTouchWidget* t = findWidget(static_cast<s32>(targetId));
    if (!t) return static_cast<s32>(targetId);
    const s32 d = (flags & kTwDim) ? 2 : 0;
    // The cursor stands at most 24 pixels in from the left edge and halfway down: a target at 40,
    // 50 sized 100 by 20 gives 64, 60. A dimmed cursor is moved 2 pixels right and down.
    const s32 x = t->x + std::min(t->width, kCursorReach) + d;
    const s32 y = t->y + t->height / 2 + d;
    // The target's list flag is passed on so that the cursor scrolls and clips with its row.
    createWidget(static_cast<s32>(cursorId), x, y, 0, 0, bgPriority, 0, (t->flags & kTwListMember) | flags | kTwCursor);
    // This has to follow createWidget, which destroys the old cursor and so sets this slot to 0.
    if (cursorId >= 1 && cursorId <= 6) cursorTarget[cursorId - 1] = static_cast<s32>(targetId);
    return static_cast<s32>(targetId);
}

// Moves the highlight within a range: clears it on the range, then sets it on id. An id with no
// widget leaves the range without a highlight.
void CTouchWidgetMng::highlightInRange(s32 first, s32 count, u32 id)
{
    for (CTouchWidget* head : buckets_)
        for (CTouchWidget* w = head; w; w = w->next)
            if (w->id >= first && w->id < first + count) w->flags &= ~kTwHighlighted;
    if (CTouchWidget* w = findWidget(static_cast<s32>(id))) w->flags |= kTwHighlighted;
}

void CTouchWidgetMng::setTouchable(s32 first, s32 count, bool touchable)
{
    for (CTouchWidget* head : buckets_)
        for (CTouchWidget* w = head; w; w = w->next)
            if (w->id >= first && w->id < first + count) {
                if (touchable)
                    w->flags &= ~kTwUntouchable;
                else
                    w->flags |= kTwUntouchable;
            }
}

void CTouchWidgetMng::setDragSelect(u8 on)
{
    dragSelect = on;
    // Dropping the current press keeps its release from deciding a widget after the mode changes.
    pressedId = 0;
}

// The width of 0 switches off the press-point test in touchInput, so a drag that starts anywhere
// scrolls the list.
void CTouchWidgetMng::setList(s32 y, s32 height, s32 contentHeight) { setListArea(0, y, 0, height, contentHeight); }

// Keeps the current listOffset, which may not fit the new content; touchInput brings it into range
// on an update that handles scrolling.
void CTouchWidgetMng::setListArea(s32 x, s32 y, s32 width, s32 height, s32 contentHeight)
{
    listX = x;
    listY = y;
    listWidth = width;
    listHeight = height;
    listContentHeight = contentHeight;
    listVelocity = 0.0f;
    setListBand();
}

void CTouchWidgetMng::setListTop(s32 offset)
{
    listOffset = offset;
    setListBand();
}

// A width of 0 turns page flicks off, as flickStep starts one only when pageWidth is not 0.
void CTouchWidgetMng::setPageFlick(s32 x, s32 width)
{
    pageX = x;
    pageWidth = width;
    setPageBand();
}

void CTouchWidgetMng::update()
{
    // touchInput must come first: it clears decidedId, which would wipe out the arrow id that
    // flickStep stores on a page turn.
    touchInput();
    flickStep();
}

// Returns the id of the touched widget, or 0. Within a chain the first match counts; between
// chains a later one replaces an earlier one, so for overlapping widgets the bucket number decides
// and not the layer.
s32 CTouchWidgetMng::hitTest(s16 tx, s16 ty) const
{
    s32 h = 0;
    for (CTouchWidget* head : buckets_) {
        for (const CTouchWidget* w = head; w; w = w->next) {
            const u32 kind = w->kind();
            if (kind == kTwFrame || kind == kTwPanel || kind == kTwTitle || (w->flags & kTwUntouchable)) continue;
            s32 wy = w->y;
            const bool member = w->flags & kTwListMember;
            if (member) {
                // List rows can be hit only inside the visible band. Their y is in content space,
                // so a row at y 120 with listOffset 40 is tested at 80.
                if (ty < listY || ty >= listY + listHeight) continue;
                wy -= listOffset;
            }
            if (tx < w->x || tx >= w->x + w->width || ty < wy || ty >= wy + w->height) continue;
            h = w->id;
            if (member) {
                // A row is dropped once the finger has moved past the slop, unless drag select is
                // on. A new touch on a gliding list does not pick a row either, unless the row
                // allows it, so that touch only halts the list.
                if (wasPressing) {
                    if ((ty < startY - kDragSlop || ty > startY + kDragSlop) && dragSelect == 0) h = 0;
                } else if (listVelocity != 0.0f && !(w->flags & kTwTouchableGliding)) {
                    h = 0;
                }
            }
            break;  // the first hit of a chain ends that chain
        }
    }
    return h;
}

// Handles one update of cursor movement, press, hold, release and list scrolling. touchedId,
// repeatId and decidedId are cleared at the start, so a screen has to read them before the next
// update.
void CTouchWidgetMng::touchInput()
{
    decidedId = touchedId = repeatId = 0;
    // While a page is sliding, the press is forgotten, so lifting the finger at the end of a flick
    // does not decide the widget under it.
    if (flickState >= kFlickDragging && flickState <= kFlickEntering) {
        wasPressing = 0;
        listVelocity = 0.0f;
        holdFrames = 0;
        pressedId = 0;
        return;
    }
    const bool slow = ds::CSystem::instance().getFrameRate() == kSlowFrameRate;
    // Navigation runs before the decide key is read, so a press in the same update goes to the
    // newly focused widget.
    if (navigator)
        navigator(this, navigatorArg);
    else
        navigateList(0, true, 0);

    const ds::CPad& pad = ds::CPad::instance();
    const bool touching = Touching();
    const bool decideHeld = (pad.getHold() & decideKeyMask) != 0;
    const bool pressing = touching || (keyPressEnabled && decideHeld);
    s32 dy = 0;
    bool glide = true;
    if (!pressing) {
        // Widgets are decided on release, using the id that is still pressed. Sliding off a widget
        // has cleared pressedId by then, which is how the user backs out.
        if (wasPressing) decidedId = pressedId;
        holdFrames = 0;
        pressedId = 0;
        // Cancel is reported only when the release did not decide a widget in this update.
        if (decidedId == 0 && (pad.getTrigger() & cancelKeyMask)) decidedId = kTwCancel;
    } else {
        s16 tx = 0, ty = 0;
        TouchPoint(&tx, &ty);
        s32 h = 0;
        if (!touching) {
            const s32 f = getFocusedId();
            h = findWidget(f) ? f : 0;
        } else {
            h = hitTest(tx, ty);
        }
        s16 px = 0, py = 0;
        ds::CTouchPanel::instance().getPressPoint(&px, &py);
        // When the press point lies outside the list area, finger movement does not drive the
        // list, and any glide in progress continues.
        const bool outside =
            listWidth != 0 && (px < listX || px >= listX + listWidth || py < listY || py >= listY + listHeight);
        if (!wasPressing) {
            touchedId = pressedId = repeatId = h;
            holdFrames = 1;
            startX = tx;
            startY = ty;
            dy = 0;
        } else {
            hoverId = h;
            if (!outside) {
                dy = ty - lastY;
                // The speed mixes 0.4 of the old value with the new movement: a steady 10 pixels
                // per update gives 10, 14, 15.6. It serves the glide after release, since during
                // the drag the list moves by dy itself.
                listVelocity = listVelocity * 0.4f + static_cast<float>(dy);
                // The slow rate applies the step twice, as each update covers more time.
                if (slow) listVelocity = listVelocity * 0.4f + static_cast<float>(dy);
            }
            // Leaving the pressed widget ends the press, except on a scroll bar, whose drag goes
            // on when the finger strays off the narrow bar.
            if (pressedId != 0 && pressedId != h) {
                const CTouchWidget* p = findWidget(pressedId);
                if (!p || p->kind() != kTwScrollBar) pressedId = 0;
            }
            holdFrames = pressedId != 0 ? holdFrames + 1 : 0;
            if (holdFrames > kHoldRepeatAfter) repeatId = pressedId;
        }
        lastX = tx;
        lastY = ty;
        glide = outside;
    }
    if (glide) {
        // Gliding keeps 95 percent of the speed per update, or about 90 at the slow rate, and
        // stops below 1 or 2 pixels. A speed of 10 becomes 9.5 and moves the list by 9.
        listVelocity *= 0.95f;
        if (slow) listVelocity *= 0.95f;
        const float limit = slow ? 2.0f : 1.0f;
        if (listVelocity > -limit && listVelocity < limit) listVelocity = 0.0f;
        dy = static_cast<s32>(listVelocity);
    }
    if (listHeight != 0) {
        if (dragSelect == 0) {
            // The offset runs against the finger: dragging down lowers it and brings earlier rows
            // into view.
            listOffset -= dy;
            const CTouchWidget* p = pressedId ? findWidget(pressedId) : nullptr;
            // Centres the view on the touched part of the track, leaving out the 10-pixel ends.
            // For a bar at y 20, height 120, content 400 and list height 100, a touch at 80 gives
            // 50 * 400 / 100 - 50 = 150. A height of 20 would divide by zero.
            if (touching && p && p->kind() == kTwScrollBar && p->height != 20)
                listOffset = ((lastY - p->y - 10) * listContentHeight) / (p->height - 20) - listHeight / 2;
        } else {
            // In drag select the list does not follow the finger; it moves 8 pixels per update
            // while the last point lies above or below the band.
            if (lastY < listY) listOffset -= kAutoScroll;
            if (lastY >= listY + listHeight) listOffset += kAutoScroll;
        }
        // The lower end is checked before the top, so content shorter than the list ends at 0:
        // content 60 in height 100 gives -40 first, then 0.
        if (listOffset > listContentHeight - listHeight) {
            listOffset = listContentHeight - listHeight;
            listVelocity = 0.0f;
        }
        if (listOffset < 0) {
            listOffset = 0;
            listVelocity = 0.0f;
        }
    }
    // Set on each pass through here, since the navigator may have changed listOffset as well.
    setListBand();
    // The decide key counts even when keyPressEnabled is 0, so a key already held when presses are
    // switched on does not start a new press.
    wasPressing = (touching || decideHeld) ? 1 : 0;
}

// Runs one step of the page flick: wait for a touch, decide its direction, follow the finger,
// slide the page out, report the turn and slide back in from the other side. Drag select cancels a
// flick at any stage.
void CTouchWidgetMng::flickStep()
{
    if (dragSelect != 0) {
        flickState = kFlickIdle;
        flickOffset = 0;
        setPageBand();
        return;
    }
    const bool touching = Touching();
    s16 tx = 0, ty = 0;
    TouchPoint(&tx, &ty);
    switch (flickState) {
    case kFlickIdle:
        if (touching && pageWidth != 0) {
            flickStartX = tx;
            flickStartY = ty;
            flickState = kFlickDeciding;
        }
        break;
    case kFlickDeciding:
        if (!touching) {
            flickState = kFlickIdle;
        } else {
            const s32 dx = std::abs(tx - flickStartX), dy = std::abs(ty - flickStartY);
            // The larger movement picks the direction once either reaches 8 pixels; a tie goes to
            // the horizontal flick.
            if (dx >= kFlickDecide || dy >= kFlickDecide) flickState = dx >= dy ? kFlickDragging : kFlickVertical;
        }
        break;
    case kFlickDragging:
        if (touching) {
            // A release within 80 pixels of the start puts the page straight back; 81 or more
            // turns it.
            flickOffset = tx - flickStartX;
        } else if (std::abs(flickOffset) <= kFlickTurnDistance) {
            flickOffset = 0;
            flickState = kFlickIdle;
        } else {
            flickDir = flickOffset > 0 ? 1 : -1;
            flickState = kFlickLeaving;
        }
        break;
    case kFlickLeaving:
        flickOffset += flickDir * kFlickStep;
        if (std::abs(flickOffset) > pageWidth) {
            // Rounding up to a multiple of 160 lets the way back end exactly at 0. With width 256,
            // an offset of 90 goes to 250, then 410, which becomes 320; the new page then enters
            // at -320, -160, 0.
            flickOffset = ((pageWidth + kFlickStep - 1) / kFlickStep) * kFlickStep * flickDir;
            flickState = kFlickTurn;
        }
        break;
    case kFlickTurn:
        // A flick to the right acts as if the left arrow had been decided, so screens handle
        // flicks and arrows alike. The page is off screen at this moment, which hides the change
        // of content.
        decidedId = flickDir > 0 ? kTwArrowLeftId : kTwArrowRightId;
        flickOffset = -flickOffset;
        flickState = kFlickEntering;
        break;
    case kFlickEntering:
        flickOffset += flickDir * kFlickStep;
        if (flickOffset * flickDir >= 0) {
            flickOffset = 0;
            flickState = kFlickIdle;
        }
        break;
    case kFlickVertical:
        // A vertical drag stays vertical until release; it cannot turn into a page flick halfway.
        if (!touching) flickState = kFlickIdle;
        break;
    default: flickState = kFlickIdle; break;
    }
    setPageBand();
}

// Moves the active cursor one entry along its list, wrapping at both ends. It relies on
// consecutive ids from the range base and on itemCount matching them.
void CTouchWidgetMng::navigateList(u32 ignoreMask, bool playSound, s32 axis)
{
    const u32 rep = ds::CPad::instance().getRepeat();
    if (!(rep & kPadDirections & ~ignoreMask)) return;
    const u32 c = getActiveCursor();
    if (!c) return;
    const CTouchWidget* cw = findWidget(static_cast<s32>(c));
    const s32 t = cursorTarget[c - 1];
    const CTouchWidget* T = findWidget(t);
    if (!cw || !T || T->height == 0) return;
    const s32 base = RangeBase(t);
    const s32 last = base + itemCount[base == kTwList1 ? 0 : 1] - 1;
    const s32 itemH = T->height;
    const s32 visible = listHeight < 1 ? 1 : listHeight / itemH;
    s32 o = listOffset;
    // A top row with a third or more of its height hidden counts as out of view. With height 24,
    // offset 30 still starts at row 1, while 32 starts at row 2.
    if (o % itemH >= itemH / 3) o = (o / itemH + 1) * itemH;
    const s32 first = o / itemH + base;
    const s32 lastVisible = std::min(first + visible - 1, last);
    // Copied now because setCursor destroys and recreates the cursor widget, after which cw is no
    // longer valid.
    const s32 bg = cw->bgPriority;
    const u32 flags = cw->flags;

    // The yes and no widgets lie outside the list ranges, so left and right both simply swap
    // between them.
    if (t == kTwYes || t == kTwNo) {
        if (rep & (kPadLeft | kPadRight)) {
            if (playSound) menuPlaySE(kMenuSeArchive, kMenuSeCursor);
            setCursor(c, t == kTwYes ? kTwNo : kTwYes, bg, flags);
        }
        return;
    }
    s32 target = t;
    const u32 back = axis == 0 ? kPadUp : kPadLeft;
    const u32 fwd = axis == 0 ? kPadDown : kPadRight;
    if (rep & back) {
        target = t == base ? last : t - 1;
    } else if (rep & fwd) {
        target = t == last ? base : t + 1;
    }
    if (target != t && playSound) menuPlaySE(kMenuSeArchive, kMenuSeCursor);
    setCursor(c, static_cast<u32>(target), bg, flags);
    if (const CTouchWidget* nw = findWidget(target)) {
        if (!(nw->flags & kTwKeepHighlight)) highlightInRange(base, 0x10000, static_cast<u32>(target));
        // Only the first list scrolls after the cursor, by as many rows as the target lies out of
        // view; touchInput then limits the offset.
        if (base == kTwList1) {
            if (target < first) listOffset -= (first - target) * nw->height;
            if (target > lastVisible) listOffset += (target - lastVisible) * nw->height;
        }
    }
}

// Moves the cursor in a grid of n columns filled row by row, wrapping within the row or column. It
// scrolls by whole rows.
void CTouchWidgetMng::navigateGrid(u32 ignoreMask, bool playSound, s32 n)
{
    const u32 rep = ds::CPad::instance().getRepeat();
    if (!(rep & kPadDirections & ~ignoreMask) || n < 1) return;
    const u32 c = getActiveCursor();
    if (!c) return;
    const CTouchWidget* cw = findWidget(static_cast<s32>(c));
    const s32 t = cursorTarget[c - 1];
    const CTouchWidget* T = findWidget(t);
    if (!cw || !T || T->height == 0) return;
    const s32 base = RangeBase(t);
    const s32 count = itemCount[base == kTwList1 ? 0 : 1];
    if (count < 1) return;
    const s32 last = base + count - 1;
    const s32 itemH = T->height;
    const s32 rows = listHeight < 1 ? 1 : listHeight / itemH;
    s32 o = listOffset;
    if (o % itemH >= itemH / 3) o = (o / itemH + 1) * itemH;
    const s32 first = (o / itemH) * n + base;
    const s32 lastVisible = std::min(first + rows * n - 1, last);
    const s32 k = t - base, row = k / n, col = k % n;
    const bool prevKeeps = (T->flags & kTwKeepHighlight) != 0;
    // These are saved before setCursor frees cw. Here the entry being left decides whether the
    // highlight stays, whereas navigateList asks the entry being entered.
    const s32 bg = cw->bgPriority;
    const u32 flags = cw->flags;

    s32 target = t;
    if (rep & (kPadRight | kPadDown)) {
        if (rep & kPadRight) {
            // Right wraps to the start of the same row, from the last column or from the last
            // entry of a partly filled row.
            target = (t != last && col != n - 1) ? t + 1 : base + row * n;
        } else {
            target = t + n;
            if (target > last) target = base + col;
        }
    } else if (rep & (kPadLeft | kPadUp)) {
        if (rep & kPadLeft) {
            // This is true only in a partly filled last row, where left from column 0 goes to its
            // last entry. With 8 entries in 3 columns, entry 6 goes to 7.
            if (row == count / n)
                target = col == 0 ? base + row * n + (count - 1) % n : t - 1;
            else
                target = col == 0 ? t - 1 + n : t - 1;
        } else {
            target = t - n;
            if (target < base) {
                // Up from the top row goes to the last row, or one row higher if that column is
                // empty there. With 8 entries in 3 columns, entry 1 goes to 7, but entry 2 gives 8
                // and falls back to 5.
                target = ((count - 1 + n) / n - 1) * n + base + col;
                if (target > last) target -= n;
            }
        }
    }
    if (playSound) menuPlaySE(kMenuSeArchive, kMenuSeCursor);
    setCursor(c, static_cast<u32>(target), bg, flags);
    if (!prevKeeps) highlightInRange(RangeBase(target), 0x10000, static_cast<u32>(target));
    // The division rounds up to whole rows: with 3 columns, going from first visible entry 6 to
    // target 2 scrolls up two rows.
    if (target < first) listOffset -= ((first - target - 1 + n) / n) * itemH;
    if (target > lastVisible) listOffset += ((target - lastVisible + n - 1) / n) * itemH;
}

void CTouchWidgetMng::drawScrollBar(const CTouchWidget& w, u32 f)
{
    // Bars wider than 18 pixels are moved right by half the excess: width 30 gives 6.
    const s32 bx = w.x + std::max(0, (w.width - 18) / 2);
    const s32 layer = w.bgPriority;
    AddItem(bx, w.y + 10, w.width, w.height - 20, layer, f, kStyleTrack);
    // An end is lit while there is more content in its direction.
    AddItem(bx, w.y, w.width, 10, layer, f, listOffset > 0 ? kStyleUpEndLit : kStyleUpEnd);
    AddItem(bx, w.y + w.height - 10, w.width, 10, layer, f,
            listHeight + listOffset < listContentHeight ? kStyleDownEndLit : kStyleDownEnd);
    if (listContentHeight > listHeight) {
        const s32 t = w.height - 20;
        const s32 ky = w.y + 10 + listOffset * t / listContentHeight;
        // The knob covers the visible share of the track. With bar height 120, content 400 and
        // list height 100 it is 120 - 75 - 20 = 25 pixels long, a quarter of the 100-pixel track;
        // offset 150 puts it 37 pixels down.
        const s32 kh = (w.height - (listContentHeight - listHeight) * t / listContentHeight) - 20;
        AddItem(bx + 1, ky, w.width - 2, kh, layer, f, kStyleKnob);
    }
}

void CTouchWidgetMng::draw()
{
    // The shapes queued by the last call are dropped first, or they would pile up with each draw.
    Emu2dRemoveDrawCallbacks(true);
    for (CTouchWidget* head : buckets_) {
        for (const CTouchWidget* w = head; w; w = w->next) {
            // Only list members get the vertical band flag, so fixed widgets neither scroll nor
            // clip with the list.
            const u32 f = EMU2D_CB_GROUP | ((w->flags & kTwListMember) ? EMU2D_CB_CLIP_BAND_V : 0u);
            const s32 layer = w->bgPriority;
            const u32 kind = w->kind();
            auto item = [&](s32 style) { AddItem(w->x, w->y, w->width, w->height, layer, f, style); };
            if (w->flags & kTwBoxed) item(kStyleBox);
            // pressedId is already 0 in the update that reports a release, so testing decidedId as
            // well shows the pressed look then too.
            const bool pressed = w->id == pressedId || w->id == decidedId;
            if (pressed && (w->flags & kTwItemFrame))
                item(kStylePressed);
            else if ((w->flags & kTwHighlighted) && kind != kTwButton)
                item(kStyleHighlight);
            if (w->flags & kTwItemFrame) item((w->flags & kTwAltFrame) ? kStyleItemFrameAlt : kStyleItemFrame);
            switch (kind) {
            case kTwButton: {
                // The highlight wins over the pressed look, so a lit button does not change when
                // pressed.
                const s32 style = (w->flags & kTwHighlighted) ? kStyleButtonLit : pressed ? kStyleButtonPressed : kStyleButton;
                // Centres a 36-pixel face on the widget: height 50 moves it down 7, and height 24
                // moves it up 6.
                AddItem(w->x, w->y + (w->height - kButtonFaceHeight) / 2, w->width, w->height, layer, f, style);
                if (w->flags & kTwMarked) item(kStyleMark);
                break;
            }
            case kTwScrollBar: drawScrollBar(*w, f); break;
            case kTwPanel: item(kStyleShade); break;
            case kTwTitle: item(kStyleTitle); break;
            case kTwBox: item(kStyleBoxPlain); break;
            case kTwBoxBorder: item(kStyleBorder); break;
            default: break;
            }
        }
    }
}
