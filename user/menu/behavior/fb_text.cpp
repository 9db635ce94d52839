/*
 * Prints a text into a layout frame through the text engine. Attach reads the frame's parameters,
 * fetches the string, lets layoutText work out textX and textY, and then draws. The print stays on
 * a canvas shared with others, so clear has to erase it by measuring the current text at the
 * current position; it must therefore run before either changes. FBTextSCC shares all this but
 * takes its string from a word slot and clears differently.
 */
#include "user/menu/behavior/fb_text.h"

#include "platform/base/panic.h"
#include "system/dgs/word/dgs_word.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/behavior/fb_params.h"
#include "user/menu/layout/frame.h"

namespace layout {

namespace {

inline constexpr s16 kSpacingFont1 = 4;
inline constexpr s16 kSpacingFont0 = 1;

const char16_t* MessageText(s32 id) { return DGSGetText(static_cast<u32>(id), 0, DGSMsdAll()); }
// A negative slot, such as the -1 of a missing parameter, gives a null text, which measure and
// draw skip.
const char16_t* WordText(s32 slot) { return slot < 0 ? nullptr : DGSGetWord(static_cast<u32>(slot)); }

}  // namespace

const ds::ClassTypeId& FBText::typeId()
{
    static const ds::ClassTypeId id;
    return id;
}

const ds::ClassTypeId& FBTextSCC::typeId()
{
    static const ds::ClassTypeId id;
    return id;
}

// Starts from the engine's current context, so fields not set here keep their values. The engine
// itself changes only when the result is passed to DGSSetTextContext.
DGSTextContext FBText::textContext() const
{
    DGSTextContext ctx;
    DGSGetTextContext(&ctx);
    const MsgSetup& setup = msgSetup();
    ctx.canvas = setup.canvases[(flags & kFbDisplay0) ? 0 : 1];
    const bool second = (flags & kFbSecondFont) != 0;
    ctx.font = setup.fonts[second ? 1 : 0];
    ctx.vSpace = second ? kSpacingFont1 : kSpacingFont0;
    ctx.origin = kFbTextOrigin;
    return ctx;
}

// With expanded, the size is that of the text after expansion, the form draw prints. No text
// measures 0 x 0.
DGSTextRect FBText::measure(bool expanded) const
{
    DGSTextRect rect{0, 0};
    if (!text) return rect;
    const DGSTextContext ctx = textContext();
    if (expanded) {
        char16_t buffer[kFbTextBufferUnits];
        DGSGetTextRectExpandCtx(&ctx, &rect, text, buffer, kFbTextBufferUnits);
    } else {
        DGSGetTextRectCtx(&ctx, &rect, text);
    }
    return rect;
}

void FBText::setUp(Frame* f, const AttachContext* context, const char16_t* (*fetch)(s32 id))
{
    if (context->display == 0) flags |= kFbDisplay0;
    else flags &= ~kFbDisplay0;
    const FbParameters p = fbReadParameters(f);
    messageId = p[0];
    // Only an explicit 0 selects the first font: parameters "12, 0" use it, while "12" alone uses
    // the second.
    if (!p.present(1) || p[1] != 0) flags |= kFbSecondFont;
    else flags &= ~kFbSecondFont;
    const s32 align = p.present(2) && p[2] >= 0 ? p[2] : kFbAlignLeft;
    text = fetch(messageId);
    textX = textY = 0;
    // Each attach returns to mode 0, so a mode chosen earlier is lost.
    clearMode = 0;
    layoutText(align);
    draw(true);
}

void FBText::attach(Frame* f, const AttachContext* context) { setUp(f, context, MessageText); }

void FBTextSCC::attach(Frame* f, const AttachContext* context) { setUp(f, context, WordText); }

void FBText::layoutText(s32 align)
{
    alignment = align;
    DGSTextRect rect{0, 0};
    if (measureMode == 0) rect = measure(false);
    else if (measureMode == 1) rect = measure(true);
    else OS_PanicHalt(kFbTextSource, __LINE__, "invalid text rect evalute type");
    // Without a frame the position stays as it was, which lets onMove place such a text directly.
    if (!frame) return;
    const s32 tw = static_cast<s32>(rect.width);
    const s32 th = static_cast<s32>(rect.height);
    // Centres vertically: height 40 with text height 16 gives 12. A taller text gives a negative
    // offset and sticks out above; a frame of height 0 puts the text at its top.
    const s32 offset = frame->height > 0 ? (frame->height - th) / 2 : 0;
    switch (align) {
    case kFbAlignRight:
        textX = static_cast<s16>(frame->x + frame->width - tw);
        textY = static_cast<s16>(frame->y + offset);
        break;
    case kFbAlignCentre:
        // Frame x 10, width 100 and text width 60 give 30.
        textX = static_cast<s16>(frame->x + (frame->width - tw) / 2);
        textY = static_cast<s16>(frame->y + offset);
        break;
    case kFbAlignFit: {
        // Shrinks or widens the frame around its centred text. A second pass with the same text
        // leaves x unchanged: the frame is then wider than the text by two margins, and half of
        // that cancels the margin subtracted here.
        const s16 x0 = static_cast<s16>(frame->x - kFbFitMargin + (frame->width - tw) / 2);
        const s16 y0 = static_cast<s16>(frame->y + offset);
        frame->setPosition(x0, y0, false);
        frame->width = static_cast<s16>(tw + 2 * kFbFitMargin);
        frame->height = static_cast<s16>(th);
        textX = static_cast<s16>(x0 + kFbFitMargin);
        textY = y0;
        break;
    }
    default:
        textX = frame->x;
        textY = static_cast<s16>(frame->y + offset);
        break;
    }
}

void FBText::draw(bool withShadow)
{
    if ((flags & kFbSuspended) || !text) return;
    DGSTextContext previous;
    // The engine has one current context, so it is saved here and put back at the end for other
    // users.
    DGSGetTextContext(&previous);
    DGSTextContext ctx = textContext();
    char16_t buffer[kFbTextBufferUnits];
    // The shadow goes first, one point right and down, so the text covers it. Colour 0 means no
    // shadow.
    if (withShadow && shadowColour != 0) {
        ctx.colour = static_cast<u32>(shadowColour);
        DGSSetTextContext(&ctx);
        DGSTextDrawExpand(textX + 1, textY + 1, buffer, kFbTextBufferUnits, text);
    }
    ctx.colour = static_cast<u32>(colour);
    DGSSetTextContext(&ctx);
    DGSTextDrawExpand(textX, textY, buffer, kFbTextBufferUnits, text);
    flags |= kFbTextDrawn;
    // A context without canvas or font is the engine's default one: restored as such.
    DGSSetTextContext(previous.canvas && previous.font ? &previous : nullptr);
}

void FBText::clear()
{
    if (text && (flags & kFbTextDrawn)) {
        const DGSTextRect rect = measure(false);
        const DGSTextContext ctx = textContext();
        // One point more each way takes in the shadow: a text 60 wide clears 61.
        DGSClearAreaCtx(&ctx, textX, textY, static_cast<s32>(rect.width) + 1, static_cast<s32>(rect.height) + 1);
    }
    flags &= ~kFbTextDrawn;
}

void FBTextSCC::clear()
{
    const DGSTextContext ctx = textContext();
    // Mode 1 wipes the whole frame, even if nothing was drawn; otherwise only the expanded text's
    // area is cleared.
    if (clearMode == 1) {
        if (frame) DGSClearAreaCtx(&ctx, frame->x, frame->y, frame->width, frame->height);
    } else if (text && (flags & kFbTextDrawn)) {
        const DGSTextRect rect = measure(true);
        DGSClearAreaCtx(&ctx, textX, textY, static_cast<s32>(rect.width) + 1, static_cast<s32>(rect.height) + 1);
    }
    flags &= ~kFbTextDrawn;
}

void FBText::detach(Frame*) { clear(); }

void FBText::suspend()
{
    flags |= kFbSuspended;
    clear();
}

void FBText::resume()
{
    flags &= ~kFbSuspended;
    // Laid out again because the frame or the text may have changed while suspended.
    layoutText(alignment);
    draw(true);
}

void FBText::onFocus(Frame*)
{
    // onBlur restores this value, so focus and blur must alternate; a second focus in a row would
    // save the focus colour itself.
    savedColour = colour;
    colour = focusColour;
    draw(true);
}

void FBText::onBlur(Frame*)
{
    colour = savedColour;
    draw(true);
}

void FBText::onMove(s16 x, s16 y)
{
    // Clears first, while textX and textY still tell where the old print is. With a frame,
    // layoutText then replaces the given point by one worked out from the frame.
    clear();
    textX = x;
    textY = y;
    layoutText(alignment);
    draw(true);
}

void FBText::setColour(s32 c)
{
    colour = c;
    // The text keeps its place, so printing over it is enough and the shadow already there stays.
    draw(false);
}

// Swaps the string only, with no layout or drawing. An old print has to be cleared before the
// call, since clear measures whichever text is current.
void FBText::setMessage(s32 id)
{
    messageId = id;
    text = MessageText(id);
}

}  // namespace layout
