/*
 * Draws and measures messages by installing a temporary text context built from a style, and
 * clears areas of a canvas. Both message functions hold a ScopedContext for their duration, so the
 * earlier context returns on each exit path, including the early ones.
 */
#include "user/menu/window_text.h"

#include <vector>

#include "system/dgs/message/dgs_message_text.h"
#include "user/egs/message/msg_setup.h"

namespace {

// Sets the style as the current context while it lives; false when the set-up lacks the
// canvas or font (nothing is drawn then).
class ScopedContext {
public:
    explicit ScopedContext(const WindowTextStyle& s)
    {
        DGSGetTextContext(&saved_);
        MsgSetup& setup = msgSetup();
        // Indices are checked before the arrays are read. On either return ok_ stays false, so the
        // current context is untouched and the destructor restores nothing.
        if (s.canvas >= kMsgCanvasCount || s.font >= kMsgFontCount) return;
        if (!setup.canvases[s.canvas] || !setup.fonts[s.font]) return;
        DGSTextContext c = saved_;
        c.canvas = setup.canvases[s.canvas];
        c.font = setup.fonts[s.font];
        c.hSpace = s.hSpace;
        c.vSpace = s.vSpace;
        c.origin = s.origin;
        DGSSetTextContext(&c);
        ok_ = true;
    }
    ~ScopedContext()
    {
        // A saved context lacking a canvas or a font is put back as null, not as a half-filled
        // context.
        if (ok_) DGSSetTextContext(saved_.canvas && saved_.font ? &saved_ : nullptr);
    }
    bool ok() const { return ok_; }
    void colour(u32 c)
    {
        DGSTextContext now;
        DGSGetTextContext(&now);
        now.colour = c;
        DGSSetTextContext(&now);
    }

private:
    DGSTextContext saved_{};
    bool ok_ = false;
};

}  // namespace

void windowDrawMessage(const WindowTextStyle& style, s32 x, s32 y, u32 colour, u32 number, u32 units)
{
    ScopedContext ctx(style);
    if (!ctx.ok() || DGSMsdList()->numObjects == 0) return;
    ctx.colour(colour);
    // At least one unit is allocated, so with units 0 the call still gets a real, zeroed buffer
    // and a size of 1.
    std::vector<char16_t> buffer(units ? units : 1, 0);
    DGSTextDrawBuf(x, y, buffer.data(), static_cast<u32>(buffer.size()), number, 0, DGSMsdAll());
}

void windowMeasureMessage(const WindowTextStyle& style, u32 number, u32 units, u32* w, u32* h)
{
    *w = *h = 0;
    ScopedContext ctx(style);
    if (!ctx.ok() || DGSMsdList()->numObjects == 0) return;
    std::vector<char16_t> buffer(units ? units : 1, 0);
    DGSTextRect r{0, 0};
    DGSGetMessageRect(&r, number, buffer.data(), static_cast<u32>(buffer.size()));
    *w = r.width;
    *h = r.height;
}

void windowClearArea(u32 canvas, s32 x, s32 y, s32 w, s32 h)
{
    if (canvas >= kMsgCanvasCount || !msgSetup().canvases[canvas]) return;
    Emu2dCharCanvasClearArea(&msgSetup().canvases[canvas]->canvas, 0, x, y, w, h);
}
