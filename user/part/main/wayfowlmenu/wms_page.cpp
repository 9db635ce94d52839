/*
 * Draws text and numbers for the menu pages with canvas 1 and font 1 of the message set-up, and
 * holds the music handle those pages share. The draw calls build a text context, install it, draw,
 * and put the earlier context back, so a caller's own text settings survive. While the canvas or
 * the font is missing they draw nothing and report nothing. The layout behaviour opens the window
 * system when it is attached and closes it when its resources are released.
 */
#include "user/part/main/wayfowlmenu/wms_page.h"

#include <cstdio>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/menu_resources.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"

namespace menu {

void WMSLayoutBehavior::attach()
{
    bwSystemInitialize(0, static_cast<u8>(menuWindowColour()), &menuGetResources()->common);
}

void WMSLayoutBehavior::releaseResources() { bwSystemTerminate(); }

}  // namespace menu

namespace part {

namespace {
constexpr u32 kPageCanvas = 1;
constexpr u32 kPageFont = 1;

bool PageContext(DGSTextContext* ctx, u32 origin, u32 colour)
{
    MsgSetup& s = msgSetup();
    if (!s.canvases[kPageCanvas] || !s.fonts[kPageFont]) return false;
    // Starts from the current context, so whatever is not set below carries over.
    DGSGetTextContext(ctx);
    ctx->canvas = s.canvases[kPageCanvas];
    ctx->font = s.fonts[kPageFont];
    ctx->origin = origin;
    ctx->colour = colour;
    return true;
}
}  // namespace

ds::snd::BgmHandle* wfMenuBgm()
{
    static ds::snd::BgmHandle handle;
    return &handle;
}

void wfStartMenuBgm()
{
    // A page opened while the music runs leaves it running instead of starting it again.
    if (ds::snd::dssndIsPlayingBgm(wfMenuBgm())) return;
    ds::snd::dssndLoadBgm(kWfMenuBgm, 0);
    const u32 seq = kWfMenuBgm;
    ds::snd::dssndPlayBgm(wfMenuBgm(), &seq);
}

void wfDrawMessage(s32 x, s32 y, u32 origin, u32 number, DGSMsd* msd, u32 colour)
{
    DGSTextContext saved{}, ctx{};
    if (!PageContext(&ctx, origin, colour)) return;
    DGSGetTextContext(&saved);
    char16_t text[kWfTextRoom] = {};
    // A message that cannot be formatted draws nothing, and the current context is never touched.
    if (DGSGetFormattedText(text, kWfTextRoom, number, 0, msd ? msd : DGSMsdAll())) {
        DGSSetTextContext(&ctx);
        DGSTextDrawString(x, y, text);
        DGSSetTextContext(saved.canvas && saved.font ? &saved : nullptr);
    }
}

void wfDrawText(s32 x, s32 y, u32 origin, const char16_t* text, u32 colour)
{
    DGSTextContext saved{}, ctx{};
    if (!text || !PageContext(&ctx, origin, colour)) return;
    DGSGetTextContext(&saved);
    DGSSetTextContext(&ctx);
    DGSTextDrawString(x, y, text);
    DGSSetTextContext(saved.canvas && saved.font ? &saved : nullptr);
}

void wfDrawNumber(s32 x, s32 y, u32 origin, s32 value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    char16_t text[16] = {};
    // "%d" gives only ASCII characters, so each one widens directly. The longest s32, -2147483648,
    // takes 11 of the 16 places, which leaves room for the final zero.
    for (u32 i = 0; digits[i] && i + 1 < 16; ++i) text[i] = static_cast<char16_t>(digits[i]);
    wfDrawText(x, y, origin, text);
}

void wfClearArea(s32 x, s32 y, s32 w, s32 h)
{
    MsgSetup& s = msgSetup();
    if (s.canvases[kPageCanvas]) Emu2dCharCanvasClearArea(&s.canvases[kPageCanvas]->canvas, 0, x, y, w, h);
}

void wfClearScreen()
{
    CTouchWidgetMng::instance().clear();
    MsgSetup& s = msgSetup();
    for (DGSCanvas* c : s.canvases)
        if (c) Emu2dCharCanvasClear(&c->canvas, 0);
}

}  // namespace part
