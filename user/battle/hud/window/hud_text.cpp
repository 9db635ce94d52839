/*
 * Draws the battle HUD's text on the message canvases in two passes, so that it carries a shadow.
 * A draw through the writer turns its style into a text context, gives up when the canvas or the
 * font is missing, and hands the context to a free function that ends in the shared two-pass
 * helper. That helper changes the current context for the two passes and then puts the earlier one
 * back. Clearing an area and expanding a message into a caller's buffer do not pass through it.
 */
#include "user/battle/hud/window/hud_text.h"

#include "user/egs/message/msg_setup.h"

namespace btl {

namespace {

constexpr u32 kTextPlane = 3;

// The order of the passes matters: the text's own colour must land last to cover the shadow where
// they overlap. Text at (240, 8) is drawn at (241, 9) first, then at (240, 8).
template <class Draw>
void Shadowed(const DGSTextContext& ctx, s32 x, s32 y, Draw draw)
{
    DGSTextContext saved;
    DGSGetTextContext(&saved);
    DGSTextContext shadow = ctx;
    shadow.colour = kHudTextShadowColour;
    DGSSetTextContext(&shadow);
    draw(x + 1, y + 1);
    DGSSetTextContext(&ctx);
    draw(x, y);
    // A context never made current (no canvas yet) goes back to the default one.
    DGSSetTextContext(saved.canvas != nullptr && saved.font != nullptr ? &saved : nullptr);
}

class MessageText final : public HudText {
public:
    void expandMessage(u32 number, char16_t* dst, u32 room) override
    {
        // With no room the last line would index room - 1, which wraps round for an unsigned 0.
        if (room == 0) return;
        // Terminated beforehand, so dst reads as empty if the lookup writes nothing.
        dst[0] = 0;
        DGSGetFormattedText(dst, room, number, 0, DGSMsdAll());
        dst[room - 1] = 0;
    }
    void clearArea(const HudTextStyle& style, s32 x, s32 y, s32 w, s32 h) override
    {
        DGSTextContext ctx = context(style);
        // Clearing needs no font, so only the canvas is tested here, while the draws below test
        // both.
        if (ctx.canvas != nullptr) DGSClearAreaCtx(&ctx, x, y, w, h);
    }
    void drawMessage(const HudTextStyle& style, s32 x, s32 y, u32 number) override
    {
        const DGSTextContext ctx = context(style);
        if (ctx.canvas != nullptr && ctx.font != nullptr) drawMessageBufShadowed(ctx, x, y, number);
    }
    void drawString(const HudTextStyle& style, s32 x, s32 y, const char16_t* text) override
    {
        const DGSTextContext ctx = context(style);
        if (ctx.canvas != nullptr && ctx.font != nullptr) drawStringExpandShadowed(ctx, x, y, text);
    }

private:
    static DGSTextContext context(const HudTextStyle& style)
    {
        // Starting from the current context keeps the fields not set here. An index out of range
        // gives a null canvas or font, which callers must test before drawing.
        DGSTextContext ctx = DGSCurrentTextContext();
        MsgSetup& setup = msgSetup();
        ctx.canvas = style.canvas < kMsgCanvasCount ? setup.canvases[style.canvas] : nullptr;
        ctx.font = style.font < kMsgFontCount ? setup.fonts[style.font] : nullptr;
        ctx.colour = style.colour;
        ctx.origin = style.origin;
        ctx.priority = kTextPlane;
        return ctx;
    }
};

}  // namespace

HudText& hudMessageText()
{
    static MessageText text;
    return text;
}

void drawMessageShadowed(const DGSTextContext& ctx, s32 x, s32 y, u32 messageNo)
{
    Shadowed(ctx, x, y, [&](s32 px, s32 py) { DGSTextDraw(px, py, messageNo, 0, DGSMsdAll()); });
}

void drawStringShadowed(const DGSTextContext& ctx, s32 x, s32 y, const char16_t* text)
{
    Shadowed(ctx, x, y, [&](s32 px, s32 py) { DGSTextDrawString(px, py, text); });
}

void drawMessageBufShadowed(const DGSTextContext& ctx, s32 x, s32 y, u32 messageNo)
{
    char16_t buffer[kHudMessageBufferUnits];
    Shadowed(ctx, x, y, [&](s32 px, s32 py) {
        DGSTextDrawBuf(px, py, buffer, kHudMessageBufferUnits, messageNo, 0, DGSMsdAll());
    });
}

void drawStringExpandShadowed(const DGSTextContext& ctx, s32 x, s32 y, const char16_t* text)
{
    char16_t buffer[kHudMessageBufferUnits];
    DGSTextContext planeCtx = ctx;
    // The plane is set again for callers that bring a context of their own instead of one built by
    // the writer.
    planeCtx.priority = kTextPlane;
    Shadowed(planeCtx, x, y, [&](s32 px, s32 py) {
        DGSTextDrawExpand(px, py, buffer, kHudMessageBufferUnits, text);
    });
}

}  // namespace btl
