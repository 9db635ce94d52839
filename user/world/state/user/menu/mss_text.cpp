/*
 * Draws menu texts and clears areas by editing copies of the message system's current text
 * context. A copy takes effect through mssApplyTextContext, which refuses one without a canvas or
 * font. A caller selects a plane first, and its canvas, colour and origin then hold for the draws
 * that follow until another selection. The clearing functions do not apply their copy, so the
 * caller's selection survives them.
 */
#include "user/world/state/user/menu/mss_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/text/utf.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/touch_widget_mng.h"

namespace world {

namespace {
constexpr u32 kFormatUnits = 256;
constexpr s32 kCanvasCellPixels = 8;

// Draws twice: the shadow, then the text, restoring the context after.
template <typename Draw>
void shadowed(s32 x, s32 y, Draw draw)
{
    const DGSTextContext saved = DGSCurrentTextContext();
    DGSTextContext shadow = saved;
    shadow.colour = kTextColourShadow;
    // The shadow copy has the same canvas and font as saved, so this test covers the two later
    // calls as well.
    if (!mssApplyTextContext(shadow)) return;
    draw(x + 1, y + 1);
    // The saved context goes back before the second pass, which gives the text its own colour and
    // drops any change the first draw made.
    mssApplyTextContext(saved);
    draw(x, y);
    mssApplyTextContext(saved);
}
}  // namespace

bool mssApplyTextContext(const DGSTextContext& context)
{
    if (!context.canvas || !context.font) return false;
    DGSSetTextContext(&context);
    return true;
}

bool mssSelectTextPlane(u32 plane, u32 colour, u32 origin)
{
    const MsgSetup& setup = msgSetup();
    if (plane >= kMsgCanvasCount || !setup.canvases[plane]) return false;
    DGSTextContext context = DGSCurrentTextContext();
    context.canvas = setup.canvases[plane];
    // A font chosen earlier is kept. If the first font is missing too, the selection fails and the
    // current context stays.
    if (!context.font) context.font = setup.fonts[0];
    context.colour = colour;
    context.origin = origin;
    return mssApplyTextContext(context);
}

bool mssSelectTextFont(u32 font)
{
    const MsgSetup& setup = msgSetup();
    if (font >= kMsgFontCount || !setup.fonts[font]) return false;
    DGSTextContext context = DGSCurrentTextContext();
    context.font = setup.fonts[font];
    return mssApplyTextContext(context);
}

void mssClearTextPlane(u32 plane)
{
    const MsgSetup& setup = msgSetup();
    if (plane >= kMsgCanvasCount || !setup.canvases[plane]) return;
    DGSTextContext context = DGSCurrentTextContext();
    context.canvas = setup.canvases[plane];
    context.origin = 0;
    // The whole canvas: the pages draw over the full 480x320 frame, not only a hardware
    // screen's first 256x192 points.
    const Emu2dCharCanvas& chars = context.canvas->canvas;
    // Canvas sizes are in cells of 8 points, so 60 by 40 cells clear 480 by 320.
    DGSClearAreaCtx(&context, 0, 0, static_cast<s32>(chars.width) * kCanvasCellPixels,
                    static_cast<s32>(chars.height) * kCanvasCellPixels);
    // The touch widgets' labels (page titles, tabs) live on this canvas too: they come back.
    CTouchWidgetMng::instance().redrawLabels(&chars);
}

void mssClearTextArea(s32 x, s32 y, s32 w, s32 h)
{
    DGSTextContext context = DGSCurrentTextContext();
    if (!context.canvas) return;
    context.origin = 0;
    DGSClearAreaCtx(&context, x, y, w, h);
}

void mssDrawShadowTextFormat(s32 x, s32 y, const char* format, ...)
{
    // Longer output is cut at 255 bytes, and the conversion below leaves the last of the 256 units
    // for the terminator.
    char narrow[kFormatUnits];
    va_list args;
    va_start(args, format);
    std::vsnprintf(narrow, sizeof narrow, format, args);
    va_end(args);
    char16_t text[kFormatUnits] = {};
    const u32 n = Utf8ToUtf16(text, kFormatUnits - 1, reinterpret_cast<const u8*>(narrow), static_cast<u32>(std::strlen(narrow)));
    text[n < kFormatUnits ? n : kFormatUnits - 1] = u'\0';
    mssDrawShadowText(x, y, text);
}

void mssDrawShadowMessage(s32 x, s32 y, u32 messageNo, u8 line, DGSMsd* msd)
{
    if (!DGSCurrentTextContext().canvas) return;
    // Without a message set, the number is looked up in every loaded one.
    DGSMsd* set = msd ? msd : DGSMsdAll();
    shadowed(x, y, [&](s32 px, s32 py) { DGSTextDraw(px, py, messageNo, line, set); });
}

void mssDrawShadowText(s32 x, s32 y, const char16_t* text)
{
    if (!DGSCurrentTextContext().canvas || !text) return;
    shadowed(x, y, [&](s32 px, s32 py) { DGSTextDrawString(px, py, text); });
}

}  // namespace world
